/*
 * Stores or erases one persistent-store key, once, from values given in the scene.
 */
#include "game/levels/YelkSetPersistKey.h"

#include "game/levels/PersistentStore.h"

void YelkSetPersistKey::RegisterProperties()
{
    AddProperty<&YelkSetPersistKey::m_dataName>("DataName");
    AddProperty<&YelkSetPersistKey::m_keyName>("KeyName");
    AddProperty<&YelkSetPersistKey::m_isSceneName>("IsSceneName");
}

TW_REGISTER_COMPONENT(YelkSetPersistKey);

void YelkSetPersistKey::Start()
{
    if (m_keyName.empty())
        return;
    PersistentStore& store = PersistentStore::Instance();
    // Emptiness is tested before the folder is prepended, so an empty DataName erases the key even
    // with IsSceneName set, and the bare folder is not stored.
    if (m_dataName.empty())
        store.Erase(m_keyName);
    else
        store.SetString(m_keyName, (m_isSceneName ? kSceneFolder : "") + m_dataName);
}
