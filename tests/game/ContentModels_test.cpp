// The models and textures under content/: every model loads through the game's own reader (the
// OBJ reader, the FBX import) without a line on stderr and holds the parts, in order and with the
// triangles, that Models.txt lists for it; each stays within its class's triangle budget; every
// part a scene or prefab source draws is in its model; and no texture on a model, the sea or the
// sky is larger than 1024 x 1024.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/graphics/models/FbxModel.h"
#include "engine/graphics/models/Model.h"
#include "engine/graphics/models/ModelCache.h"

namespace {

namespace fs = std::filesystem;

// Checks the content sources against the files they name. One path runs from ReadManifest and
// ModelFiles through Load to Budget, a second takes the pairs of DrawnParts to FindPart on the
// loaded models, and a third takes the names of WorldTextures to ImageSize. The helpers return
// their results by value and each test gathers its own input, so the tests can run in any order.
// Scenes and prefabs are scanned here as plain text, line by line, without the engine's own scene
// loader.
const fs::path kAssets = fs::path(TW_SOURCE_DIR) / "content" / "Assets";

// The kind selects the limit in Budget. The parts stay in a vector rather than a map because their
// order is compared too, and a repeated name must stay visible.
struct Listed {
    std::string kind;
    std::vector<std::pair<std::string, size_t>> parts;  // name, triangles
};

// Models.txt: "File class part:triangles ...", '#' lines are comments.
std::map<std::string, Listed> ReadManifest(std::string& error)
{
    std::map<std::string, Listed> out;
    std::ifstream in(kAssets / "Models" / "Models.txt");
    // With no file the loop below ends at once and an empty map is returned, so callers must look
    // at error before they use the result.
    if (!in)
        error = "Models.txt is missing";
    std::string line;
    while (std::getline(in, line)) {
        // A '#' counts as a comment mark only in the first column.
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string file, token;
        Listed listed;
        words >> file >> listed.kind;
        while (words >> token) {
            // The last colon splits the token, so a part name may hold colons itself: "a:b:120"
            // gives "a:b" with 120 triangles. It can't hold spaces, since the stream splits on
            // them.
            const size_t colon = token.rfind(':');
            if (colon == std::string::npos) {
                error = "malformed part \"" + token + "\" of " + file;
                continue;
            }
            listed.parts.emplace_back(token.substr(0, colon), std::stoul(token.substr(colon + 1)));
        }
        // When two lines name the same file, the later one replaces the earlier.
        out[file] = listed;
    }
    return out;
}

std::vector<std::string> ModelFiles()
{
    std::vector<std::string> out;
    // Looks at the top folder only, and the extensions match in lower case only. Directory order
    // is unspecified, hence the sort before returning.
    for (const auto& entry : fs::directory_iterator(kAssets / "Models")) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".obj" || ext == ".fbx" || ext == ".zev"))
            out.push_back(entry.path().filename().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Takes the indices as a triangle list, three to a triangle; 36 indices give 12.
size_t Triangles(const MeshPart& part) { return part.indices.size() / 3; }

// The model as the game reads it, and what the readers wrote on stderr meanwhile.
bool Load(const std::string& file, Model& model, std::string& log)
{
    // Set on every call, so Load works whichever test runs first. The stderr capture below must be
    // closed before the next call, because the test library allows one capture at a time.
    ModelCache::SetFbxImporter(&LoadFbxModel);
    ModelCache cache((kAssets / "Models").string() + "/");
    model.name = file;
    testing::internal::CaptureStderr();
    const bool ok = cache.LoadModelFile(file, model);
    log = testing::internal::GetCapturedStderr();
    return ok;
}

// An unknown class gets 0, which the caller reports as an error of its own. SIZE_MAX leaves
// "builtin" without a practical limit.
size_t Budget(const std::string& kind)
{
    static const std::map<std::string, size_t> budgets{
        {"ship", 8000}, {"enemy", 3000}, {"scenery", 3000}, {"prop", 800}, {"builtin", SIZE_MAX}};
    const auto it = budgets.find(kind);
    return it == budgets.end() ? 0 : it->second;
}

TEST(ContentModels, EveryModelLoadsAsListedAndWithinItsBudget)
{
    std::string error;
    const std::map<std::string, Listed> manifest = ReadManifest(error);
    ASSERT_EQ(error, "");
    const std::vector<std::string> files = ModelFiles();
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const auto listed = manifest.find(file);
        // An unlisted file ends the whole test here, as there is nothing to compare it with. The
        // EXPECT checks below let the loop go on to the other files.
        ASSERT_NE(listed, manifest.end()) << file << " is not in Models.txt (give it a line: build/tools/modelinfo prints its parts)";
        Model model;
        std::string log;
        EXPECT_TRUE(Load(file, model, log));
        EXPECT_EQ(log, "");
        std::vector<std::pair<std::string, size_t>> parts;
        size_t total = 0;
        for (const MeshPart& part : model.parts) {
            parts.emplace_back(part.name, Triangles(part));
            total += Triangles(part);
        }
        // Compares names, counts and order together, so two swapped parts fail even when the total
        // is right.
        EXPECT_EQ(parts, listed->second.parts);
        EXPECT_GT(Budget(listed->second.kind), 0u) << "unknown class " << listed->second.kind;
        EXPECT_LE(total, Budget(listed->second.kind)) << "over the " << listed->second.kind << " budget";
    }
    // The loop above goes from disk to manifest; this one goes back, and catches lines left behind
    // by a deleted or renamed model.
    for (const auto& [file, listed] : manifest)
        EXPECT_TRUE(fs::exists(kAssets / "Models" / file)) << "Models.txt lists a missing " << file;
}

