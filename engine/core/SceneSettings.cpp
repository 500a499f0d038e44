/*
 * Holds the one list of scene settings sections and runs their callbacks: ResetSceneSettings and
 * ReadSceneSettings walk it in the order of adding and skip a null callback. A section replaced by
 * name keeps its place in that order.
 */
#include "engine/core/SceneSettings.h"

#include <locale>
#include <sstream>

namespace {

std::vector<SceneSettingsSection>& Sections()
{
    // Built on the first call, so sections can also be added while other files' statics are set
    // up.
    static std::vector<SceneSettingsSection> sections;
    return sections;
}

}  // namespace

void AddSceneSettingsSection(const SceneSettingsSection& section)
{
    for (SceneSettingsSection& s : Sections()) {
        if (std::string_view(s.name) == section.name) {
            s = section;
            return;
        }
    }
    Sections().push_back(section);
}

const std::vector<SceneSettingsSection>& SceneSettingsSections() { return Sections(); }

const SceneSettingsSection* FindSceneSettingsSection(std::string_view name)
{
    for (const SceneSettingsSection& s : Sections())
        if (name == s.name)
            return &s;
    return nullptr;
}

void ResetSceneSettings()
{
    for (const SceneSettingsSection& s : Sections())
        if (s.reset)
            s.reset();
}

void ReadSceneSettings(const SettingsFile& document)
{
    for (const SceneSettingsSection& s : Sections()) {
        if (!s.read)
            continue;
        if (const SettingsSection* section = document.FindSection(s.name))
            s.read(*section);
    }
}

void ReadSettingsNumbers(const std::string& value, float* dst, int n)
{
    std::istringstream in(value);
    in.imbue(std::locale::classic());
    for (int i = 0; i < n; ++i) {
        float f = 0.0f;
        if (!(in >> f))
            break;
        // A failed extraction can overwrite f, so dst is set only after a good one: "1 x 3" sets
        // dst[0] and leaves the rest.
        dst[i] = f;
    }
}
