// What scene and prefab files see of every gameplay class (PublishedDefaultsTable): a fresh
// component of the registered type is registered under its name, publishes the base's Active and
// Pausable first and then its own properties in the table's order, each with its default text;
// and the table holds every class that game/ registers, once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "engine/core/HashName.h"
#include "engine/core/PrefabMgr.h"
#include "game/GameFixture.h"
#include "game/PublishedDefaultsTable.h"

namespace {

class PublishedDefaultsTest : public GameFixture {};

// Each row on an object of its own in one running level, as the rows of a scene would be.
TEST_F(PublishedDefaultsTest, EveryClassPublishesItsPropertiesInOrderWithTheirDefaults)
{
    for (const PublishedClass& row : PublishedDefaultsTable()) {
        SCOPED_TRACE(row.type);
        // A default that names a prefab is written once the prefab is registered, as it is in a
        // level that uses the class.
        for (const auto& [name, text] : row.defaults)
            if (text.ends_with(".pf"))
                EXPECT_TRUE(PrefabMgr::Instance().Preload(text)) << name << " = " << text;

        GameObject* object = GetSceneMgr()->CreateObject(row.type);
        ASSERT_NE(object, nullptr);
        Component* c = object->AddComponent(HashName(row.type));
        if (!c) {
            ADD_FAILURE() << "no class registered as " << row.type;
            continue;
        }
        EXPECT_STREQ(c->TypeName(), row.type);
        if (c->PropertyCount() < 2) {
            ADD_FAILURE() << row.type << " publishes " << c->PropertyCount() << " properties";
            continue;
        }
        EXPECT_EQ(std::string(c->PropertyName(0)) + " " + c->PropertyName(1), "Active Pausable");
        std::stringstream scratch;
        PublishedDefaults published;
        for (int i = 2; i < c->PropertyCount(); ++i) {
            std::string text;
            c->WriteProperty(i, text, scratch);
            published.emplace_back(c->PropertyName(i), text);
        }
        EXPECT_EQ(published, row.defaults);
    }
}

// The classes game/'s sources register (a TW_REGISTER_COMPONENT line of their own), by name, with
// the file that registers each.
std::map<std::string, std::string> ClassesRegisteredInGame()
{
    namespace fs = std::filesystem;
    const std::regex registration(R"(^TW_REGISTER_COMPONENT\((\w+)\);)", std::regex::multiline);
    std::map<std::string, std::string> classes;
    const fs::path root = fs::path(TW_SOURCE_DIR) / "game";
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".cpp")
            continue;
        std::ifstream in(entry.path());
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        for (std::sregex_iterator m(text.begin(), text.end(), registration), end; m != end; ++m)
            classes.emplace((*m)[1].str(), fs::relative(entry.path(), root).string());
    }
    return classes;
}

TEST(PublishedDefaultsTable, HoldsEveryClassGameRegistersOnce)
{
    const std::map<std::string, std::string> registered = ClassesRegisteredInGame();
    ASSERT_FALSE(registered.empty()) << "no registrations found under " << TW_SOURCE_DIR << "/game";
    std::set<std::string> rows;
    for (const PublishedClass& row : PublishedDefaultsTable()) {
        EXPECT_TRUE(rows.insert(row.type).second) << row.type << " has two rows";
        EXPECT_TRUE(registered.count(row.type)) << row.type << " has a row but game/ registers no such class";
    }
    for (const auto& [type, file] : registered)
        EXPECT_TRUE(rows.count(type)) << type << " (game/" << file << ") has no row in PublishedDefaultsTable.cpp";
}

}  // namespace