// The (MeshPath, MeshName) pairs of the Renderers in the scene and prefab sources.
std::set<std::pair<std::string, std::string>> DrawnParts()
{
    std::set<std::pair<std::string, std::string>> out;
    for (const char* folder : {"Scenes", "Prefabs"})
        for (const auto& entry : fs::directory_iterator(kAssets / folder)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".txt")
                continue;
            std::ifstream in(entry.path());
            std::string line, path;
            while (std::getline(in, line)) {
                const size_t start = line.find_first_not_of(' ');
                if (start == std::string::npos)
                    continue;
                const std::string text = line.substr(start);
                // Clearing the path at each new component or object keeps a MeshName from pairing
                // with the MeshPath of an earlier one. MeshPath must therefore stand above
                // MeshName in its component.
                if (text.rfind("component ", 0) == 0 || text.rfind("object ", 0) == 0)
                    path.clear();
                else if (text.rfind("MeshPath = ", 0) == 0)
                    path = text.substr(11);
                else if (text.rfind("MeshName = ", 0) == 0 && !path.empty())
                    out.insert({path, text.substr(11)});
            }
        }
    return out;
}

TEST(ContentModels, EveryPartTheContentDrawsIsInItsModel)
{
    const auto drawn = DrawnParts();
    ASSERT_FALSE(drawn.empty());
    std::map<std::string, Model> models;
    for (const auto& [file, part] : drawn) {
        auto it = models.find(file);
        // Each model is read once, however many parts are drawn from it. A failed load also stays
        // in the map and isn't tried again.
        if (it == models.end()) {
            std::string log;
            it = models.emplace(file, Model{}).first;
            EXPECT_TRUE(Load(file, it->second, log)) << file;
        }
        EXPECT_NE(it->second.FindPart(part), nullptr) << file << " has no part " << part;
    }
}

// Joins n bytes, at most 4, into a number. Bytes 00 00 04 00 read big-endian and 00 04 00 00 read
// little-endian both give 1024. The cast to uint8_t stops a char of 0x80 or more from being
// sign-extended into the upper bits. The caller makes sure that at + n lies within b.
uint32_t Bytes(const std::string& b, size_t at, int n, bool bigEndian)
{
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
        const uint32_t byte = static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
        v |= bigEndian ? byte << (8 * (n - 1 - i)) : byte << (8 * i);
    }
    return v;
}

