/*
 * Runs a shield as a state machine with health, a break timer and a dish that follows its aim.
 * SetState does the entry work of a state and Update calls that state's tick from kTicks. A hit in
 * OnCollisionEnter lowers the health and may lead to kBroken; idle and off restore it.
 * m_brokenTimer is shared by the states, so a break goes on counting when the shield is left.
 * Start must run first, and the dish is linked in the first Update.
 */
#include "game/ship/ShipShield.h"

#include <algorithm>
#include <string>

void ShipShield::RegisterProperties()
{
    AddProperty<&ShipShield::m_colorIdle>("ColorIdle");
    AddProperty<&ShipShield::m_colorActive>("ColorActive");
    AddProperty<&ShipShield::m_colorOnHit>("ColorOnHit");
    AddProperty<&ShipShield::m_minDistSq>("MinDistSq");
    AddProperty<&ShipShield::m_flickerDuration>("FlickerDuration");
    AddProperty<&ShipShield::m_brokenDuration>("BrokenDuration");
    AddProperty<&ShipShield::m_shieldMaxHealth>("ShieldMaxHealth");
    AddProperty<&ShipShield::m_hitDamage>("HitDamage");
    AddProperty<&ShipShield::m_regenRate>("RegenRate");
    AddProperty<&ShipShield::m_maxScaleX>("MaxScaleX");
    AddProperty<&ShipShield::m_shieldHitSnd>("ShieldHitSnd");
    AddProperty<&ShipShield::m_shieldOverheatSnd>("ShieldOverheatSnd");
    AddProperty<&ShipShield::m_brokenExploPf, kPropPrefab>("BrokenExploPf");
}

TW_REGISTER_COMPONENT(ShipShield);

// Per-frame work of each state: off and idle regenerate, raised counts the hit flash down, broken
// counts down to idle; the transient states have none.
const ShipShield::Tick ShipShield::kTicks[6] = {&ShipShield::TickRegen, nullptr, &ShipShield::TickRegen,
                                                &ShipShield::TickRaised, &ShipShield::TickBroken, nullptr};

void ShipShield::Start()
{
    // Missing parts are reported but do not stop the start; the helpers below test their handle
    // and do nothing without it.
    m_audio = CompHandle<Audio>(GetComponent<Audio>());
    if (!m_audio.Get())
        ReportMissing("no Audio");
    m_meshTransform.Clear();
    m_meshCollider.Clear();
    m_meshRenderer.Clear();
    GameObject* shield = FindBelow("Shield");
    Transform* shieldTransform = shield ? shield->GetTransform() : nullptr;
    Transform* mesh = shieldTransform && Transforms() ? Transforms()->FindByName(shieldTransform, "ShieldMesh") : nullptr;
    if (!mesh) {
        ReportMissing(shield ? "no \"ShieldMesh\" below \"Shield\"" : "no \"Shield\" below it");
    } else {
        GameObject* meshObject = mesh->GetGameObject();
        m_meshTransform = CompHandle<Transform>(mesh);
        m_meshCollider = CompHandle<Collision3D>(meshObject ? meshObject->GetComponent<Collision3D>() : nullptr);
        m_meshRenderer = CompHandle<Renderer>(meshObject ? meshObject->GetComponent<Renderer>() : nullptr);
        if (!m_meshCollider.Get())
            ReportMissing("\"ShieldMesh\" has no Collision3D");
        if (!m_meshRenderer.Get())
            ReportMissing("\"ShieldMesh\" has no Renderer");
    }
    SetColliderOn(false);
    ShowMesh(false);
    m_currentHealth = m_shieldMaxHealth;
    m_flickerTimer = 0.0f;
    m_brokenTimer = 0.0f;
    m_needsLinking = 1;
    m_occupied = 0;
    m_state = kOff;
}

void ShipShield::Update(float dt)
{
    if (m_needsLinking) {
        Link();
        m_needsLinking = 0;
    }
    // The state number is the index into kTicks, so the order of that table must match the state
    // values. A null entry means no work.
    if (m_state >= 0 && m_state < 6)
        if (const Tick tick = kTicks[m_state])
            (this->*tick)(dt);
}

