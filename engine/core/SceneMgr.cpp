#include "engine/core/SceneMgr.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/Path.h"
#include "engine/core/Transform.h"
#include "engine/core/TransformSystem.h"

namespace {

SceneMgr* g_sceneMgr = nullptr;
SceneMgr::SceneLoader g_sceneLoader = nullptr;

// Rounds of end-of-frame destruction per frame. Objects queued by an OnDestroy are destroyed in a
// further round of the same frame; what is still queued after the last round waits for the next
// frame, so a chain of OnDestroy calls that keeps queueing cannot hang the frame.
constexpr int kMaxDestroyRounds = 64;

}  // namespace

SceneMgr* GetSceneMgr() { return g_sceneMgr; }
void SetSceneMgr(SceneMgr* scene) { g_sceneMgr = scene; }

void SceneMgr::SetSceneLoader(SceneLoader loader) { g_sceneLoader = loader; }
SceneMgr::SceneLoader SceneMgr::GetSceneLoader() { return g_sceneLoader; }

SceneMgr::SceneMgr()
{
    m_objects.reserve(kSceneObjectReserve);
    // Destroying objects queues and frees them through these lists: with room for every object a
    // scene holds, a running frame that destroys some allocates nothing.
    m_freeIndices.reserve(kSceneObjectReserve);
    m_destroyQueue.reserve(kSceneObjectReserve);
    m_walkScratch.reserve(kSceneObjectReserve);
    m_dyingScratch.reserve(kSceneObjectReserve);
}

SceneMgr::~SceneMgr()
{
    if (g_sceneMgr == this)
        g_sceneMgr = nullptr;
}

GameObject* SceneMgr::CreateObject(const char* name)
{
    m_changed = 1;
    ++m_objectsCreated;
    int32_t position;
    if (!m_freeIndices.empty()) {
        position = m_freeIndices.back();
        m_freeIndices.pop_back();
    } else {
        position = static_cast<int32_t>(m_objects.size());
        m_objects.emplace_back();
    }
    GameObject& object = m_objects[static_cast<std::size_t>(position)];
    ++object.m_generation;
    object.m_index = position;
    object.m_alive = 1;
    object.m_enabled = 1;
    object.m_destroyQueued = 0;
    object.m_components.resize(static_cast<std::size_t>(kFirstLogicEntry), -1);

    if (object.m_components[kTypeTransform] == -1) {
        if (TransformSystem* ts = TransformSystem::Instance()) {
            if (Transform* t = ts->AddComponent(position))
                object.m_components[kTypeTransform] = t->m_index;
        }
    }
    // A reused record must not keep its previous occupant's name.
    object.m_name = name ? name : "";
    return &object;
}

GameObject* SceneMgr::GetObjectAt(int32_t index, int32_t generation)
{
    GameObject* object = ObjectAtIndex(index);
    if (!object || !object->m_alive || object->m_generation != generation)
        return nullptr;
    return object;
}

GameObject* SceneMgr::ObjectAtIndex(int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_objects.size())
        return nullptr;
    return &m_objects[static_cast<std::size_t>(index)];
}

GameObject* SceneMgr::FindObject(const char* name)
{
    if (!name)
        return nullptr;
    for (std::size_t i = m_objects.size(); i-- > 0;) {
        GameObject& object = m_objects[i];
        if (object.m_alive && object.m_name == name)
            return &object;
    }
    return nullptr;
}

int32_t SceneMgr::FindObjects(const char* name, std::vector<GameObject*>& out)
{
    out.clear();
    if (!name)
        return 0;
    for (std::size_t i = m_objects.size(); i-- > 0;) {
        GameObject& object = m_objects[i];
        if (object.m_alive && object.m_name == name)
            out.push_back(&object);
    }
    return static_cast<int32_t>(out.size());
}

