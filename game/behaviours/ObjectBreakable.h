#pragma once
// A prop that breaks when damage takes its GenericHealth to 0: on each damage event its object
// hears (GenericEventType 1) while the health is 0 or less, the object is removed (once) and
// "OnBreakFeedback" is placed at its world position. A damage event that leaves health above 0, or
// an object without a GenericHealth, does nothing. It listens from start to its removal and needs
// an Event component on its object to hear anything.
#include <cstdint>

#include "game/Gameplay.h"

class ObjectBreakable : public GameComponent<ObjectBreakable, "ObjectBreakable"> {
public:
    static void RegisterProperties();
    void Start() override;

    int32_t m_onBreakFeedback = -1;

private:
    void OnDamaged(const EventType&);
};
