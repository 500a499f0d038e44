/*
 * Keeps prefab texts in a growing list and builds scene objects from them on request. A name is
 * looked up by its hash and, when absent, its file is read and appended; the index then leads to
 * InstantiateIndex, which parses the text on first use, builds a copy and runs the post-load
 * steps. Prefab-reference properties resolve through the same registry, so building one prefab can
 * load others.
 */
#include "engine/core/PrefabMgr.h"

#include <cstdio>

#include "engine/core/FileBytes.h"
#include "engine/core/HashName.h"
#include "engine/core/Path.h"
#include "engine/core/Property.h"

namespace {

// Prefab files larger than this are not prefabs this game ships.
constexpr std::size_t kMaxPrefabFileBytes = 16u << 20;

// Prefab-reference properties: the registered index of a name, loading the file when needed.
int32_t IndexFromName(const std::string& name)
{
    PrefabMgr& prefabs = PrefabMgr::Instance();
    const int32_t index = prefabs.FindIndex(name);
    if (index >= 0)
        return index;
    // Load appends at the end, so the new index is the count less one: after three entries, the
    // fourth gets 3.
    return prefabs.Load(name) ? prefabs.Count() - 1 : -1;
}

std::string NameFromIndex(int32_t index)
{
    const PrefabEntry* entry = PrefabMgr::Instance().EntryAt(index);
    return entry ? entry->name : std::string();
}

}  // namespace

PrefabMgr& PrefabMgr::Instance()
{
    static PrefabMgr instance;
    return instance;
}

PrefabNameResolver PrefabMgr::NameResolver()
{
    return PrefabNameResolver{&IndexFromName, &NameFromIndex};
}

void PrefabMgr::Init()
{
    // The reserve is no limit; the list still grows past 256.
    if (m_entries.capacity() < 256)
        m_entries.reserve(256);
    m_pathScratch.reserve(256);
}

void PrefabMgr::Shutdown()
{
    m_entries.clear();
    m_pathScratch.clear();
    m_pathScratch.shrink_to_fit();
    m_postLoad.Clear();
}

void PrefabMgr::DropParsed()
{
    // Call this between instantiations: it would destroy records that are still building. The next
    // InstantiateIndex parses the kept text again.
    for (const std::unique_ptr<PrefabEntry>& entry : m_entries)
        entry->parsed.reset();
}

bool PrefabMgr::ReadPrefabFile(PrefabEntry& entry, std::string& pathScratch, std::string_view name)
{
    // The scratch is overwritten before name is read, so name must not be a view into it.
    pathScratch = kPrefabFolder;
    pathScratch += name;
    const std::string native = ToNativePath(pathScratch);
    std::string text;
    // An empty name would leave just the folder path, so it counts as missing without a read.
    const FileReadStatus status = name.empty() ? FileReadStatus::Missing
                                               : ReadWholeFile(native, text, kMaxPrefabFileBytes);
    if (status != FileReadStatus::Ok) {
        std::fprintf(stderr, "%s: prefab file %s\n", native.c_str(),
                     status == FileReadStatus::Missing ? "cannot be opened" : Describe(status));
        return false;
    }
    NormalizeLineEnds(text);
    // A damaged file is still registered (instantiating it gives what it holds); it is reported
    // once here rather than at every instantiation.
    CheckObjectStreamFile(text, native, "prefab");
    // The records refer to the old text, so they go before it is replaced. A failed read has
    // already returned by here, which leaves the entry as it was.
    entry.parsed.reset();
    entry.nameHash = HashName(name);
    entry.name.assign(name);
    entry.text = std::move(text);
    entry.path = native;
    return true;
}

bool PrefabMgr::Load(std::string_view name)
{
    auto entry = std::make_unique<PrefabEntry>();
    if (!ReadPrefabFile(*entry, m_pathScratch, name))
        return false;
    m_entries.push_back(std::move(entry));
    return true;
}

bool PrefabMgr::Preload(std::string_view name)
{
    return FindIndex(name) >= 0 || Load(name);
}

int32_t PrefabMgr::FindIndex(std::string_view name) const
{
    const uint32_t hash = HashName(name);
    // Load can register a name twice; searching backwards finds the latest entry, while
    // InstantiateByHash finds the earliest.
    for (std::size_t i = m_entries.size(); i-- > 0;) {
        if (m_entries[i]->nameHash == hash)
            return static_cast<int32_t>(i);
    }
    return -1;
}

const PrefabEntry* PrefabMgr::EntryAt(int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_entries.size())
        return nullptr;
    return m_entries[static_cast<std::size_t>(index)].get();
}

GameObject* PrefabMgr::InstantiateIndex(int32_t index)
{
    // A failed name lookup gives -1, so it passes silently; with 3 entries, 3 or -2 gets the
    // message.
    if (index == -1)
        return nullptr;
    const PrefabEntry* entry = EntryAt(index);
    if (!entry) {
        std::fprintf(stderr, "Prefab index %d is not registered (%d prefabs); nothing instantiated\n", index,
                     Count());
        return nullptr;
    }
    // The entry stays where it is while the build appends entries (they are held by pointer), and
    // nothing removes entries before engine shutdown; its records, once read, stay until the level
    // unloads.
    PrefabEntry& e = *m_entries[static_cast<std::size_t>(index)];
    if (!e.parsed) {
        e.parsed = std::make_unique<ParsedObjectStream>();
        e.parsed->Parse(e.text, e.path);
    }
    GameObject* root = e.parsed->Instantiate(e.path);
    // The steps run after the whole tree is built, and also when the text held no object and root
    // is null.
    m_postLoad.Run();
    return root;
}

GameObject* PrefabMgr::InstantiateByHash(uint32_t hash)
{
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i]->nameHash == hash)
            return InstantiateIndex(static_cast<int32_t>(i));
    }
    return nullptr;
}

GameObject* PrefabMgr::Instantiate(std::string_view name)
{
    int32_t index = FindIndex(name);
    if (index < 0) {
        if (!Load(name))
            return nullptr;
        index = Count() - 1;
    }
    return InstantiateIndex(index);
}
