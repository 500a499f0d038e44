/*
 * Copies one saved scene name from the save file into the persistent store, in a single pass
 * through Start. Each check that fails returns early and leaves the store untouched, so the
 * SetString at the end runs only for a value that is present, not empty and accepted as a scene
 * name.
 */
#include "game/levels/YelkLoadProgress.h"

#include <cstdio>

#include "engine/core/FileBytes.h"
#include "engine/core/Path.h"
#include "engine/core/SettingsFile.h"
#include "game/levels/PersistentStore.h"
#include "game/levels/SaveFolder.h"

void YelkLoadProgress::RegisterProperties()
{
    AddProperty<&YelkLoadProgress::m_loadCategory>("LoadCategory");
    AddProperty<&YelkLoadProgress::m_keyName>("KeyName");
    AddProperty<&YelkLoadProgress::m_fileName>("FileName");
    AddProperty<&YelkLoadProgress::m_folderName>("FolderName");
}

TW_REGISTER_COMPONENT(YelkLoadProgress);

void YelkLoadProgress::Start()
{
    if (m_keyName.empty() || m_fileName.empty())
        return;
    const std::string studio = SaveStudioFolder();
    if (studio.empty()) {
        ReportNoDocumentsFolder(*this);
        return;
    }
    // A save killed mid-write left its temporary file: the start clears those away.
    const std::string path = ToNativePath(studio + m_folderName + "\\" + m_fileName);
    SettingsFile::RemoveStaleTemporaries(path);
    // A missing file is no progress yet; one that is not a settings text reports itself.
    const SettingsFile file(path);
    if (!file.Loaded())
        return;
    const SettingsSection* section = file.FindSection(m_loadCategory);
    std::string value;
    // The order of the tests matters: GetValue is reached only through a section that was found,
    // and value is examined only after GetValue succeeded.
    if (!section || !section->GetValue(m_keyName, value) || value.empty())
        return;
    if (!IsSavedSceneName(value)) {
        std::fprintf(stderr, "%s: saved progress \"%s\" is not a scene of the game; it is ignored\n",
                     file.Path().c_str(), EscapeForMessage(value).c_str());
        return;
    }
    PersistentStore::Instance().SetString(m_keyName, value);
}
