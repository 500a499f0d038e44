// Gameplay property values: a shipped scene, and the prefabs it uses, with a few of their
// components' published properties set to hostile numbers (NaN, the infinities, negatives, 0,
// +-1e38, +-2^31, 1e-38, ...), either in place of the value the file gives or added where the file
// leaves the property at its default (the names come from the component type registry). The scene
// is loaded by a headless engine among the game's own assets and runs 120 frames. A frame (or the
// load) that runs for more than 2 s, a process that holds more than 2 GB, or a sanitizer report is
// a fault: the first two abort the run on the spot, with the main thread's stack.
//
// An input is text: the shipped scene's file name on the first line, then one edit a line,
//     <file> <component> <property hash> <value>
// where file is the scene or one of the prefabs it reaches, component counts the file's COM
// blocks from 0, and value is the property's new text. The seeds are the shipped scenes' names
// (one input each, without edits); the mutator below adds, changes and drops edits and never
// changes the scene, so a run seeded with one scene stays on it.
#include <pthread.h>
#include <signal.h>
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/core/ComponentTypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/PrefabMgr.h"
#include "engine/core/Property.h"
#include "engine/core/Random.h"
#include "game/GameRand.h"
#include "tests/fuzz/FuzzSupport.h"
#include "support/EngineHarness.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 120;
constexpr double kMaxFrameSeconds = 2.0;
constexpr uint64_t kMaxResidentBytes = 2ull << 30;
constexpr size_t kMaxEdits = 4;

// ---- the shipped files and their component blocks ----

struct Block {
    uint32_t typeId = 0;
    std::vector<uint32_t> hashes;  // the properties the file gives, in order
};

struct Document {
    std::string text;
    std::vector<Block> blocks;
    std::vector<std::string> prefabs;  // the prefabs its prefab references name
};

std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

bool ReadUnsigned(std::string_view word, uint32_t& out)
{
    if (word.empty() || word.size() > 10)
        return false;
    uint64_t n = 0;
    for (char c : word) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + static_cast<uint64_t>(c - '0');
    }
    if (n > UINT32_MAX)
        return false;
    out = static_cast<uint32_t>(n);
    return true;
}

// "COM <type> <count>": the type and the count.
bool ComLine(std::string_view line, uint32_t& type, uint32_t& count)
{
    if (line.substr(0, 4) != "COM ")
        return false;
    line.remove_prefix(4);
    const size_t blank = line.find(' ');
    return blank != std::string_view::npos && ReadUnsigned(line.substr(0, blank), type) &&
           ReadUnsigned(line.substr(blank + 1), count);
}

// The property line's hash and value.
bool PropertyLine(std::string_view line, uint32_t& hash, std::string_view& value)
{
    const size_t blank = line.find(' ');
    if (!ReadUnsigned(line.substr(0, blank), hash))
        return false;
    value = blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
    return true;
}

const PropertyInfo* FindProperty(uint32_t typeId, uint32_t hash)
{
    const ComponentTypeEntry* entry = ComponentTypeRegistry::Find(typeId);
    if (!entry || !entry->Properties)
        return nullptr;
    for (const PropertyInfo& p : entry->Properties())
        if (p.hash == hash)
            return &p;
    return nullptr;
}

std::map<std::string, Document>& Scenes()
{
    static std::map<std::string, Document> scenes;
    return scenes;
}
std::map<std::string, Document>& Prefabs()
{
    static std::map<std::string, Document> prefabs;
    return prefabs;
}

