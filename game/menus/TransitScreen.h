#pragma once
// The base of the transit screens (PelkoTransitScreen, FadingTransitScreen), which hide the scene
// while one scene is left and another arrives: the completion action their users set, and the
// progress of a timed phase.
#include <algorithm>
#include <functional>

#include "game/Gameplay.h"

class TransitScreen : public GameplayComponent {
public:
    // Run at the end of each transition; it stays set after it ran.
    std::function<void()> onComplete;

protected:
    // Runs the completion action, if one is set. It may set a new action or start another
    // transition: the action is moved out while it runs (so the closure stays alive while it
    // replaces itself, and running it copies nothing), and put back unless it set a new one.
    void RunCompletion()
    {
        if (!onComplete)
            return;
        std::function<void()> action = std::move(onComplete);
        onComplete = nullptr;
        action();
        if (!onComplete)
            onComplete = std::move(action);
    }
    // elapsed / duration within 0..1. A phase of no length (or a negative one) is complete at
    // once, so a transition always ends and the screen's user is never left waiting.
    static float Progress(float elapsed, float duration)
    {
        if (!(duration > 0.0f))
            return 1.0f;
        return std::clamp(elapsed / duration, 0.0f, 1.0f);
    }
};
