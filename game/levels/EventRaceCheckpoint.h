#pragma once
// One checkpoint of a race (EventRaceController): it sits on the object inside the checkpoint
// that carries the gate's collider. The first contact that begins with the player ship's hull
// (layer 1) passes it: the race's passed count goes up by one, the race moves on to its next
// checkpoint, and the checkpoint's own object (with everything below it) is removed at the end of
// the frame. It passes once: a second hull contact in the same frame (a ship with two hull
// colliders) or before the removal counts nothing. Contacts of other layers are ignored.
//
// The race is the EventRaceController on the object named "EventRaceController", looked up once,
// at start; without it the checkpoint ignores every contact.
#include "game/Gameplay.h"

class EventRaceController;

class EventRaceCheckpoint : public GameComponent<EventRaceCheckpoint, "EventRaceCheckpoint"> {
public:
    void Start() override;
    void OnCollisionEnter(Collision3D* other) override;

    bool Passed() const { return m_passed; }

private:
    CompHandle<EventRaceController> m_controller;
    bool m_passed = false;
};
