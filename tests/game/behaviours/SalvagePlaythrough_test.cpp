// A headless run of the shipped Salvage scene with the keyboard player as the crew: at the
// cannons they sink the two gunboats (each placed by its mooring, smoking when low, patched back
// up between volleys), then at the helm they row up the channel, picking up the barge's crates,
// ramming the wrecks and sailing through the salvage they leave, brushing both switch levers
// (which light the lanterns and swing the boom away) and reaching the harbour. The sea fields
// keep their rocks and buoys round the camera all the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../menus/MenuInput.h"
#include "../ship/ShipScene.h"
#include "engine/core/AppShell.h"
#include "game/behaviours/HealthController.h"
#include "game/behaviours/ObjectBoxRepeater.h"
#include "game/behaviours/PrefabInstantiatorInterval.h"
#include "game/menus/GamePause.h"

namespace {

using namespace shipkeys;

class SalvagePlaythroughTest : public ShipScene {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Ok());
        ExpectQuietStderr();
        harness.LoadScene("Assets\\Scenes\\Salvage.scn");
        ASSERT_TRUE(level.ListenLevel());
        Step();
        ship = Find("PlayerShip");
        ASSERT_NE(ship, nullptr);
    }
    // The won level's prompt pauses the game.
    void TearDown() override
    {
        ShipScene::TearDown();
        ResetAppShellForTests();
        game_pause::ReleaseAll();
    }
    // Steps once and notes every object of the kinds the scene makes as it appears.
    void StepAndWatch()
    {
        Step();
        for (const char* name : {"FloatingCrate", "SalvageBarrel", "CrewWisp", "BigExplosion"})
            for (GameObject* o : All(name))
                if (seen[name].insert({o->m_index, o->m_generation}).second && std::string(name) == "CrewWisp")
                    wispColours.insert(ColourText(o->GetRenderer()->GetColor()));
        for (GameObject* boat : All("Gunboat")) {
            const auto* controller = boat->GetComponent<HealthController>();
            const ParticleSystem* smoke = controller ? controller->LowHealthParticles() : nullptr;
            smoked = smoked || (smoke && smoke->IsActive());
            const auto* bar = ComponentOfBelow<GenericProgressBar>(boat, "UIHealthBar");
            lowestBar = std::min(lowestBar, bar ? bar->progress : 1.0f);
        }
    }
    template <class T>
    static T* ComponentOfBelow(GameObject* root, const char* name)
    {
        GameObject* o = GameplayComponent::FindBelow(root, name);
        return o ? o->GetComponent<T>() : nullptr;
    }
    static std::string ColourText(const Color& c)
    {
        return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + " " +
               std::to_string(c.a);
    }
    int Seen(const char* name) { return static_cast<int>(seen[name].size()); }
    // The level-event names heard, in order, leaving out the ship's own chatter.
    std::vector<std::string> LevelNames() const
    {
        std::vector<std::string> out;
        for (const auto& e : level.Entries())
            if (e.where == "level" && e.hasName && e.name.rfind("Cannon", 0) != 0 && e.name.rfind("Ship", 0) != 0)
                out.push_back(e.name);
        return out;
    }
    int Heard(const std::string& name) const
    {
        const std::vector<std::string> names = LevelNames();
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }

    EventRecorder level{harness};
    GameObject* ship = nullptr;
    std::map<std::string, std::set<std::pair<int32_t, int32_t>>> seen;  // index, generation
    std::set<std::string> wispColours;
    bool smoked = false;
    float lowestBar = 1.0f;
};

