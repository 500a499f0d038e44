#pragma once
// A GUI element showing a texture, or one cell of a sprite sheet that can animate by time.
//
// Sheet cells: frame 0 is the leftmost cell of the bottom row (texture v grows downwards);
// frames run left to right, then one row up. Loop modes: 0 play once, 1 loop, 2 paused,
// 3 finished (a play-once animation that showed its last frame), 4 not started; frames advance by
// time only in modes 0 and 1.
#include <cstdint>
#include <string>

#include "engine/gui/GUIBase.h"

enum GUILoopMode : int32_t {
    kGUIPlayOnce = 0,
    kGUILoop = 1,
    kGUIPaused = 2,
    kGUIFinished = 3,
    kGUINotStarted = 4,
};

class GUIImage : public GUIDisplayElem {
public:
    static constexpr float kRunTimeLimit = 9000.0f;

    // The matrix when dirty, then the animation.
    void Update(float dt) override;
    // The current cell of the texture over the quad.
    void Draw() override;
    // Inclusive rectangle of half the scale around the position, in screen ratios.
    bool ContainsPoint(const Vector2& point) const override;

    // Stores the name and, when it is not empty, loads the texture (textureId unchanged when it
    // cannot be loaded).
    void SetTexture(const std::string& name);
    // Turns the animation on over a sheet of columns x rows cells with at most that many frames,
    // and shows frame 0. The loop mode is kept.
    void SetAnimation(int32_t frames, int32_t columns, int32_t rows);
    void NextFrame();
    // Back to frame 0.
    void Rewind();

    // The frame number of the current cell.
    int64_t CurrentFrame() const { return (static_cast<int64_t>(rows) - 1 - row) * columns + column; }

    std::string textureName;
    uint8_t animPlaying = 0;
    int32_t loopMode = kGUINotStarted;
    int32_t frameCount = 1;
    int32_t columns = 1;
    int32_t rows = 1;
    int32_t column = 0;
    int32_t row = 0;
    float frameInterval = 0.5f;
    float frameTimer = 0.0f;
    float runTime = 0.0f;
    float cellWidth = 1.0f;
    float cellHeight = 1.0f;
};
