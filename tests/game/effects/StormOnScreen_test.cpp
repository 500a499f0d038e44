// The shipped Storm scene drawn as a player sees it from the ship's camera: a lightning strike
// lights the cloud deck across the top of the view and pales the sea, and the lens flare's last
// image shows at the centre of the screen while the camera faces the low sun. TW_KEEP_FRAME=1 keeps the
// frames as files for a look.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/core/SceneMgr.h"
#include "game/GameTest.h"
#include "engine/gui/GUIImageComp.h"
#include "game/effects/Effect_Lightning.h"
#include "game/effects/LensFlare.h"
#include "support/EngineOnScreen.h"

namespace {

class StormOnScreenTest : public onscreen::EngineOnScreenTest {
protected:
    void Keep(const std::vector<uint8_t>& rgba, const char* name, bool failed)
    {
        if (failed || std::getenv("TW_KEEP_FRAME"))
            std::printf("storm frame: %s\n", onscreen::WriteFramePpm(rgba, "tw-storm", name).c_str());
    }
    // The mean brightness (r + g + b) of a box of the frame, in fractions of the frame.
    static int Brightness(const std::vector<uint8_t>& rgba, float x0, float y0, float x1, float y1)
    {
        long sum = 0;
        int n = 0;
        for (int y = static_cast<int>(y0 * onscreen::kHeight); y < static_cast<int>(y1 * onscreen::kHeight); ++y)
            for (int x = static_cast<int>(x0 * onscreen::kWidth); x < static_cast<int>(x1 * onscreen::kWidth); ++x) {
                const onscreen::Rgb8 p = FramePixel(rgba, x, y);
                sum += p[0] + p[1] + p[2];
                ++n;
            }
        return n > 0 ? static_cast<int>(sum / n) : 0;
    }
    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i)
            harness().Step(1, EngineHarness::kGameDt);
    }
};

TEST_F(StormOnScreenTest, LightningLightsTheSkyAndTheSeaAndTheFlareShows)
{
    harness().Step(1, EngineHarness::kGameDt);
    harness().LoadScene("Assets\\Scenes\\Storm.scn");
    auto* lightning = ComponentOf<Effect_Lightning>("Lightning");
    ASSERT_NE(lightning, nullptr);
    // Drawing every frame is slow: the first strike comes after a second here.
    lightning->m_minWait = 1.0f;
    lightning->m_maxWait = 1.0f;
    Run(30);
    ASSERT_FALSE(lightning->IsLit());
    std::vector<uint8_t> before;
    ASSERT_TRUE(ReadFrame(before));
    for (int i = 0; i < 60 && !lightning->IsLit(); ++i)
        Run(1);
    ASSERT_TRUE(lightning->IsLit());
    Run(1);  // the lit light and water reach the frame drawn after the strike's update
    std::vector<uint8_t> lit;
    ASSERT_TRUE(ReadFrame(lit));

    // The cloud deck across the top right of the view (the sun's gap is at the top left), and the
    // sea to the right of the ship.
    const int skyBefore = Brightness(before, 0.6f, 0.01f, 0.95f, 0.05f);
    const int skyLit = Brightness(lit, 0.6f, 0.01f, 0.95f, 0.05f);
    const int seaBefore = Brightness(before, 0.7f, 0.45f, 0.95f, 0.7f);
    const int seaLit = Brightness(lit, 0.7f, 0.45f, 0.95f, 0.7f);
    EXPECT_GT(skyLit, skyBefore + 60) << "the cloud deck lights up";
    EXPECT_GT(seaLit, seaBefore + 60) << "the sea turns pale";

    Keep(before, "before", HasFailure());
    Keep(lit, "lit", HasFailure());

    // The flare's third image, a pale hexagon, lies at the centre of the screen over the deck:
    // with the flare taken away the centre is darker.
    Run(30);
    ASSERT_FALSE(lightning->IsLit());
    std::vector<uint8_t> flare;
    ASSERT_TRUE(ReadFrame(flare));
    ComponentOf<LensFlare>("LensFlare")->SetActive(false);
    for (const char* image : {"LensFlareGUI1", "LensFlareGUI2", "LensFlareGUI3"})
        ComponentOf<GUIImageComp>(image)->SetColor({1.0f, 1.0f, 1.0f, 0.0f});
    Run(1);
    std::vector<uint8_t> plain;
    ASSERT_TRUE(ReadFrame(plain));
    const int withFlare = Brightness(flare, 0.485f, 0.48f, 0.515f, 0.52f);
    const int without = Brightness(plain, 0.485f, 0.48f, 0.515f, 0.52f);
    EXPECT_GT(withFlare, without + 30) << "the hexagon at the centre";
    Keep(flare, "flare", HasFailure());
}

}  // namespace
