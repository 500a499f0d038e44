#pragma once
// The model cache: every model file is read once into a Model and kept under the name it was
// asked for (exact, case-sensitive), with a count of its holders. A Model's address stays the
// same for as long as it is cached. One global instance lives from engine start-up to shutdown
// and is not emptied between levels; main thread only.
//
// Files are read from the models folder ("Assets\Models\" by default) by the extension after
// the last '.', compared exactly: "obj" (with its material library), "zev" (the binary mesh
// format), "fbx" (through the importer set with SetFbxImporter). After a load every part gets
// its tangents computed.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/graphics/models/Model.h"

class ModelCache {
public:
    // Reads one FBX file (native path) into a model; true on success.
    using FbxImporter = bool (*)(const std::string& path, Model& model);
    // Told the name of every model handed out again from the cache (the animation system's
    // model selection).
    using SelectHook = void (*)(const std::string& name);

    static constexpr const char* kDefaultFolder = "Assets\\Models\\";

    explicit ModelCache(std::string folder = kDefaultFolder);
    ~ModelCache();
    ModelCache(const ModelCache&) = delete;
    ModelCache& operator=(const ModelCache&) = delete;

    // The global cache: created empty by CreateInstance (a second call keeps the first),
    // destroyed with every remaining model by DestroyInstance. Instance is null in between.
    static void CreateInstance();
    static void DestroyInstance();
    static ModelCache* Instance() { return s_instance; }

    // Null name: null. Cached: one holder more (and the select hook told), the cached model.
    // Otherwise the file is loaded into a new entry with one holder; null (and nothing cached)
    // when it cannot be loaded (missing, damaged, cut short, or holding no mesh), with one line on
    // stderr naming the file. The failure is remembered: later asks for that name give null at
    // once, without reading the file or another line, however many objects use it.
    Model* Acquire(const char* name);
    // Null name: null. Cached: one holder more. Otherwise a new empty model of that name with
    // one holder, for the caller to fill.
    Model* AcquireEmpty(const char* name);
    // One holder fewer; the last one removes the entry and destroys the model. An unknown name
    // does nothing.
    void Release(std::string_view name);

    // Loads the named file of the models folder into model; false on failure (model may then
    // hold partial data), with one stderr line. A file that loads without a single mesh part is a
    // failure.
    bool LoadModelFile(const std::string& name, Model& model) const;

    // The cached model of that name without taking a holder, else null.
    Model* Find(std::string_view name);
    size_t Count() const { return m_entries.size(); }
    const std::string& Folder() const { return m_folder; }

    static void SetFbxImporter(FbxImporter importer) { s_fbxImporter = importer; }
    static void SetSelectHook(SelectHook hook) { s_selectHook = hook; }

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    std::string m_folder;
    std::unordered_map<std::string, std::unique_ptr<Model>, NameHash, std::equal_to<>> m_entries;
    std::unordered_set<std::string, NameHash, std::equal_to<>> m_failed;  // names that could not be loaded

    static ModelCache* s_instance;
    static FbxImporter s_fbxImporter;
    static SelectHook s_selectHook;
};
