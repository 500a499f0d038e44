#pragma once
// A target sensor on a trigger collider: every frame it collects the objects on TargetLayer that
// touch its object's Collision3D (or, with ParentName set, the nearest ancestor of such an object
// that bears that name, the touching object included). The list is double-buffered: contacts go
// into the write buffer while readers see the read buffer, the contacts of the last whole frame.
// Readers call PurgeTargets before they read, which drops entries whose objects are gone.
#include <cstdint>
#include <string>
#include <vector>

#include "game/Gameplay.h"

class ShipTargeting : public GameComponent<ShipTargeting, "ShipTargeting"> {
public:
    // The buffers have room for the targets of a busy frame from the start, so collecting them
    // allocates nothing in a running frame.
    ShipTargeting()
    {
        m_buffers[0].reserve(kTargetRoom);
        m_buffers[1].reserve(kTargetRoom);
    }
    static void RegisterProperties();
    void Update(float dt) override;
    void OnCollisionEnter(Collision3D* other) override { OnContact(other); }
    void OnCollisionStay(Collision3D* other) override { OnContact(other); }

    void OnContact(Collision3D* other);
    // Removes the entries of the read buffer that no longer resolve, keeping the others' order.
    void PurgeTargets();
    // The contacts of the last whole frame (may hold gone objects until PurgeTargets).
    const std::vector<ObjectHandle>& Targets() const { return m_buffers[1 - m_selector]; }

    uint32_t m_targetLayer = kLayerEnemy;
    std::string m_parentName;

private:
    int m_selector = 0;  // index of the write buffer
    static constexpr std::size_t kTargetRoom = 64;
    std::vector<ObjectHandle> m_buffers[2];
};