TEST_F(SalvagePlaythroughTest, TheCrewSinksTheGunboatsAndSailsTheSalvageHome)
{
    EXPECT_EQ(Count("Gunboat"), 2) << "one from each mooring at start";
    EXPECT_EQ(Count("Wreck"), 2);
    EXPECT_EQ(Count("FieldBuoy"), 12) << "six for each field, beside its six rocks";
    EXPECT_EQ(Get<ObjectBoxRepeater>("Port Field")->TrackedCount(), 12u);
    Step(kEventDelay + 1);
    EXPECT_EQ(Count("Smoke Column"), 2) << "each gunboat's smoke, made as it starts";
    for (GameObject* smoke : All("Smoke Column"))
        EXPECT_FALSE(smoke->GetParticleSystem()->IsActive()) << "not running at full health";

    // At the cannons: volleys until both gunboats are gone.
    Walk(kA);
    for (int volley = 0; volley < 24 && Count("Gunboat") > 0; ++volley) {
        Press(kSpace);
        for (int i = 0; i < 12; ++i)
            StepAndWatch();
    }
    ASSERT_EQ(Count("Gunboat"), 0) << "both sunk";
    EXPECT_TRUE(smoked) << "a gunboat smoked once low";
    EXPECT_LE(lowestBar, 0.4f) << "its bar showed it";
    EXPECT_EQ(Seen("BigExplosion"), 2) << "one blast each";
    EXPECT_GE(Heard("Gunboat patched"), 1) << "patched between volleys";

    // At the helm: row up the channel to the harbour.
    Walk(kD);
    harness.input().Key(kUp, true);
    for (int i = 0; i < 40 * kStepsPerSecond && !Heard("Harbour reached"); ++i)
        StepAndWatch();
    harness.input().Key(kUp, false);
    for (int i = 0; i < 2 * kStepsPerSecond && !menutest::Shown("UI_WonLvlText"); ++i)
        Step();
    EXPECT_TRUE(menutest::Shown("UI_WonLvlText")) << "the level is won";

    // The barge's four drops of three.
    auto* hook = Get<PrefabInstantiatorInterval>("Crane Hook");
    ASSERT_NE(hook, nullptr);
    EXPECT_EQ(hook->CyclesStarted(), 4u);
    EXPECT_FALSE(hook->IsSpawning());
    EXPECT_EQ(Seen("FloatingCrate"), 12);
    EXPECT_GE(Heard("Crate salvaged"), 3);
    // The wrecks rammed: three barrels each, some of them sailed through.
    EXPECT_EQ(Count("Wreck"), 0);
    EXPECT_EQ(Seen("SalvageBarrel"), 6);
    EXPECT_GE(Heard("Salvage picked up"), 1);
    // The beacon's glows, all in player 1's red.
    EXPECT_GE(Seen("CrewWisp"), 5);
    EXPECT_EQ(wispColours, (std::set<std::string>{ColourText({1, 0, 0, 0.1f})}));
    // Both levers thrown: the lanterns lit, the boom swung away.
    EXPECT_EQ(Count("LampSwitchThrown"), 1);
    EXPECT_EQ(Count("BoomSwitchThrown"), 1);
    for (const char* lantern : {"Lantern Port 1", "Lantern Starboard 2"}) {
        EXPECT_TRUE(Get<Renderer>(lantern)->IsActive()) << lantern;
        EXPECT_TRUE(Get<Light>(lantern)->IsActive()) << lantern;
    }
    EXPECT_FALSE(Get<Collision3D>("Harbour Boom")->IsActive());
    EXPECT_FALSE(Get<Renderer>("Boom Float 3")->IsActive());

    // The sea fields came along: every rock is within its field's box round the camera, and the
    // ones left behind at the start lie far up the channel now.
    const CameraView& view = harness.engine().Cameras().View();
    for (const auto& [prefix, side] : {std::pair{"Port Rock ", -45.0f}, std::pair{"Starboard Rock ", 45.0f}}) {
        const Vector3 c = view.position + view.right * side + view.forward * 60.0f;
        for (int n = 1; n <= 6; ++n) {
            const std::string name = prefix + std::to_string(n);
            const Vector3 p = Find(name.c_str())->GetTransform()->GetPosition();
            EXPECT_LE(std::fabs(p.x - c.x), 25.0f + 3.0f) << name;
            EXPECT_LE(std::fabs(p.z - c.z), 100.0f + 3.0f) << name;
            EXPECT_GT(p.z, 150.0f) << name;
        }
    }

    // The run's story, in order.
    const std::vector<std::string> names = LevelNames();
    const std::vector<std::string> story = {"Gunboat sunk", "Gunboat sunk", "Gunboats sunk", "Harbour reached",
                                            "win"};
    std::vector<std::string> told;
    for (const std::string& n : names)
        if (std::find(story.begin(), story.end(), n) != story.end())
            told.push_back(n);
    EXPECT_EQ(told, story);
    // The win is raised as the harbour is heard, during the dispatch: it is heard a frame later.
    EXPECT_EQ(level.FrameOf("level", LEVEL_END, "win"), level.FrameOf("level", LEVEL_EVENT_END, "Harbour reached") + 1);
}

}  // namespace
