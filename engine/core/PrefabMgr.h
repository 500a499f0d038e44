#pragma once
// The prefab registry: each prefab file (Assets\Prefabs\<name>, an object stream as SceneReader.h
// describes) is read from disk once and kept as text; every instantiation builds a fresh copy of
// its object tree in the scene from that text, read into records once per level (a spawn then
// builds its objects from the records without reading the text again). Prefabs are named by their file name below the
// prefab folder ("ShipFire.pf") and referred to by registry index, which stays valid until engine
// shutdown: entries are only appended.
//
// Prefab-reference properties resolve their names here (NameResolver, installed by the engine's
// start-up): a name that is not registered yet is loaded on the spot.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ObjectStream.h"
#include "engine/core/PostLoadSteps.h"
#include "engine/core/Property.h"

class GameObject;

inline constexpr const char* kPrefabFolder = "Assets\\Prefabs\\";

struct PrefabEntry {
    std::string text;       // the whole file, line ends as single LF characters
    std::string name;       // the name it was loaded under
    uint32_t nameHash = 0;  // HashName of the name
    std::string path;       // the file it was read from (messages name it)
    // The text read into records, made by the first instantiation in a level and dropped at level
    // unload (and whenever the text is read again).
    std::unique_ptr<ParsedObjectStream> parsed;
};

class PrefabMgr {
public:
    // The registry, created empty on the first call.
    static PrefabMgr& Instance();
    // The resolver of prefab-reference properties over this registry (see GetPrefabNameResolver).
    static PrefabNameResolver NameResolver();

    // Engine start: room for 256 entries.
    void Init();
    // Engine shutdown: every entry and every post-load step is dropped.
    void Shutdown();
    // Level unload: every prefab's records are dropped (the texts stay).
    void DropParsed();
    // Steps run after every instantiation (the engine's start-up adds them).
    PostLoadSteps& PostLoad() { return m_postLoad; }

    // Reads Assets\Prefabs\<name> into the entry (name, hash and text). False, with one stderr
    // line and the entry unchanged, when the file cannot be read. pathScratch receives the path.
    bool ReadPrefabFile(PrefabEntry& entry, std::string& pathScratch, std::string_view name);
    // Appends a new entry read from the file; false, with nothing appended, when it cannot be
    // read. Does not look for an existing entry of that name.
    bool Load(std::string_view name);
    // True when the name is registered; otherwise Load.
    bool Preload(std::string_view name);
    // Index of the entry with that name's hash, searching from the last entry; -1 when none.
    int32_t FindIndex(std::string_view name) const;

    // A new copy of the prefab's tree in the scene; returns its root, or null when the text holds
    // no object. Null for -1 and for an index the registry never gave (one stderr line).
    GameObject* InstantiateIndex(int32_t index);
    // The first entry, from the first, with that name hash; null when none.
    GameObject* InstantiateByHash(uint32_t hash);
    // The registered prefab of that name, loaded first when it is not registered; null when the
    // file cannot be read.
    GameObject* Instantiate(std::string_view name);

    int32_t Count() const { return static_cast<int32_t>(m_entries.size()); }
    // The entry at an index, or null outside the registry.
    const PrefabEntry* EntryAt(int32_t index) const;

private:
    PrefabMgr() = default;
    PrefabMgr(const PrefabMgr&) = delete;
    PrefabMgr& operator=(const PrefabMgr&) = delete;

    // Entries are held by pointer, so the text an instantiation reads stays in place while a
    // prefab reference inside it appends more entries.
    std::vector<std::unique_ptr<PrefabEntry>> m_entries;
    std::string m_pathScratch;
    PostLoadSteps m_postLoad;
};