void SceneMgr::DestroyObject(int32_t index)
{
    if (!ObjectAtIndex(index))
        return;
    m_changed = 1;
    TransformSystem* ts = TransformSystem::Instance();
    // Depth first, the object before its children and children in child-list order, as a
    // recursive walk would queue them; iterative, so a deep hierarchy cannot exhaust the stack.
    std::vector<int32_t>& stack = m_walkScratch;
    stack.clear();
    stack.push_back(index);
    while (!stack.empty()) {
        const int32_t objectIndex = stack.back();
        stack.pop_back();
        GameObject* object = ObjectAtIndex(objectIndex);
        if (!object || !object->m_alive)
            continue;
        if (!object->m_destroyQueued) {
            object->m_destroyQueued = 1;
            m_destroyQueue.push_back(objectIndex);
        }
        const Transform* t = object->GetTransform();
        if (!t || !ts)
            continue;
        for (std::size_t i = t->m_children.size(); i-- > 0;) {
            const Transform* child = ts->Get(t->m_children[i]);
            if (child && ObjectAtIndex(child->m_owner))
                stack.push_back(child->m_owner);
        }
    }
}

void SceneMgr::PreUpdate()
{
    m_changed = 0;
}

void SceneMgr::PostUpdate()
{
    DestroyQueued();
}

void SceneMgr::DestroyQueued()
{
    // The dying records go on the free indices only after every OnDestroy of the round has run,
    // so an object created from an OnDestroy never takes a record that is still being torn down;
    // and a destruction requested from an OnDestroy is carried out in the next round, not lost.
    std::vector<int32_t>& dying = m_dyingScratch;
    for (int round = 0; round < kMaxDestroyRounds && !m_destroyQueue.empty(); ++round) {
        dying.clear();
        dying.swap(m_destroyQueue);
        // Last queued first: children go before their parents.
        for (auto it = dying.rbegin(); it != dying.rend(); ++it) {
            GameObject* object = ObjectAtIndex(*it);
            if (!object)
                continue;
            object->RemoveAllComponents();
            object->m_alive = 0;
            object->m_enabled = 0;
        }
        for (auto it = dying.rbegin(); it != dying.rend(); ++it) {
            if (ObjectAtIndex(*it))
                m_freeIndices.push_back(*it);
        }
        dying.clear();
    }
}

void SceneMgr::LoadPendingScene()
{
    if (!m_sceneChangeRequested)
        return;
    if (g_sceneLoader && !g_sceneLoader(m_pendingScenePath))
        std::fprintf(stderr, "Cannot open scene file \"%s\"\n", ToNativePath(m_pendingScenePath).c_str());
    m_postLoad.Run();
    m_sceneChangeRequested = 0;
}

void SceneMgr::Clear()
{
    m_objects.clear();
    m_freeIndices.clear();
    m_destroyQueue.clear();
}

void SceneMgr::RequestSceneLoad(const char* name, bool addPrefix)
{
    if (!name)
        return;
    if (addPrefix) {
        m_pendingScenePath = kSceneFolder;
        m_pendingScenePath += name;
    } else {
        m_pendingScenePath = name;
    }
    m_sceneChangeRequested = 1;
}

void RequestSceneLoad(const char* name, bool addPrefix)
{
    if (SceneMgr* scene = GetSceneMgr())
        scene->RequestSceneLoad(name, addPrefix);
}

bool SceneFileExists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(ToNativePath(path), ec);
}

GameObject* FindGameObject(const char* name)
{
    SceneMgr* scene = GetSceneMgr();
    return scene ? scene->FindObject(name) : nullptr;
}

ObjectHandle FindGameObjectHandle(const char* name)
{
    return ObjectHandle(FindGameObject(name));
}

ObjectHandle CreateObjectAtPosition(const Vector3& position, const char* name)
{
    SceneMgr* scene = GetSceneMgr();
    GameObject* object = scene ? scene->CreateObject(name) : nullptr;
    if (!object)
        return ObjectHandle();
    if (Transform* transform = object->GetTransform())
        transform->SetPosition(position);
    return ObjectHandle(object);
}

void GetRootObjects(std::vector<GameObject*>& out)
{
    out.clear();
    SceneMgr* scene = GetSceneMgr();
    TransformSystem* ts = TransformSystem::Instance();
    if (!scene || !ts)
        return;
    for (int32_t rootIndex : ts->RootList()) {
        const Transform* t = ts->Get(rootIndex);
        if (!t)
            continue;
        if (GameObject* object = scene->ObjectAtIndex(t->m_owner))
            out.push_back(object);
    }
}
