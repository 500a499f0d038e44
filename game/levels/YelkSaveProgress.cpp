/*
 * Records the scene to continue from, first in the persistent store and then in the save file.
 * Start checks both the running scene and the named one before it touches either, so a refused
 * save changes neither. WriteSaveFile comes last and reports back nothing to Start, so a failure
 * there does not undo the stored value.
 */
#include "game/levels/YelkSaveProgress.h"

#include <cstdio>

#include "engine/core/DirectoryMgr.h"
#include "engine/core/Path.h"
#include "engine/core/SettingsFile.h"
#include "game/levels/PersistentStore.h"
#include "game/levels/SaveFolder.h"

void YelkSaveProgress::RegisterProperties()
{
    AddProperty<&YelkSaveProgress::m_saveCategory>("SaveCategory");
    AddProperty<&YelkSaveProgress::m_keyName>("KeyName");
    AddProperty<&YelkSaveProgress::m_sceneName>("SceneName");
    AddProperty<&YelkSaveProgress::m_fileName>("FileName");
    AddProperty<&YelkSaveProgress::m_folderName>("FolderName");
}

TW_REGISTER_COMPONENT(YelkSaveProgress);

void YelkSaveProgress::Start()
{
    if (m_keyName.empty() || m_sceneName.empty())
        return;
    // Progress is only what a player can come back to and leave again: a level with its pause
    // menu, saved from such a level.
    if (!RunningSceneCarriesLevelInterface()) {
        std::fprintf(stderr, "%s: this scene has no pause menu (\"UI_PauseMenu\"), so it saves no progress\n",
                     Describe().c_str());
        return;
    }
    if (!IsContinuableScene(m_sceneName)) {
        std::fprintf(stderr, "%s: \"%s\" is not a level with a pause menu; no progress is saved\n", Describe().c_str(),
                     m_sceneName.c_str());
        return;
    }
    PersistentStore::Instance().SetString(m_keyName, m_sceneName);
    if (!m_fileName.empty())
        WriteSaveFile();
}

void YelkSaveProgress::WriteSaveFile() const
{
    const std::string studio = SaveStudioFolder();
    if (studio.empty()) {
        ReportNoDocumentsFolder(*this);
        return;
    }
    // The studio folder, then the game's folder under it.
    DirectoryMgr& dirs = Directories();
    const std::string folder = studio + m_folderName + "\\";
    // The order matters, because the second folder lies inside the first. A failure at either
    // level ends the save before any file is written.
    for (const std::string& level : {studio, folder}) {
        dirs.SetPath(level);
        if (dirs.MakeDirectory() != kDirectoryOk) {
            std::fprintf(stderr, "%s: cannot make the save folder %s; progress is not saved\n",
                         Describe().c_str(), ToNativePath(level).c_str());
            return;
        }
    }

    // The list starts empty instead of from the file's present contents. Two of these components
    // that share a FileName but use different keys therefore leave only the entry of the one that
    // wrote last.
    SettingsSectionList sections;
    SettingsFile::FindOrAddSection(sections, m_saveCategory).SetValue(m_keyName, m_sceneName);
    // WriteSections reports its own failure, keeping the previous file.
    SettingsFile::WriteSections(sections, folder + m_fileName);
}
