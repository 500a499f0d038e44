#pragma once
// Loads the save data once per run of the program: the first SaveDataLoader to start stores the
// flag "Load Key Name" in the persistent store and instantiates its Loader Prefab (which holds the
// components that read the save, YelkLoadProgress) as a child of its own object; every later one,
// finding the flag, does nothing. The prefab's components start in the next frame.
// "Save File Name" and "From My Documents" are read from the scene and not used.
#include <cstdint>
#include <string>

#include "game/Gameplay.h"

class SaveDataLoader : public GameComponent<SaveDataLoader, "SaveDataLoader"> {
public:
    static void RegisterProperties();
    void Start() override;

    std::string m_saveFileName;
    bool m_fromMyDocuments = true;
    std::string m_loadKeyName = "Game Loaded";
    int32_t m_loaderPrefab = -1;
};
