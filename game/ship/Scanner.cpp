/*
 * Runs a timed reveal: StartScan arms the collider and both timers, collisions switch objects on
 * while it is armed, and Update counts down and puts the sphere back to rest. The revealed list
 * lives for one scan and keeps an object from being handled twice. Start has to run first, since
 * it fetches the handles StartScan works through.
 */
#include "game/ship/Scanner.h"

#include <algorithm>

#include "game/effects/Effect_TimedScaleFade.h"

void Scanner::RegisterProperties()
{
    AddProperty<&Scanner::m_scannerEffect, kPropPrefab>("ScannerEffect");
}

TW_REGISTER_COMPONENT(Scanner);

namespace {

constexpr float kIdleScale = 0.5f;

// Places an object's root at a world point.
void PlaceAt(GameObject* object, const Vector3& point)
{
    if (Transform* t = object ? object->GetTransform() : nullptr)
        t->SetWorldPosition(point);
}

}  // namespace

Scanner::Scanner()
{
    // The mark effect is taken now when the registry has it, else loaded at start.
    m_scannedEffect = Prefabs().FindIndex(kScannedEffectName);
}

void Scanner::Start()
{
    if (m_scannedEffect < 0) {
        Prefabs().Preload(kScannedEffectName);
        m_scannedEffect = Prefabs().FindIndex(kScannedEffectName);
    }
    m_transform = CompHandle<Transform>(GetTransform());
    m_collider = CompHandle<Collision3D>(GetComponent<Collision3D>());
    SetColliderOn(false);
    m_scanning = 0;
    m_timeLeft = 0.0f;
    m_cooldownLeft = 0.0f;
    m_revealed.clear();
}

void Scanner::SetColliderOn(bool on) const
{
    if (Collision3D* collider = m_collider.Get())
        collider->SetActive(on);
}

void Scanner::SetScale(float s) const
{
    if (Transform* t = m_transform.Get())
        t->SetScale({s, s, s});
}

bool Scanner::StartScan(float radius, float duration, float cooldown)
{
    if (m_scanning || m_cooldownLeft > 0.0f)
        return false;
    // Scale stands for diameter: a radius of 20 becomes a scale of 40, for the sphere and the
    // effect alike.
    const float d = 2.0f * radius;
    SetColliderOn(true);
    if (GameObject* effect = Instantiate(m_scannerEffect)) {
        if (auto* fade = effect->GetComponent<Effect_TimedScaleFade>()) {
            // The end points go in before the fade is switched on, so that activation finds this
            // scan's size.
            fade->m_startScale = {0.0f, 0.0f, 0.0f};
            fade->m_endScale = {d, d, d};
            fade->SetActive(true);
        }
        if (Transform* t = m_transform.Get())
            PlaceAt(effect, t->GetWorldPosition());
    }
    SetScale(d);
    m_timeLeft = duration;
    m_scanning = 1;
    // The cooldown runs beside the scan, not after it: with 1 second of scan and 2 of cooldown,
    // the next scan can start about 1 second after this one ends.
    m_cooldownLeft = cooldown;
    m_skipNextUpdate = 1;
    return true;
}

void Scanner::Update(float dt)
{
    if (m_skipNextUpdate) {
        m_skipNextUpdate = 0;
        return;
    }
    // Neither timer is clamped, so both go below zero between scans; zero or less means run out.
    m_cooldownLeft -= dt;
    m_timeLeft -= dt;
    if (m_scanning && m_timeLeft <= 0.0f) {
        m_scanning = 0;
        SetColliderOn(false);
        SetScale(kIdleScale);
        m_revealed.clear();
    }
}

void Scanner::OnCollisionEnter(Collision3D* other)
{
    GameObject* object = other ? other->GetGameObject() : nullptr;
    Renderer* renderer = object ? object->GetComponent<Renderer>() : nullptr;
    if (!renderer)
        return;
    // Index and generation must both match, so a known index with another generation still counts
    // as a new object.
    const bool seen = std::any_of(m_revealed.begin(), m_revealed.end(), [&](const Revealed& r) {
        return r.index == other->m_index && r.generation == other->m_generation;
    });
    if (seen)
        return;
    renderer->SetActive(true);
    Color colour = renderer->GetColor();
    colour.a = 1.0f;
    renderer->SetColor(colour);
    if (Transform* t = object->GetTransform()) {
        if (Transform* child = t->GetFirstChild())
            if (GameObject* childObject = child->GetGameObject())
                if (auto* projector = childObject->GetComponent<TexWaterProjector>())
                    projector->SetActive(true);
        PlaceAt(Instantiate(m_scannedEffect), t->GetWorldPosition());
    }
    m_revealed.push_back({other->m_index, other->m_generation});
}
