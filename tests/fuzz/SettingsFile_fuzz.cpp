// The settings text: the input parsed as a settings document (as the launch settings, the scene
// settings blocks and the save file are) with every section and entry read back through the typed
// reads, and loaded as the launch settings file.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "engine/core/LaunchSettings.h"
#include "engine/core/SettingsFile.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    SettingsFile document;
    if (document.Parse(in, "Fuzz.stn")) {
        for (const char* section : {"Resolution", "Window", "Splash", "Game", "RenderSettings", "WaterSettings"}) {
            const SettingsSection* s = document.FindSection(section);
            if (!s)
                continue;
            for (const SettingsEntry& e : s->entries) {
                uint32_t u = 0;
                bool b = false;
                float f = 0.0f;
                std::u16string wide;
                s->GetUnsigned(e.key, u);
                s->GetBool(e.key, b);
                s->GetFloat(e.key, f);
                s->GetWideText(e.key, wide);
            }
        }
    }
    LaunchSettings::Load(fuzz::WriteInput("LaunchSettings.stn", data, size));
    return 0;
}