Document Parse(std::string text)
{
    Document doc;
    doc.text = std::move(text);
    const std::vector<std::string_view> lines = Lines(doc.text);
    for (size_t i = 0; i < lines.size(); ++i) {
        uint32_t type = 0, count = 0;
        if (!ComLine(lines[i], type, count))
            continue;
        Block block{type, {}};
        for (uint32_t k = 0; k < count && i + 1 < lines.size(); ++k) {
            uint32_t hash = 0;
            std::string_view value;
            if (!PropertyLine(lines[++i], hash, value))
                break;
            block.hashes.push_back(hash);
            const PropertyInfo* info = FindProperty(type, hash);
            if (info && info->type == kPropPrefab && !value.empty())
                doc.prefabs.emplace_back(value);
        }
        doc.blocks.push_back(std::move(block));
    }
    return doc;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void LoadDocuments()
{
    std::error_code ec;
    for (const auto& [folder, ext, table] :
         {std::tuple{"Assets/Scenes", ".scn", &Scenes()}, std::tuple{"Assets/Prefabs", ".pf", &Prefabs()}})
        for (const auto& f : fs::directory_iterator(folder, ec))
            if (f.is_regular_file() && f.path().extension() == ext)
                (*table)[f.path().filename().string()] = Parse(ReadFile(f.path()));
}

const Document* FindDocument(const std::string& scene, const std::string& name)
{
    if (name == scene) {
        auto it = Scenes().find(name);
        return it == Scenes().end() ? nullptr : &it->second;
    }
    auto it = Prefabs().find(name);
    return it == Prefabs().end() ? nullptr : &it->second;
}

// The scene and every prefab it reaches through prefab references, the scene first.
std::vector<std::string> Reach(const std::string& scene)
{
    std::vector<std::string> out{scene};
    std::set<std::string> seen{scene};
    for (size_t i = 0; i < out.size(); ++i) {
        const Document* doc = FindDocument(scene, out[i]);
        if (!doc)
            continue;
        for (const std::string& p : doc->prefabs)
            if (Prefabs().count(p) && seen.insert(p).second)
                out.push_back(p);
    }
    return out;
}

// ---- inputs ----

struct Edit {
    std::string file;
    uint32_t block = 0;
    uint32_t hash = 0;
    std::string value;
};

struct Input {
    std::string scene;
    std::vector<Edit> edits;
};

Input ReadInput(std::string_view text)
{
    Input input;
    const std::vector<std::string_view> lines = Lines(text);
    if (lines.empty())
        return input;
    input.scene = std::string(lines[0]);
    for (size_t i = 1; i < lines.size(); ++i) {
        std::string_view rest = lines[i];
        std::string_view words[3];
        bool ok = true;
        for (std::string_view& w : words) {
            const size_t blank = rest.find(' ');
            if (blank == std::string_view::npos) {
                ok = false;
                break;
            }
            w = rest.substr(0, blank);
            rest.remove_prefix(blank + 1);
        }
        Edit e;
        if (!ok || !ReadUnsigned(words[1], e.block) || !ReadUnsigned(words[2], e.hash))
            continue;
        e.file = std::string(words[0]);
        e.value = std::string(rest);
        input.edits.push_back(std::move(e));
    }
    return input;
}

std::string WriteInput(const Input& input)
{
    std::string out = input.scene + '\n';
    for (const Edit& e : input.edits)
        out += e.file + ' ' + std::to_string(e.block) + ' ' + std::to_string(e.hash) + ' ' + e.value + '\n';
    return out;
}

// The document's text with the edits made to it: a property the block gives takes the new value
// in its place; one it does not give is added at the block's end, and the block's count grows.
std::string Apply(const Document& doc, const std::vector<const Edit*>& edits)
{
    std::string out;
    const std::vector<std::string_view> lines = Lines(doc.text);
    uint32_t block = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        uint32_t type = 0, count = 0;
        if (!ComLine(lines[i], type, count)) {
            out.append(lines[i]).push_back('\n');
            continue;
        }
        std::map<uint32_t, std::string> values;
        for (const Edit* e : edits)
            if (e->block == block)
                values[e->hash] = e->value;
        ++block;
        std::vector<std::string> body;
        for (uint32_t k = 0; k < count && i + 1 < lines.size(); ++k) {
            uint32_t hash = 0;
            std::string_view value;
            const std::string_view line = lines[++i];
            if (PropertyLine(line, hash, value) && values.count(hash)) {
                body.push_back(std::to_string(hash) + ' ' + values[hash]);
                values.erase(hash);
            } else {
                body.emplace_back(line);
            }
        }
        for (const auto& [hash, value] : values)
            body.push_back(std::to_string(hash) + ' ' + value);
        out += "COM " + std::to_string(type) + ' ' + std::to_string(body.size()) + '\n';
        for (const std::string& line : body)
            out.append(line).push_back('\n');
    }
    return out;
}

// ---- hostile values ----

const char* const kFloats[] = {"nan",       "inf",          "-inf",       "-1",          "-1000",  "0",
                               "1e-38",     "-1e-38",       "1e-45",      "1e38",        "-1e38",  "3.4028235e38",
                               "-3.4028235e38", "2147483647", "-2147483648", "4294967295", "1e9", "-1e9",
                               "16777217"};
const char* const kInts[] = {"2147483647", "-2147483648", "-1", "0", "1", "65536", "1000000", "-1000000", "100000"};
const char* const kUnsigned[] = {"4294967295", "2147483647", "2147483648", "0", "1", "65536", "1000000", "100000"};

template <size_t N>
std::string Pick(const char* const (&table)[N], std::minstd_rand& rng)
{
    return table[rng() % N];
}

