#pragma once
// The scene manager: owns every game object of the running scene in one pool, creates and finds
// objects by name, destroys them at the end of the frame (with their whole transform subtree) and
// holds the pending scene change.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/PostLoadSteps.h"
#include "engine/core/StablePool.h"

struct Vector3;

inline constexpr int kSceneObjectReserve = 8192;
// The folder scene requests name their files in (RequestSceneLoad with the prefix flag).
inline constexpr const char* kSceneFolder = "Assets\\Scenes\\";

class SceneMgr {
public:
    // Reads a scene file into the scene; false when the file cannot be opened. The engine's
    // start-up installs the scene reader.
    using SceneLoader = bool (*)(const std::string& path);

    SceneMgr();
    ~SceneMgr();
    SceneMgr(const SceneMgr&) = delete;
    SceneMgr& operator=(const SceneMgr&) = delete;

    // A new object named name (null: no name), with its Transform. Freed records are reused, last
    // freed first, with a new generation.
    GameObject* CreateObject(const char* name);
    // The record at index when it is alive and of that generation; else null.
    GameObject* GetObjectAt(int32_t index, int32_t generation);
    // The record at index when it is inside the pool (alive or not); else null.
    GameObject* ObjectAtIndex(int32_t index);
    // The alive object with exactly that name at the highest pool position; null when none.
    GameObject* FindObject(const char* name);
    // Empties out, then lists every alive object with that name, highest pool position first.
    int32_t FindObjects(const char* name, std::vector<GameObject*>& out);
    // Queues the object and every object below its transform for destruction at the end of the
    // frame; each is queued once.
    void DestroyObject(int32_t index);

    // First step of a running frame.
    void PreUpdate();
    // Last step of a running frame: destroys the queued objects.
    void PostUpdate();
    // Level start: reads the pending scene when a change was requested, then runs the post-load
    // steps (also when the file could not be read).
    void LoadPendingScene();
    // Steps run after every scene read (the engine's start-up adds them).
    PostLoadSteps& PostLoad() { return m_postLoad; }
    // Level unload and shutdown: drops every record. No component is removed and no OnDestroy
    // runs; the systems' own clears that follow drop the components.
    void Clear();

    // The pending path becomes "Assets\Scenes\" + name with the prefix flag, else name; the change
    // happens after the current frame. A null name changes nothing.
    void RequestSceneLoad(const char* name, bool addPrefix);
    bool IsSceneChangeRequested() const { return m_sceneChangeRequested != 0; }
    const std::string& PendingScenePath() const { return m_pendingScenePath; }
    bool HasChanged() const { return m_changed != 0; }

    int32_t PoolSize() const { return static_cast<int32_t>(m_objects.size()); }
    // Objects created since the program started (scene reads, prefab instances, gameplay).
    uint64_t ObjectsCreated() const { return m_objectsCreated; }
    const std::vector<int32_t>& DestroyQueue() const { return m_destroyQueue; }
    const std::vector<int32_t>& FreeIndices() const { return m_freeIndices; }

    // Copies a live object and its subtree (defined with the cloning code).
    ObjectHandle CloneObject(ObjectHandle source, ObjectHandle parent);

    static void SetSceneLoader(SceneLoader loader);
    static SceneLoader GetSceneLoader();

private:
    void DestroyQueued();

    std::string m_pendingScenePath;
    uint8_t m_changed = 0;
    uint8_t m_sceneChangeRequested = 0;
    StablePool<GameObject> m_objects;
    std::vector<int32_t> m_destroyQueue;
    std::vector<int32_t> m_freeIndices;
    std::vector<int32_t> m_walkScratch;
    std::vector<int32_t> m_dyingScratch;
    PostLoadSteps m_postLoad;
    uint64_t m_objectsCreated = 0;
};

// The Engine's scene manager (set by the Engine; null before).
SceneMgr* GetSceneMgr();
void SetSceneMgr(SceneMgr* scene);

// Engine-level entry points for gameplay; each does nothing (or finds nothing) without a scene
// manager.
void RequestSceneLoad(const char* name, bool addPrefix);
// Whether a scene path as a request gives it ('\' separators, relative to the working folder)
// names a regular file; false for the empty path.
bool SceneFileExists(const std::string& path);
GameObject* FindGameObject(const char* name);
ObjectHandle FindGameObjectHandle(const char* name);
// A new object of the running scene named name (null: no name), with its Transform at position
// (local, marked dirty). The null handle when there is no scene manager.
ObjectHandle CreateObjectAtPosition(const Vector3& position, const char* name);
// Empties out, then lists the object of every root transform in the root-list order.
void GetRootObjects(std::vector<GameObject*>& out);
