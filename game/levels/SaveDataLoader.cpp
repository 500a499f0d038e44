/*
 * Uses one key of the persistent store as a once-per-run latch in front of instantiating a prefab
 * and parenting it to this object.
 */
#include "game/levels/SaveDataLoader.h"

#include "game/levels/PersistentStore.h"

void SaveDataLoader::RegisterProperties()
{
    AddProperty<&SaveDataLoader::m_saveFileName>("Save File Name");
    AddProperty<&SaveDataLoader::m_fromMyDocuments>("From My Documents");
    AddProperty<&SaveDataLoader::m_loadKeyName>("Load Key Name");
    AddProperty<&SaveDataLoader::m_loaderPrefab, kPropPrefab>("Loader Prefab");
}

TW_REGISTER_COMPONENT(SaveDataLoader);

void SaveDataLoader::Start()
{
    PersistentStore& store = PersistentStore::Instance();
    if (store.Contains(m_loadKeyName))
        return;  // loaded earlier in this run
    // The flag is set before the prefab is checked or made, so a missing prefab or a failed
    // Instantiate also uses up the run's one load.
    store.SetBool(m_loadKeyName, true);
    if (m_loaderPrefab < 0)
        return;
    GameObject* loader = Instantiate(m_loaderPrefab);
    Transform* transform = loader ? loader->GetTransform() : nullptr;
    if (transform)
        transform->SetParentHandle(ObjectHandle(GetGameObject()));
}
