#pragma once
// Animates a GUI image from start to end values over Duration seconds, linearly: colour,
// position, pixel offset, scale, pixel-offset scale and rotation (degrees), each when its bit of
// ModFlags is set (bit 0 colour, 1 position, 2 pixel offset, 3 scale, 4 pixel-offset scale,
// 5 rotation). At its trigger the step adds the bit of every pair whose start and end differ.
// In the update that reaches Duration it gives the image NewZOrder (unless 2147483647) and
// NewTexture (unless empty), writes the end values, publishes its end and clears its Active flag.
//
// The target is the GUIImageComp of the object TargetName: with GlobalTarget the newest in the
// scene, otherwise the first of that name depth first from this step's parent (the parent itself
// included; a step on a root object finds nothing). A Duration of magnitude 1.1920929e-7 or less
// fires (LEVEL_EVENT_START) and does nothing more; so does a step whose target cannot be found at
// its update, which then clears its Active flag without an end event.
#include <climits>
#include <cstdint>

#include "game/scenarios/ScenarioStep.h"

class GUIImageComp;

class GUIImageScenario : public GameComponent<GUIImageScenario, "GUIImageScenario", ScenarioStep> {
public:
    enum ModFlag : uint32_t {
        kModColor = 1u << 0,
        kModPosition = 1u << 1,
        kModPixelOffset = 1u << 2,
        kModScale = 1u << 3,
        kModPixelScale = 1u << 4,
        kModRotation = 1u << 5,
    };
    static constexpr int32_t kKeepZOrder = INT32_MAX;

    static void RegisterProperties();
    void Update(float dt) override;

    std::string m_targetName;
    bool m_globalTarget = false;
    float m_duration = 1.0f;
    float m_timer = 0.0f;
    int32_t m_newZOrder = kKeepZOrder;
    std::string m_newTexture;
    uint32_t m_modFlags = 0;
    Color m_startColor;
    Color m_endColor;
    Vector2 m_startPosition;
    Vector2 m_endPosition;
    Vector2 m_startPixelOffset;
    Vector2 m_endPixelOffset;
    Vector2 m_startScale{1.0f, 1.0f};
    Vector2 m_endScale{1.0f, 1.0f};
    Vector2 m_startPixelScale;
    Vector2 m_endPixelScale;
    float m_startRotationDeg = 0.0f;
    float m_endRotationDeg = 0.0f;

protected:
    void StartArmed() override { Prepare(); }
    void OnTriggered() override { Prepare(); }

private:
    void Prepare();
    // Looks the target up; false when no object is found (the handle then stays as it was).
    bool FindTarget();
    // Writes the values at the fraction t of the way for every flagged pair.
    void Apply(GUIImageComp& image, float t) const;

    CompHandle<GUIImageComp> m_image;
};
