/*
 * Loads model files on demand and shares each one among its holders by counting them. Acquire
 * looks in the entries first, then in the remembered failures, and reads a file through
 * LoadModelFile when both miss; Release undoes one Acquire or AcquireEmpty. Entries own their
 * models through pointers, so a rehash of the table leaves the addresses handed out unchanged. The
 * FBX importer has to be set before the first fbx request, because a refusal is remembered too.
 */
#include "engine/graphics/models/ModelCache.h"

#include <cstdio>
#include <utility>

#include "engine/core/Path.h"
#include "engine/graphics/models/ObjReader.h"
#include "engine/graphics/models/ZevReader.h"

ModelCache* ModelCache::s_instance = nullptr;
ModelCache::FbxImporter ModelCache::s_fbxImporter = nullptr;
ModelCache::SelectHook ModelCache::s_selectHook = nullptr;

ModelCache::ModelCache(std::string folder) : m_folder(std::move(folder)) {}

ModelCache::~ModelCache() = default;

void ModelCache::CreateInstance()
{
    if (s_instance == nullptr)
        s_instance = new ModelCache();
}

void ModelCache::DestroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

Model* ModelCache::Find(std::string_view name)
{
    const auto it = m_entries.find(name);
    return it == m_entries.end() ? nullptr : it->second.get();
}

Model* ModelCache::Acquire(const char* name)
{
    if (name == nullptr)
        return nullptr;
    if (Model* cached = Find(name)) {
        ++cached->refCount;
        if (s_selectHook != nullptr)
            s_selectHook(cached->name);
        return cached;
    }
    // Tested after the entries, so a model made by AcquireEmpty under a failed name is still
    // found.
    if (m_failed.find(std::string_view(name)) != m_failed.end())
        return nullptr;  // said once already
    // Loaded into a temporary first, so a failed load leaves the cache as it was.
    Model loaded;
    // The name goes in before the read because an importer may use it, as the FBX import does for
    // its database entry.
    loaded.name = name;
    if (!LoadModelFile(loaded.name, loaded)) {
        m_failed.insert(loaded.name);
        return nullptr;
    }
    auto entry = std::make_unique<Model>();
    entry->Swap(loaded);
    // Set after the swap, which brings over the temporary's count of 0.
    entry->refCount = 1;
    Model* model = entry.get();
    m_entries.emplace(model->name, std::move(entry));
    return model;
}

Model* ModelCache::AcquireEmpty(const char* name)
{
    if (name == nullptr)
        return nullptr;
    if (Model* cached = Find(name)) {
        ++cached->refCount;
        return cached;
    }
    auto entry = std::make_unique<Model>();
    entry->name = name;
    entry->refCount = 1;
    Model* model = entry.get();
    m_entries.emplace(model->name, std::move(entry));
    return model;
}

void ModelCache::Release(std::string_view name)
{
    const auto it = m_entries.find(name);
    if (it == m_entries.end())
        return;
    // The erase goes by iterator, so name may be a view of the model's own name.
    if (--it->second->refCount <= 0)
        m_entries.erase(it);
}

bool ModelCache::LoadModelFile(const std::string& name, Model& model) const
{
    // The last dot counts: "tree.v2.obj" is read as obj.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        std::fprintf(stderr, "%s%s: a model name needs an extension (obj, zev or fbx); not loaded\n", m_folder.c_str(),
                     name.c_str());
        return false;
    }
    const std::string_view extension = std::string_view(name).substr(dot + 1);
    const std::string path = m_folder + name;
    bool loaded = false;
    if (extension == "obj") {
        std::string mtlPath;
        loaded = ReadObj(path, model, mtlPath);
        // The result of ReadMtl is ignored: without its material library the model still loads,
        // with material names left as texture names.
        if (loaded && !mtlPath.empty())
            ReadMtl(mtlPath, model);
    } else if (extension == "zev") {
        loaded = ReadZev(path, model);
    } else if (extension == "fbx") {
        if (s_fbxImporter == nullptr)
            std::fprintf(stderr, "%s: no FBX importer in this program; not loaded\n", path.c_str());
        else
            loaded = s_fbxImporter(ToNativePath(path), model);
    } else {
        std::fprintf(stderr, "%s: unknown model extension (obj, zev or fbx, in lower case); not loaded\n",
                     path.c_str());
    }
    if (!loaded)
        return false;
    if (model.parts.empty()) {
        std::fprintf(stderr, "%s: holds no mesh; the model is not loaded\n", path.c_str());
        return false;
    }
    for (MeshPart& part : model.parts)
        part.ComputeTangents();
    return true;
}
