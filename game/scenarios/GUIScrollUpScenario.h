#pragma once
// Rolls the end credits: on a LEVEL_EVENT_END named TriggeringId (LEVEL_START never starts it, so
// with an empty TriggeringId it never rolls) it moves six GUI images up the screen together at
// ScrollSpeed pixels a second: the object "FadeInLogo", and "Credits1" to "Credits5" found depth
// first below the object "CreditsGUIImgs" (itself included). In the update in which "Credits5"
// reaches its resting line (its pixel offset's y at half its pixel-offset scale's y) it is put
// exactly there, the roll stops and the step publishes LEVEL_EVENT_END named EventDispatchId,
// once. It publishes nothing when it starts, and its Active flag stays set.
//
// Pixels here are design pixels (engine/gui/GUIScreen.h): at Start the step scales the six
// images' pixel offsets by the screen's size over 1280 x 720, and scales its speed the same way,
// so the roll looks and lasts the same at every screen size (at 1280 x 720 nothing changes).
// A missing image is skipped (one line on stderr); without "Credits5" the roll never ends.
#include <array>
#include <string>

#include "game/scenarios/ScenarioStep.h"

class GUIImageComp;

class GUIScrollUpScenario : public GameComponent<GUIScrollUpScenario, "GUIScrollUpScenario", ScenarioStep> {
public:
    static constexpr int kImageCount = 6;
    static constexpr const char* kImageNames[kImageCount] = {"FadeInLogo", "Credits1", "Credits2",
                                                             "Credits3",   "Credits4", "Credits5"};
    static constexpr const char* kCreditsRoot = "CreditsGUIImgs";

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    bool IsScrolling() const { return m_scrolling; }
    GUIImageComp* Image(int i) const { return m_images[static_cast<size_t>(i)].Get(); }

    const char* GetTriggeringId() const { return GetScenarioTriggerId(); }
    void SetTriggeringId(const char* id) { SetScenarioTriggerId(id); }

    float m_scrollSpeed = 0.2f;
    std::string m_eventDispatchId;

protected:
    ScenarioPolicy Policy() const override { return {.announcesStart = false, .hearsLevelStart = false}; }
    void OnTriggered() override { m_scrolling = true; }
    // Armed in the scene it would never roll: the roll starts only on its trigger.
    void StartArmed() override {}

private:
    std::array<CompHandle<GUIImageComp>, kImageCount> m_images;
    bool m_scrolling = false;
};
