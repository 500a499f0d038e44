// The world-bound warning: every WarnInterval seconds in which its tracker sees nothing inside, a
// warning named one of its two names; none while the ship is inside, none without a tracker.
#include "game/levels/YelkWorldBoundWarning.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelEventsFixture.h"
#include "engine/core/Random.h"
#include "game/scenarios/AreaTrackerScenario.h"

namespace {

constexpr int kSecond = static_cast<int>(1.0f / kFrameDt);  // frames

class YelkWorldBoundWarningTest : public LevelEventsFixture {
protected:
    // The frames in which a warning was heard since the last load.
    std::vector<int> Warnings() const
    {
        std::vector<int> out;
        const auto& entries = recorder.Entries();
        for (std::size_t i = m_loadedAt; i < entries.size(); ++i) {
            const auto& e = entries[i];
            if (e.id == LEVEL_EVENT_END && (e.name == "Warn A" || e.name == "Warn B"))
                out.push_back(e.frame);
        }
        return out;
    }
    void Load(const std::string& text)
    {
        m_loadedAt = recorder.Entries().size();
        LevelEventsFixture::Load(text);
    }
    std::size_t m_loadedAt = 0;
    // A bound of radius 20 round the origin on layer 8, and a hull (layer 1) at x.
    void LoadBound(float hullX, const std::string& warning = "")
    {
        Load("object \"GameManager\"\n"
             "    component GameManager\n"
             "object \"Bound\"\n"
             "    component Collision3D\n"
             "        Type = 0\n"
             "        Dimensions = 20 20 20\n"
             "        MaskLayer = 8\n"
             "    component AreaTrackerScenario\n"
             "        IsTriggered = 1\n"
             "        MaskId = 1\n"
             "    component YelkWorldBoundWarning\n"
             "        WarnEventIdOne = \"Warn A\"\n"
             "        WarnEventIdTwo = \"Warn B\"\n" +
             warning +
             "object \"Hull\"\n"
             "    position " + std::to_string(hullX) + " 0 0\n"
             "    component Collision3D\n"
             "        Type = 1\n"
             "        Dimensions = 3 1 11\n"
             "        MaskLayer = 1\n");
    }
};

TEST_F(YelkWorldBoundWarningTest, WarnsEveryTenSecondsOutsideAndNeverInside)
{
    LoadBound(100.0f);
    Random::Generator().seed(5);
    RunTo(31 * kSecond);
    // Counted to 10 s in frame 639 (the 640th update), heard kEventDelay frames later.
    const int first = 10 * kSecond - 1 + kEventDelay;
    EXPECT_EQ(Warnings(), (std::vector<int>{first, first + 10 * kSecond, first + 20 * kSecond}));

    LoadBound(0.0f);
    RunTo(31 * kSecond);
    EXPECT_TRUE(Warnings().empty()) << "the hull is inside";
}

TEST_F(YelkWorldBoundWarningTest, BothNamesComeUpAtRandom)
{
    LoadBound(100.0f, "        WarnInterval = 0.25\n");
    Random::Generator().seed(11);
    RunTo(40 * kSecond / 4);
    int a = 0, b = 0;
    for (const auto& e : recorder.Entries()) {
        a += e.name == "Warn A";
        b += e.name == "Warn B";
    }
    EXPECT_EQ(a + b, static_cast<int>(Warnings().size()));
    EXPECT_GT(a, 5);
    EXPECT_GT(b, 5);
}

TEST_F(YelkWorldBoundWarningTest, AFullTimerWarnsAsSoonAsTheShipLeaves)
{
    LoadBound(0.0f);
    RunTo(15 * kSecond);
    EXPECT_TRUE(Warnings().empty());
    Find("Hull")->GetTransform()->SetPosition({100.0f, 0.0f, 0.0f});
    const int left = Frame();
    RunTo(left + 10);
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_LE(Warnings()[0], left + 3 + kEventDelay) << "as soon as the tracker has seen it gone";
}

TEST_F(YelkWorldBoundWarningTest, ATimerAboveItsIntervalOrNoTrackerNeverWarns)
{
    LoadBound(100.0f, "        WarnTimer = 12\n");
    RunTo(25 * kSecond);
    EXPECT_TRUE(Warnings().empty());

    Load(R"(
object "Bound"
    component YelkWorldBoundWarning
        WarnInterval = 0.5
        WarnEventIdOne = "Warn A"
        WarnEventIdTwo = "Warn B"
)");
    RunTo(5 * kSecond);
    EXPECT_TRUE(Warnings().empty());
}

}  // namespace
