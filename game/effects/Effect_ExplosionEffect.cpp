/*
 * Throws one burst of debris and removes its own object. Start passes both counts through the
 * burst limit, and the first Update that has a Transform draws a count, launches the pieces from
 * the object's position and destroys the object.
 */
#include "game/effects/Effect_ExplosionEffect.h"

#include "game/common/PropertyBounds.h"
#include "game/effects/DebrisBurst.h"

void Effect_ExplosionEffect::RegisterProperties()
{
    AddProperty<&Effect_ExplosionEffect::m_spawnObj, kPropPrefab>("SpawnObj");
    AddProperty<&Effect_ExplosionEffect::m_minCount>("MinCount");
    AddProperty<&Effect_ExplosionEffect::m_maxCount>("MaxCount");
    AddProperty<&Effect_ExplosionEffect::m_minForce>("MinForce");
    AddProperty<&Effect_ExplosionEffect::m_maxForce>("MaxForce");
    AddProperty<&Effect_ExplosionEffect::m_explodeSound>("ExplodeSound");
}

TW_REGISTER_COMPONENT(Effect_ExplosionEffect);

void Effect_ExplosionEffect::Start()
{
    constexpr auto kMost = static_cast<uint32_t>(debris::kMaxPiecesPerBurst);
    m_minCount = bounds::AtMost(*this, "MinCount", m_minCount, kMost);
    m_maxCount = bounds::AtMost(*this, "MaxCount", m_maxCount, kMost);
}

int64_t Effect_ExplosionEffect::PieceCount(int draw) const
{
    const int64_t low = m_minCount;
    // Both ends count: 3 to 5 gives a span of 3, and a draw of 7 gives 3 + 7 % 3 = 4. Signed
    // 64-bit arithmetic lets a MaxCount below MinCount come out as 0 or less, where MinCount is
    // used and no division by 0 can occur.
    const int64_t span = static_cast<int64_t>(m_maxCount) - low + 1;
    return span > 0 ? low + draw % span : low;
}

void Effect_ExplosionEffect::Update(float)
{
    GameObject* own = GetGameObject();
    Transform* t = GetTransform();
    if (!own || !t)
        return;
    const Vector3 at = t->GetWorldPosition();
    // The count is drawn even when there is no prefab to launch.
    const int64_t count = debris::PiecesInBurst(PieceCount(Random::Next()));
    if (m_spawnObj >= 0)
        for (int64_t i = 0; i < count; ++i)
            debris::LaunchPiece(m_spawnObj, at, m_minForce, m_maxForce);
    own->Destroy();
}