void ShipShield::Link()
{
    m_compartment.Clear();
    m_dish.Clear();
    const GameObject* object = GetGameObject();
    Transform* own = GetTransform();
    Transform* parent = own ? own->GetParent() : nullptr;
    Transform* from = parent ? parent->GetParent() : nullptr;
    if (!object || object->m_name.empty() || !from || !Transforms()) {
        ReportMissing("no ship model above it to link the dish");
        return;
    }
    // Only the last character of the object's name is used: a name ending in 3 looks for
    // "pship_shield3".
    const std::string compartment = "pship_shield" + object->m_name.substr(object->m_name.size() - 1);
    Transform* at = from;
    for (const std::string& name : {std::string("PlayerShipWavePivot"), std::string("PlayerShipTiltPivot"),
                                    std::string("pship_main"), compartment, std::string("shield_dish")}) {
        // Each search starts at the object found before it, so the names must be nested in this
        // order.
        at = Transforms()->FindByName(at, name.c_str());
        if (!at) {
            ReportMissing("no \"" + name + "\" in the ship model");
            // A half-finished link is dropped, so Aim sees neither handle and turns the shield
            // without the dish.
            m_compartment.Clear();
            return;
        }
        if (name == compartment)
            m_compartment = CompHandle<Transform>(at);
    }
    m_dish = CompHandle<Transform>(at);
}

void ShipShield::SetState(int32_t state)
{
    m_state = state;
    switch (state) {
    case kEntering:
        // A shield still broken from an earlier use stays hidden on entry; TickRegen shows it when
        // the timer runs out. This state passes straight on to kIdle, which is why it has no tick.
        if (m_brokenTimer == 0.0f)
            ShowMesh(true);
        SetState(kIdle);
        break;
    case kIdle:
        StopAudio();
        SetMeshColour(m_colorIdle);
        SetColliderOn(false);
        // Drops a hit flash cut short by breaking or leaving, so it cannot run on into the next
        // time the shield is raised.
        m_flickerTimer = 0.0f;
        break;
    case kRaised:
        if (Audio* audio = m_audio.Get())
            audio->Play();
        SetMeshColour(m_colorActive);
        SetColliderOn(true);
        break;
    case kBroken:
        StopAudio();
        if (Audio* audio = m_audio.Get())
            audio->PlayClip(m_shieldOverheatSnd);
        SetMeshColour(m_colorIdle);
        SetColliderOn(false);
        // TickBroken counts this down, or TickRegen does if the shield is left before it ends.
        m_brokenTimer = m_brokenDuration;
        SpawnBrokenExplosion();
        break;
    case kLeaving:
        StopAudio();
        ShowMesh(false);
        SetColliderOn(false);
        // Leaving also ends within the call, and m_brokenTimer is kept on purpose of the count in
        // TickRegen.
        m_state = kOff;
        break;
    default:
        break;
    }
}

void ShipShield::TickRegen(float dt)
{
    // The rest of a break comes first and health waits for it: with a BrokenDuration of 3 seconds,
    // leaving after 1 leaves 2 to count here. The timer is set to exactly 0 at its end, so the
    // comparison with 0 is reliable.
    if (m_brokenTimer != 0.0f) {
        m_brokenTimer -= dt;
        if (m_brokenTimer <= 0.0f) {
            m_brokenTimer = 0.0f;
            if (m_occupied)
                ShowMesh(true);
        }
        return;
    }
    if (m_currentHealth < m_shieldMaxHealth) {
        m_currentHealth = std::min(m_shieldMaxHealth, m_currentHealth + m_regenRate * dt);
        UpdateMeshScale();
    }
}

void ShipShield::TickRaised(float dt)
{
    // Zero means that no flash is running.
    if (m_flickerTimer == 0.0f)
        return;
    m_flickerTimer -= dt;
    if (m_flickerTimer <= 0.0f) {
        m_flickerTimer = 0.0f;
        SetMeshColour(m_colorActive);
    }
}

void ShipShield::TickBroken(float dt)
{
    m_brokenTimer -= dt;
    if (m_brokenTimer <= 0.0f) {
        m_brokenTimer = 0.0f;
        // Breaking hid the mesh and kIdle does not touch its visibility, so it is shown here.
        // Health is still what the break left, and regenerates from the idle tick on.
        ShowMesh(true);
        SetState(kIdle);
    }
}