// The width and height a texture file's header gives (PNG, TGA or DDS); false for another kind.
bool ImageSize(const fs::path& file, uint32_t& width, uint32_t& height)
{
    std::ifstream in(file, std::ios::binary);
    std::string head(32, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // The furthest field used, the PNG height, ends at byte 23, so 24 bytes are enough. A shorter
    // file leaves width and height untouched.
    if (in.gcount() < 24)
        return false;
    const std::string ext = file.extension().string();
    if (ext == ".png" && head.compare(1, 3, "PNG") == 0) {
        width = Bytes(head, 16, 4, true);
        height = Bytes(head, 20, 4, true);
        return true;
    }
    // TGA has no signature at its start, so the extension alone decides.
    if (ext == ".tga") {
        width = Bytes(head, 12, 2, false);
        height = Bytes(head, 14, 2, false);
        return true;
    }
    // DDS stores the height before the width, the reverse of the other two.
    if (ext == ".dds" && head.compare(0, 4, "DDS ") == 0) {
        height = Bytes(head, 12, 4, false);
        width = Bytes(head, 16, 4, false);
        return true;
    }
    return false;
}

// The textures the world draws: those a Renderer puts on a model (Texture1, Texture2, ... in a
// component with a MeshPath) and the sea's and sky's. The menus' full-screen pictures are laid out
// for the screen and are not held to the models' budget.
std::set<std::string> WorldTextures()
{
    static const std::vector<std::string> kWorldKeys{"DiffuseTexture", "SkymapTexture",
        "SkyLightTexture", "NormTexture_", "FoamTexture_"};
    std::set<std::string> out;
    for (const char* folder : {"Scenes", "Prefabs"})
        for (const auto& entry : fs::directory_iterator(kAssets / folder)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".txt")
                continue;
            std::ifstream in(entry.path());
            std::string line;
            bool drawsModel = false;
            std::vector<std::string> block;  // the current component's textures
            // Textures wait in block until the component ends, because its MeshPath may come after
            // them. Without a MeshPath they are dropped.
            const auto endBlock = [&] {
                if (drawsModel)
                    out.insert(block.begin(), block.end());
                block.clear();
                drawsModel = false;
            };
            while (std::getline(in, line)) {
                const size_t start = line.find_first_not_of(' ');
                if (start == std::string::npos)
                    continue;
                const std::string text = line.substr(start);
                if (text.rfind("component ", 0) == 0 || text.rfind("object ", 0) == 0) {
                    endBlock();
                    continue;
                }
                const size_t eq = text.find(" = ");
                if (eq == std::string::npos)
                    continue;
                const std::string key = text.substr(0, eq);
                std::string value = text.substr(eq + 3);
                // An empty quoted value becomes an empty string here and is skipped below.
                value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
                // A texture key needs a digit right after "Texture": "Texture1" counts,
                // "TextureScale" doesn't. The kWorldKeys match by prefix and go straight into the
                // result, with or without a MeshPath.
                if (key == "MeshPath")
                    drawsModel = true;
                else if (value.empty())
                    continue;
                else if (key.rfind("Texture", 0) == 0 && key.size() > 7 && std::isdigit(static_cast<unsigned char>(key[7])))
                    block.push_back(value);
                else if (std::any_of(kWorldKeys.begin(), kWorldKeys.end(),
                             [&](const std::string& k) { return key.rfind(k, 0) == 0; }))
                    out.insert(value);
            }
            // The last component has no header after it to close it, so the end of the file does.
            endBlock();
        }
    return out;
}

TEST(ContentModels, NoTextureTheWorldDrawsIsLargerThan1024Square)
{
    const std::set<std::string> textures = WorldTextures();
    // These two known names guard against a scan that finds nothing, which would let the loop
    // below pass without checking a texture.
    ASSERT_TRUE(textures.count("Palette.png"));
    ASSERT_TRUE(textures.count("WaterFoam.tga"));
    for (const std::string& name : textures) {
        const fs::path file = kAssets / "Textures" / name;
        uint32_t w = 0, h = 0;
        // Names with no file in this folder, and headers ImageSize can't read, are passed over;
        // the limit applies to each side separately.
        if (!fs::exists(file) || !ImageSize(file, w, h))
            continue;
        EXPECT_LE(w, 1024u) << name;
        EXPECT_LE(h, 1024u) << name;
    }
}

}  // namespace
