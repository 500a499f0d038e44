#pragma once
// Shared by the scene reader, prefab and cloning tests: gameplay components with one property of
// every common kind, builders of object-stream text by name (hashes computed here), temporary
// folders and stderr capture.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ComponentTypeRegistry.h"
#include "engine/core/GameplayComponent.h"
#include "engine/core/GameObject.h"
#include "engine/core/HashName.h"
#include "engine/core/Maths.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/SceneReader.h"
#include "engine/core/Transform.h"
#include "engine/core/TransformSystem.h"
#include "tests/support/TempDir.h"

// A gameplay component with properties of several kinds.
class StreamProbe : public GameComponent<StreamProbe, "StreamProbe"> {
public:
    static void RegisterProperties()
    {
        AddProperty<&StreamProbe::m_speed>("Speed");
        AddProperty<&StreamProbe::m_count>("Count");
        AddProperty<&StreamProbe::m_label>("Label");
        AddProperty<&StreamProbe::m_offset>("Offset");
        AddProperty<&StreamProbe::m_tint>("Tint");
        AddProperty<&StreamProbe::m_flag>("Flag");
        AddProperty<&StreamProbe::m_shell, kPropPrefab>("Shell");
    }
    float m_speed = 1.5f;
    int32_t m_count = 7;
    std::string m_label = "default";
    Vector3 m_offset{};
    Color m_tint{};
    bool m_flag = false;
    int32_t m_shell = -1;
};

// A gameplay component without properties of its own.
class StreamBare : public GameComponent<StreamBare, "StreamBare"> {};

// Object-stream text built from names.
inline std::string Go(int depth, const std::string& name, const std::string& numbers = "0 0 0 1 1 1 1 0 0 0")
{
    return "GO " + std::to_string(depth) + " " + name + "\n" + numbers + "\n";
}

// The line that ends a whole stream file.
inline std::string End() { return std::string(kObjectStreamEnd) + "\n"; }

inline std::string Com(const char* type, std::initializer_list<std::pair<const char*, std::string>> props = {})
{
    std::string out = "COM " + std::to_string(HashName(type)) + " " + std::to_string(props.size()) + "\n";
    for (const auto& [name, value] : props)
        out += std::to_string(HashName(name)) + " " + value + "\n";
    return out;
}

// The objects that own a transform's children, in child-list order.
inline std::vector<GameObject*> ChildrenOf(const GameObject* object)
{
    std::vector<GameObject*> out;
    if (!object || !object->GetTransform())
        return out;
    for (int32_t index : object->GetTransform()->m_children) {
        Transform* t = TransformSystem::Instance()->Get(index);
        if (t)
            out.push_back(GetSceneMgr()->ObjectAtIndex(t->m_owner));
    }
    return out;
}

inline std::vector<std::string> Names(const std::vector<GameObject*>& objects)
{
    std::vector<std::string> out;
    for (const GameObject* o : objects)
        out.push_back(o ? o->GetName() : "<null>");
    return out;
}

// Every live object's name, in pool order.
inline std::vector<std::string> AllNames()
{
    std::vector<std::string> out;
    SceneMgr* scene = GetSceneMgr();
    for (int32_t i = 0; i < scene->PoolSize(); ++i) {
        GameObject* o = scene->ObjectAtIndex(i);
        if (o && o->IsAlive())
            out.push_back(o->GetName());
    }
    return out;
}

inline GameObject* ParentOf(const GameObject* object)
{
    return object && object->GetTransform() ? object->GetTransform()->GetParentObject() : nullptr;
}

// A fresh temporary folder, removed with everything in it.
struct StreamTempDir : testsupport::TempDir {
    const std::filesystem::path& path = Dir();
    StreamTempDir() : testsupport::TempDir("tw-stream-") {}
};

// Runs the working folder inside a temporary folder for the scope.
struct ScopedCwd {
    std::filesystem::path old;
    explicit ScopedCwd(const std::filesystem::path& dir) : old(std::filesystem::current_path())
    {
        std::filesystem::current_path(dir);
    }
    ~ScopedCwd() { std::filesystem::current_path(old); }
};

// Counts the stderr lines that name a source.
inline int LinesNaming(const std::string& err, const std::string& source)
{
    int n = 0;
    std::size_t start = 0;
    while (start < err.size()) {
        std::size_t end = err.find('\n', start);
        if (end == std::string::npos)
            end = err.size();
        if (err.compare(start, source.size(), source) == 0)
            ++n;
        start = end + 1;
    }
    return n;
}
