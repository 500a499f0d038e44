#pragma once
// One capture point of a harvest (EventHarvestController): it sits on an object below the point
// (a child of the "Checkpoint..." object) with the collider of the capture area. Every frame in
// which the player ship's hull (layer 1) is in contact with that collider adds the frame's time to
// the time inside, which is never lost while the ship is away; the point's "UIProgress" bar (a
// GenericProgressBar found below this object, itself first) shows time inside / CaptureDuration
// while the ship is inside and hides otherwise. When the time inside reaches CaptureDuration the
// point reports its capture to the harvest, once, and the "Checkpoint..." object that holds it is
// removed with everything below it at the end of the frame.
//
// The harvest is the EventHarvestController on the object named "EventHarvestController", looked
// up once, at start. Without it, its collider or its bar, the point skips what needs them.
#include "game/Gameplay.h"

class EventHarvestController;

class EventHarvestCheckpoint : public GameComponent<EventHarvestCheckpoint, "EventHarvestCheckpoint"> {
public:
    static constexpr const char* kProgressName = "UIProgress";

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    float TimeInside() const { return m_timeInside; }
    bool Captured() const { return m_captured; }

    float m_captureDuration = 10.0f;  // seconds

private:
    bool HullInside() const;

    float m_timeInside = 0.0f;
    bool m_captured = false;
    CompHandle<EventHarvestController> m_controller;
    CompHandle<Transform> m_transform;
    CompHandle<Collision3D> m_collider;
    CompHandle<GenericProgressBar> m_bar;
};