// A hostile value for the property; empty for the properties that hold no number (texts,
// prefab, sound and input references).
std::string HostileValue(const PropertyInfo& info, std::minstd_rand& rng)
{
    auto floats = [&](int n) {
        std::string out;
        const bool same = rng() % 2 == 0;
        const std::string one = Pick(kFloats, rng);
        for (int i = 0; i < n; ++i) {
            if (i > 0)
                out += ' ';
            out += same ? one : (rng() % 2 == 0 ? Pick(kFloats, rng) : std::string("1"));
        }
        return out;
    };
    switch (info.type) {
    case kPropPlain:
        switch (info.valueKind) {
        case kValueFloat: return Pick(kFloats, rng);
        case kValueInt: return Pick(kInts, rng);
        case kValueUInt: return Pick(kUnsigned, rng);
        default: return info.range.count > 0 ? Pick(kInts, rng) : std::string();
        }
    case kPropVector2: return floats(2);
    case kPropVector3: return floats(3);
    case kPropColor:
    case kPropCameraOrientation: return floats(4);
    case kPropBool: return rng() % 2 == 0 ? "0" : "1";
    case kPropShaderType:
    case kPropBlendState:
    case kPropLightType:
    case kPropRenderStyle:
    case kPropColliderType:
    case kPropEmitShape:
    case kPropDepthStencil: return Pick(kInts, rng);
    default: return {};
    }
}

// A new edit somewhere in the scene or the prefabs it reaches; false when none was found.
bool NewEdit(const std::string& scene, std::minstd_rand& rng, Edit& out)
{
    const std::vector<std::string> files = Reach(scene);
    size_t total = 0;
    for (const std::string& f : files)
        total += FindDocument(scene, f)->blocks.size();
    if (total == 0)
        return false;
    for (int attempt = 0; attempt < 32; ++attempt) {
        size_t pick = rng() % total;
        for (const std::string& f : files) {
            const Document& doc = *FindDocument(scene, f);
            if (pick >= doc.blocks.size()) {
                pick -= doc.blocks.size();
                continue;
            }
            const Block& block = doc.blocks[pick];
            const ComponentTypeEntry* entry = ComponentTypeRegistry::Find(block.typeId);
            if (!entry || !entry->Properties || entry->Properties().empty())
                break;
            // Half the time a property the file gives, else any published one (most of them
            // left at their defaults).
            const std::vector<PropertyInfo>& list = entry->Properties();
            const PropertyInfo* info = nullptr;
            if (!block.hashes.empty() && rng() % 2 == 0)
                info = FindProperty(block.typeId, block.hashes[rng() % block.hashes.size()]);
            else
                info = &list[rng() % list.size()];
            if (!info)
                break;
            std::string value = HostileValue(*info, rng);
            if (value.empty())
                break;
            out = Edit{f, static_cast<uint32_t>(pick), info->hash, std::move(value)};
            return true;
        }
    }
    return false;
}

// ---- the run: the engine, the prefab registry's copies, the watchdog ----

EngineHarness* g_engine = nullptr;  // never destroyed at exit: the run ends with the process
std::map<std::string, std::string> g_editedPrefabs;  // name -> its pristine text, to put back

std::atomic<int64_t> g_busySince{0};  // steady-clock nanoseconds; 0 between frames
std::atomic<int> g_frame{0};
pthread_t g_mainThread;

int64_t Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

uint64_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    uint64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

// Reports on the sanitizers' report stream (the one libFuzzer keeps when the target's stderr is
// closed) and stops the main thread with SIGABRT, so that the crash report shows where it was.
[[noreturn]] void Fail(const std::string& what)
{
    __sanitizer_report_error_summary(what.c_str());
    pthread_kill(g_mainThread, SIGABRT);
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

void Watch()
{
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const int64_t since = g_busySince.load();
        if (since != 0 && static_cast<double>(Now() - since) * 1e-9 > kMaxFrameSeconds)
            Fail("gameplay-property: frame " + std::to_string(g_frame.load()) + " has run for more than 2 s");
        const uint64_t resident = ResidentBytes();
        if (resident > kMaxResidentBytes)
            Fail("gameplay-property: " + std::to_string(resident >> 20) + " MB resident in frame " +
                 std::to_string(g_frame.load()));
    }
}

// A file of the working folder's assets and, when the registry holds it, the registry's copy.
void PutPrefab(const std::string& name, const std::string& text)
{
    std::ofstream(fs::path("Assets/Prefabs") / name, std::ios::binary | std::ios::trunc) << text;
    PrefabMgr& prefabs = PrefabMgr::Instance();
    const int32_t index = prefabs.FindIndex(name);
    // The registry keeps a prefab's text for the whole run; the fuzzer changes it between levels,
    // while no instantiation reads it.
    if (index >= 0)
        const_cast<PrefabEntry*>(prefabs.EntryAt(index))->text = text;
}