void ShipShield::OnCollisionEnter(Collision3D* other)
{
    if (!other || other->GetMaskLayer() != kLayerEnemyShot)
        return;
    // A hit during a flash restarts the full duration.
    m_flickerTimer = m_flickerDuration;
    SetMeshColour(m_colorOnHit);
    if (Audio* audio = m_audio.Get())
        audio->PlayClip(m_shieldHitSnd);
    m_currentHealth -= m_hitDamage;
    // Health 10 with HitDamage 25 would be -15; it is set to 0 and the shield breaks. SetState
    // then stops the audio and repaints the mesh, replacing the hit sound and colour set above.
    if (m_currentHealth <= 0.0f) {
        m_currentHealth = 0.0f;
        ShowMesh(false);
        SetState(kBroken);
    }
    // Runs after the clamp, so a broken shield gets a width of 0 and never a negative one.
    UpdateMeshScale();
}

void ShipShield::Aim(const Vector2& stick)
{
    if (!IsActive())
        return;
    // The threshold is a squared length, which saves a square root: 0.25 means the stick must be
    // pushed beyond 0.5. A smaller push keeps the last aim.
    if (m_minDistSq >= stick.x * stick.x + stick.y * stick.y)
        return;
    Transform* own = GetTransform();
    if (!own)
        return;
    own->LookInDirection({stick.x, 0.0f, stick.y});
    Transform* dish = m_dish.Get();
    Transform* compartment = m_compartment.Get();
    if (!dish || !compartment)
        return;
    // The shield's world rotation is built from its new local rotation and its parent's world
    // matrix, so it is this frame's turn.
    const float a = own->GetWorldRotation().ToEuler().y;
    const float b = compartment->GetWorldRotation().ToEuler().y;
    // The compartment's yaw is taken out so that the dish gets a local angle, and a quarter turn
    // is added. A shield at 90 degrees on a compartment at 30 gives 60 + 90 = 150 degrees; the
    // code works in radians.
    dish->SetEulerAngles(0.0f, a - b + kPi / 2.0f, 0.0f);
}

void ShipShield::SetCombinedShield(bool on)
{
    // Switching on hides this shield and turns its collider off but leaves m_state alone, so that
    // switching off can work out both again from the state and the break timer.
    if (on) {
        ShowMesh(false);
        SetColliderOn(false);
        return;
    }
    SetColliderOn(m_state == kRaised);
    ShowMesh((m_state == kIdle || m_state == kRaised) && m_brokenTimer == 0.0f);
}

void ShipShield::SetMeshColour(const Color& colour) const
{
    if (Renderer* renderer = m_meshRenderer.Get())
        renderer->SetColor(colour);
}

void ShipShield::ShowMesh(bool shown) const
{
    if (Renderer* renderer = m_meshRenderer.Get())
        renderer->SetActive(shown);
}

void ShipShield::SetColliderOn(bool on) const
{
    if (Collision3D* collider = m_meshCollider.Get())
        collider->SetActive(on);
}

void ShipShield::StopAudio() const
{
    if (Audio* audio = m_audio.Get())
        audio->Stop();
}

void ShipShield::UpdateMeshScale() const
{
    Transform* mesh = m_meshTransform.Get();
    // A maximum of 0 would divide by zero below, so the scale is left as it is.
    if (!mesh || m_shieldMaxHealth == 0.0f)
        return;
    Vector3 scale = mesh->GetScale();
    // Only the width shows the health: 50 of 100 with a MaxScaleX of 2 gives 1.
    scale.x = m_currentHealth / m_shieldMaxHealth * m_maxScaleX;
    mesh->SetScale(scale);
}

void ShipShield::SpawnBrokenExplosion() const
{
    GameObject* spawned = Instantiate(m_brokenExploPf);
    Transform* placed = spawned ? spawned->GetTransform() : nullptr;
    Transform* dish = m_dish.Get();
    // Without a linked dish the explosion stays where Instantiate put it.
    if (placed && dish)
        placed->SetWorldPosition(dish->GetWorldPosition());
}
