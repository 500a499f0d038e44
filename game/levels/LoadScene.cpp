/*
 * Each Update either advances the timer or, once the wait is over, looks in the store; the update
 * that completes the wait returns without looking, so the request comes a frame later at the
 * earliest.
 */
#include "game/levels/LoadScene.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/FileBytes.h"
#include "engine/core/Path.h"
#include "game/levels/PersistentStore.h"

void LoadScene::RegisterProperties()
{
    AddProperty<&LoadScene::m_keyString>("KeyString");
    AddProperty<&LoadScene::m_delay>("Delay");
    AddProperty<&LoadScene::m_timer>("Timer");
}

TW_REGISTER_COMPONENT(LoadScene);

void LoadScene::Update(float dt)
{
    if (m_timer < m_delay) {
        m_timer = std::min(m_timer + dt, m_delay);
        return;
    }
    PersistentStore& store = PersistentStore::Instance();
    std::string path;
    if (!store.TryGetString(m_keyString, path))
        return;
    // Erased before either request below, so a further Update finds no key and does not ask for a
    // scene twice.
    store.Erase(m_keyString);
    if (SceneFileExists(path)) {
        RequestSceneLoad(path.c_str(), false);
        return;
    }
    std::fprintf(stderr, "%s: no scene file \"%s\" to load (key \"%s\"); going to %s instead\n",
                 Describe().c_str(), EscapeForMessage(ToNativePath(path)).c_str(),
                 EscapeForMessage(m_keyString).c_str(), kFallbackScene);
    RequestSceneLoad(kFallbackScene, true);
}