void Timed(int frame, const std::function<void()>& step)
{
    g_frame = frame;
    g_busySince = Now();
    step();
    g_busySince = 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Start(argc, argv);
    fuzz::CopyGameAssets();
    g_mainThread = pthread_self();
    g_engine = new EngineHarness();
    LoadDocuments();  // after the engine's start, which fills the registry's property lists
    std::thread(&Watch).detach();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Input input = ReadInput(std::string_view(reinterpret_cast<const char*>(data), size));
    const Document* scene = FindDocument(input.scene, input.scene);
    if (!scene)
        return 0;
    if (!g_engine || !g_engine->Ok() || !g_engine->engine().IsRunning()) {
        delete g_engine;  // the last input's scene quit the game: a fresh engine
        g_engine = new EngineHarness();
        if (!g_engine->Ok())
            return 0;
    }
    Random::Generator().seed(std::mt19937::default_seed);
    GameRand::Seed(1);

    std::map<std::string, std::vector<const Edit*>> byFile;
    for (const Edit& e : input.edits)
        byFile[e.file].push_back(&e);
    std::string sceneText = scene->text;
    for (const auto& [file, edits] : byFile) {
        if (file == input.scene) {
            sceneText = Apply(*scene, edits);
        } else if (const Document* prefab = FindDocument(input.scene, file)) {
            g_editedPrefabs[file] = prefab->text;
            PutPrefab(file, Apply(*prefab, edits));
        }
    }
    fuzz::WriteInput("Assets/Scenes/Fuzz.scn", reinterpret_cast<const uint8_t*>(sceneText.data()), sceneText.size());
    Timed(0, [] { g_engine->LoadScene("Assets\\Scenes\\Fuzz.scn"); });
    for (int frame = 1; frame <= kFrames; ++frame)
        Timed(frame, [] { g_engine->Step(); });
    for (const auto& [name, text] : g_editedPrefabs)
        PutPrefab(name, text);
    g_editedPrefabs.clear();
    return 0;
}

// Adds an edit (most of the time), gives an edit another value, or drops one; the scene stays.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    std::minstd_rand rng(seed);
    Input input = ReadInput(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!FindDocument(input.scene, input.scene)) {
        if (Scenes().empty())
            return size;
        auto it = Scenes().begin();
        std::advance(it, static_cast<long>(rng() % Scenes().size()));
        input = Input{it->first, {}};
    }
    const unsigned op = rng() % 10;
    if (input.edits.empty() || op < 6) {
        Edit e;
        if (NewEdit(input.scene, rng, e)) {
            if (input.edits.size() >= kMaxEdits)
                input.edits[rng() % input.edits.size()] = std::move(e);
            else
                input.edits.push_back(std::move(e));
        }
    } else if (op < 9) {
        Edit& e = input.edits[rng() % input.edits.size()];
        const Document* doc = FindDocument(input.scene, e.file);
        const PropertyInfo* info =
            doc && e.block < doc->blocks.size() ? FindProperty(doc->blocks[e.block].typeId, e.hash) : nullptr;
        if (info) {
            std::string value = HostileValue(*info, rng);
            if (!value.empty())
                e.value = std::move(value);
        }
    } else {
        input.edits.erase(input.edits.begin() + static_cast<long>(rng() % input.edits.size()));
    }
    const std::string out = WriteInput(input);
    if (out.size() > maxSize)
        return size;
    std::memcpy(data, out.data(), out.size());
    return out.size();
}

// Two inputs of one scene: the first one's edits, then the second one's, as many as fit.
extern "C" size_t LLVMFuzzerCustomCrossOver(const uint8_t* data1, size_t size1, const uint8_t* data2, size_t size2,
                                            uint8_t* out, size_t maxOutSize, unsigned int seed)
{
    std::minstd_rand rng(seed);
    Input a = ReadInput(std::string_view(reinterpret_cast<const char*>(data1), size1));
    const Input b = ReadInput(std::string_view(reinterpret_cast<const char*>(data2), size2));
    if (a.scene == b.scene)
        for (const Edit& e : b.edits)
            if (a.edits.size() < kMaxEdits && rng() % 2 == 0)
                a.edits.push_back(e);
    const std::string text = WriteInput(a);
    const size_t n = std::min(text.size(), maxOutSize);
    std::memcpy(out, text.data(), n);
    return n;
}
