/*
 * Turns a first touch with an enemy collider into damage plus feedback on the camera, the pads,
 * the screen and the sound. Start only raises a flag, and the first Update spends it on resolving
 * the camera shaker. OnCollisionEnter does the rest in one go and passes over each piece of
 * feedback whose object is not there.
 */
#include "game/ship/Ram.h"

#include "game/behaviours/CameraShake.h"
#include "game/ship/GenericHealth.h"
#include "game/ship/ShipCore.h"

void Ram::RegisterProperties()
{
    AddProperty<&Ram::m_ramDmg>("RamDmg");
    AddProperty<&Ram::m_ramShakeMag>("RamShakeMag");
    AddProperty<&Ram::m_ramShakeDur>("RamShakeDur");
    AddProperty<&Ram::m_ramShakeInt>("RamShakeInt");
    AddProperty<&Ram::m_ramHitExplosion, kPropPrefab>("RamHitExplosion");
}

TW_REGISTER_COMPONENT(Ram);

void Ram::Start()
{
    m_lookUpShake = true;
}

void Ram::Update(float)
{
    if (!m_lookUpShake)
        return;
    // The camera may come with the level after the ram; it is looked for a frame in (and on a
    // hit, until found).
    m_shake.Get();
    m_lookUpShake = false;
}

void Ram::OnCollisionEnter(Collision3D* other)
{
    GameObject* target = other ? other->GetGameObject() : nullptr;
    if (!target || other->GetMaskLayer() != kLayerEnemy)
        return;
    GenericHealth* health = target->GetComponent<GenericHealth>();
    if (!health)
        return;
    health->TakeDamage(m_ramDmg);
    if (CameraShake* shake = m_shake.Get())
        shake->Shake(m_ramShakeDur, m_ramShakeMag, m_ramShakeInt);
    if (GameObject* effect = Instantiate(m_ramHitExplosion))
        if (const Collision3D* own = GetComponent<Collision3D>())
            effect->GetTransform()->SetWorldPosition(own->GetWorldCenter());
    // The rumble borrows the shake's duration, so tuning RamShakeDur changes both: at 2.0 the pads
    // get 2.0 and 1.5.
    for (int p = 0; p < ShipCore::kPlayers; ++p)
        Input().AddVibration({1.0f, 1.0f, m_ramShakeDur, 0.75f * m_ramShakeDur, p});
    if (Audio* sound = GetComponent<Audio>())
        sound->Play();
}
