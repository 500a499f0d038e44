#pragma once
// A bar over its own object's place on the screen, made of two GUI image components found by
// name in the object's transform tree: a background ("UIBackground") and the bar itself
// ("UIBar"). Other components write progress (0 to 1); the bar's left edge stays put and it
// shrinks from the right. While the object is behind the current camera (or there is none) the
// bar has no size and the background is hidden until SetVisible shows it again.
#include <cstdint>
#include <string>

#include "engine/core/GameplayComponent.h"
#include "engine/core/Maths.h"
#include "engine/core/System.h"

class GUIImageComp;
class Transform;

class GenericProgressBar : public GameComponent<GenericProgressBar, "GenericProgressBar"> {
public:
    static void RegisterProperties();

    // Finds the two images (depth first from the owner itself), sizes the background, applies
    // the default toggle and fills the bar.
    void Start() override;
    // Follows the owner's screen position and sizes the bar by progress.
    void Update(float dt) override;

    // Shows or hides both images.
    void SetVisible(bool on);

    // The images found by Start, or null.
    GUIImageComp* BackgroundImage() const;
    GUIImageComp* BarImage() const;

    float progress = 0.0f;
    std::string background = "UIBackground";
    std::string bar = "UIBar";
    float barWidth = 0.1f;
    float barHeight = 0.02f;
    float barHeightMultiplier = 1.0f;
    float borderSize = 0.1f;
    uint8_t defaultToggle = 0;
    CompHandle<Transform> transform;
    CompHandle<LogicComponent> backgroundImage;
    CompHandle<LogicComponent> barImage;
    Vector2 screenPosition;
};
