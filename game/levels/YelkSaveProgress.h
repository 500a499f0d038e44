#pragma once
// Saves progress when it starts: stores SceneName under KeyName in the persistent store and, unless
// FileName is empty, writes the save file (SaveFolder.h) with that one entry, replacing whatever it
// held:
//
//     Version: 1
//
//     @<SaveCategory>
//     <KeyName>: <SceneName>
//     <byte 0x89>
//
// The file is replaced atomically (SettingsFile::WriteSections): a crash or a full disk during the
// save leaves the previous file whole. A save that cannot be made says so in one stderr line; the
// store holds the value anyway. Nothing happens unless KeyName and SceneName are both set.
//
// Only a scene a player can leave saves progress: the running scene and the scene SceneName names
// must both carry the level interface (SaveFolder.h: the pause menu with its lost and won
// prompts). Otherwise nothing is stored or written, with one stderr line.
#include <string>

#include "game/Gameplay.h"

class YelkSaveProgress : public GameComponent<YelkSaveProgress, "YelkSaveProgress"> {
public:
    static void RegisterProperties();
    void Start() override;

    std::string m_saveCategory = "YelkSaveLevel";
    std::string m_keyName;
    std::string m_sceneName;
    std::string m_fileName = "YelkGameData.mabble";
    std::string m_folderName = "Tidewrights";

private:
    void WriteSaveFile() const;
};
