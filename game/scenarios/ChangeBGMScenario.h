#pragma once
// Changes the level's music, which plays on the Audio of the object "Level_BGM" (a stream, so its
// main channel plays in the "BGM" group): on its trigger (or at Start when armed in the scene) the
// step fades that Audio's volume out at FadeSpeed a second from where it stands, then stops its
// two channels, gives it the clip NextBGMName, sets its volume to OrigVol (kept within 0 to 1),
// plays it and publishes its end. When NextBGMName is the clip already there it ends at once and
// leaves the music alone. Only the music's own channels are touched: the groups, and every other
// sound, play on as they were.
//
// A Repeatable step keeps listening: every matching trigger changes the music again (one during a
// fade starts the fade again from the volume reached), and after each change it waits for the
// next. Any other step clears its Active flag at its end. A FadeSpeed of 0 or less switches at
// the first update; without a "Level_BGM" Audio (one line on stderr) the step ends at once.
#include <string>

#include "game/scenarios/ScenarioStep.h"

class ChangeBGMScenario : public GameComponent<ChangeBGMScenario, "ChangeBGMScenario", ScenarioStep> {
public:
    static constexpr const char* kMusicObject = "Level_BGM";

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    bool IsFading() const { return m_fading; }

    std::string m_nextBGMName;
    float m_fadeSpeed = 0.2f;
    float m_origVol = 0.5f;

protected:
    ScenarioPolicy Policy() const override { return {.repeat = ScenarioPolicy::Repeat::WhenFlagged}; }
    void StartArmed() override { BeginChange(); }
    void OnTriggered() override;

private:
    void BeginChange();
    void Switch(Audio& music);
    void Finish();
    static void SetChannelVolumes(Audio& music, float volume);

    CompHandle<Audio> m_music;
    bool m_fading = false;
    float m_fadeVolume = 0.0f;
};
