#pragma once
// The marker of a lobbed shot at the sea. At start it launches the shot that its TargetPosition
// names from the launch point toward the target point (the shot's Ballistics gets both), moves
// itself onto the target point and switches on the water projector of its first child. Once the
// shot is gone it fades out through its first child's Effect_ScaleFadeDestroy, or is removed
// when there is none.
#include "game/Gameplay.h"

class GroundTargetting : public GameComponent<GroundTargetting, "GroundTargetting"> {
public:
    void Start() override;
    void Update(float dt) override;

    ObjectHandle m_projectile;  // the shot; null when none was made
};
