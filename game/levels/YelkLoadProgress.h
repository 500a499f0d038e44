#pragma once
// Reads one saved value when it starts: the entry KeyName of the section LoadCategory of the save
// file (SaveFolder.h) goes into the persistent store under KeyName. A missing file, section or
// entry, or an empty value, stores nothing, so the key keeps what it held. The value names a scene
// to continue from: one that is not a bare scene file name of the game's scenes (SaveFolder.h) is
// not taken, with one stderr line naming the file. Nothing happens unless KeyName and FileName are
// both set. First the temporary files that a save killed mid-write left beside the file are
// removed (SettingsFile::RemoveStaleTemporaries): the game's start cleans up after such a save.
#include <string>

#include "game/Gameplay.h"

class YelkLoadProgress : public GameComponent<YelkLoadProgress, "YelkLoadProgress"> {
public:
    static void RegisterProperties();
    void Start() override;

    std::string m_loadCategory = "YelkSaveLevel";
    std::string m_keyName;
    std::string m_fileName = "YelkGameData.mabble";
    std::string m_folderName = "Tidewrights";
};
