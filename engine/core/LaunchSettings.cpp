/*
 * Overlays a settings file on the defaults built into LaunchInfo, so each early return or skipped
 * value still leaves a complete record. The file must load and match the version before its
 * sections are looked at.
 */
#include "engine/core/LaunchSettings.h"

#include <cstdio>

#include "engine/core/SettingsFile.h"

namespace {

// Reads the key into out when it parses; a value that does not keeps the default and is reported.
template <typename T, typename Parse>
void ReadValue(const SettingsSection& section, const char* key, T& out, Parse parse, const std::string& file,
               const char* expected)
{
    // An absent key is silent; only a present but unparsable value is reported. Keeping the
    // default relies on parse leaving out unchanged when it fails.
    const SettingsEntry* e = section.FindEntry(key);
    if (e && !parse(e->value, out))
        std::fprintf(stderr, "%s: \"%s\" in section \"%s\" is \"%s\", not %s; keeping the default\n", file.c_str(),
                     key, section.name.c_str(), e->value.c_str(), expected);
}

}  // namespace

LaunchSettings::LaunchInfo LaunchSettings::Load()
{
    return Load(kLaunchSettingsFile);
}

LaunchSettings::LaunchInfo LaunchSettings::Load(const std::string& path)
{
    LaunchInfo info;
    const SettingsFile file(path);
    if (!file.Loaded())
        return info;  // missing (silent) or not a settings file (reported by the reader)
    // The match is exact: an older or a newer version is turned down before any value is applied.
    if (file.Version() != kLaunchSettingsVersion) {
        std::fprintf(stderr, "%s: version %u, expected %u; using the built-in launch settings\n", path.c_str(),
                     file.Version(), kLaunchSettingsVersion);
        return info;
    }

    // Sections and keys are independent. A file giving only Height 1080 yields 1280 by 1080.
    if (const SettingsSection* s = file.FindSection("Resolution")) {
        ReadValue(*s, "Width", info.width, ParseSettingsUnsigned, path, "an unsigned number");
        ReadValue(*s, "Height", info.height, ParseSettingsUnsigned, path, "an unsigned number");
    }
    if (const SettingsSection* s = file.FindSection("Window")) {
        // Text needs no parser, so these values bypass ReadValue and have no format error to
        // report.
        s->GetValue("ClassName", info.windowClassName);
        s->GetValue("WindowName", info.windowName);
        ReadValue(*s, "IsFullScreen", info.fullScreen, ParseSettingsBool, path, "0 or 1");
    }
    if (const SettingsSection* s = file.FindSection("Splash")) {
        s->GetValue("ClassName", info.splashClassName);
        s->GetValue("WindowName", info.splashWindowName);
        s->GetValue("ImagePath", info.splashImagePath);
    }
    if (const SettingsSection* s = file.FindSection("Game"))
        s->GetValue("StartScene", info.startScene);
    return info;
}
