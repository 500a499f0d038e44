#pragma once
// Sets a persistent-store key from scene data when it starts: DataName (after "Assets\Scenes\" when
// IsSceneName is set) is stored as text under KeyName; an empty DataName erases the key instead.
// Nothing happens without a KeyName.
#include <string>

#include "game/Gameplay.h"

class YelkSetPersistKey : public GameComponent<YelkSetPersistKey, "YelkSetPersistKey"> {
public:
    static void RegisterProperties();
    void Start() override;

    std::string m_dataName;
    std::string m_keyName;
    bool m_isSceneName = false;
};
