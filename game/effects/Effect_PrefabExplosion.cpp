/*
 * Answers a new contact in two steps: debris if the other object has the health component, then
 * the sound. The switch and the layer mask come first, and a contact refused there makes neither
 * pieces nor sound. The pieces start at the object that was hit, not at this one.
 */
#include "game/effects/Effect_PrefabExplosion.h"

#include "engine/core/HashName.h"
#include "game/common/ContactRules.h"
#include "game/common/PropertyBounds.h"
#include "game/effects/DebrisBurst.h"

void Effect_PrefabExplosion::RegisterProperties()
{
    AddProperty<&Effect_PrefabExplosion::m_spawnObj, kPropPrefab>("SpawnObj");
    AddProperty<&Effect_PrefabExplosion::m_count>("Count");
    AddProperty<&Effect_PrefabExplosion::m_minForce>("MinForce");
    AddProperty<&Effect_PrefabExplosion::m_maxForce>("MaxForce");
    AddProperty<&Effect_PrefabExplosion::m_bitMask>("BitMask");
    AddProperty<&Effect_PrefabExplosion::m_activateOnCollide, kPropBool>("ActivateOnCollide");
    AddProperty<&Effect_PrefabExplosion::m_explodeSound>("ExplodeSound");
}

TW_REGISTER_COMPONENT(Effect_PrefabExplosion);

namespace {

// The health component of the ship and the enemies, by its registered type name.
constexpr uint32_t kGenericHealthTypeId = HashName("GenericHealth");

}  // namespace

void Effect_PrefabExplosion::Start()
{
    // The bound is applied once, to the field itself, so Count reads as the limited value from
    // here on.
    m_count = bounds::AtMost(*this, "Count", m_count, static_cast<uint32_t>(debris::kMaxPiecesPerBurst));
}

void Effect_PrefabExplosion::OnCollisionEnter(Collision3D* other)
{
    if (!m_activateOnCollide || !other)
        return;
    if (!contact::InLayerMask(m_bitMask, other->GetMaskLayerValue()))
        return;
    GameObject* hit = other->GetGameObject();
    // The component is looked up by the hash of its type name, so its class need not be known
    // here. A failed test skips only the pieces; the sound below still plays.
    if (hit && hit->HasComponent(kGenericHealthTypeId))
        if (Transform* t = hit->GetTransform()) {
            const Vector3 at = t->GetWorldPosition();
            const int64_t count = debris::PiecesInBurst(m_count);
            // The counter is 64 bits wide, as is the count, because an unsigned 32-bit Count can
            // exceed the signed 32-bit range.
            for (int64_t i = 0; i < count; ++i)
                debris::LaunchPiece(m_spawnObj, at, m_minForce, m_maxForce);
        }
    if (Audio* audio = GetComponent<Audio>())
        audio->PlayClip(m_explodeSound);
}
