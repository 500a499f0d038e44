#pragma once
// The colour run that Effect_Flash and Effect_SparksOnCollide play on their object's Renderer:
// five keys (NewStartColor, NewMidColor, NewEndColor, NewMidColor, NewStartColor) and four
// segments between them, each lasting at least a quarter of InterpolationTime. A segment's timer
// restarts from 0 when it steps (the excess of that update is dropped), so each later segment
// opens with one frame of exactly its from-colour; the update that ends the run writes nothing,
// so the Renderer keeps the last value, just short of NewStartColor. With an InterpolationTime of
// 0 every update steps and shows its new segment's from-colour (Mid, End, Mid; the fourth update
// ends the run). All four channels are written, alpha included.
//
// A subclass places the run's properties in its order with AddProperties(&ColourRun::RunProperties),
// takes the Renderer and fills the keys in Start (TakeRenderer), starts the run (BeginRun) and
// steps it in Update (StepRun).
#include <array>
#include <cstdint>

#include "game/Gameplay.h"

class ColourRun : public GameplayComponent {
public:
    static constexpr uint32_t kLastKey = 4;

    // NewStartColor, NewMidColor, NewEndColor, InterpolationTime.
    static void RunProperties(PropertyAdder& add);

    bool IsPlaying() const { return m_playing; }
    // The key the current segment runs to (1 to 4), 0 while idle.
    uint32_t KeyIndex() const { return m_keyIndex; }

    Color m_newStartColor{};
    Color m_newMidColor{};
    Color m_newEndColor{};
    float m_interpolationTime = 0.5f;  // the whole run, seconds

protected:
    // The own object's Renderer (none: the run's writes are skipped) and the key table.
    void TakeRenderer();
    // Playing from the first segment, its timer at 0.
    void BeginRun();
    // One update of a playing run; true in the update that ends it.
    bool StepRun(float dt);

private:
    CompHandle<Renderer> m_renderer;
    std::array<Color, kLastKey + 1> m_keys{};
    float m_segmentTimer = 0.0f;
    bool m_playing = false;
    uint32_t m_keyIndex = 0;
};
