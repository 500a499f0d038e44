/*
 * Hides a mine at start, then decides by distance whether a collider makes it appear or explode.
 * React measures to the nearest point of the other collider's box, not to its centre, and passes
 * on to Explode or FadeTowards. The exploded flag, shared by React and Explode, lets the mine go
 * off once. The explosion places its feedback and its damage area before the mine's object is
 * destroyed.
 */
#include "game/enemies/NavalMine.h"

#include <algorithm>
#include <cmath>

#include "game/enemies/TimedAOEDamage.h"
#include "game/effects/Effect_TimedScaleFade.h"

void NavalMine::RegisterProperties()
{
    AddProperty<&NavalMine::m_damage>("Damage");
    AddProperty<&NavalMine::m_explosionAOE>("ExplosionAOE");
    AddProperty<&NavalMine::m_onHitFeedback, kPropPrefab>("OnHitFeedback");
    AddProperty<&NavalMine::m_aoeDamage, kPropPrefab>("AOEDamage");
    AddProperty<&NavalMine::m_triggerAOE>("TriggerAOE");
    AddProperty<&NavalMine::m_startDetectionAOE>("StartDetectionAOE");
}

TW_REGISTER_COMPONENT(NavalMine);

void NavalMine::Start()
{
    Renderer* renderer = GetComponent<Renderer>();
    m_renderer = CompHandle<Renderer>(renderer);
    if (renderer) {
        // The colour is read and written back so that only its alpha changes.
        Color colour = renderer->GetColor();
        colour.a = 0.0f;
        renderer->SetColor(colour);
    }
    if (Collision3D* collider = GetComponent<Collision3D>())
        collider->SetDimensions(m_startDetectionAOE, m_startDetectionAOE, m_startDetectionAOE);
    else
        ReportMissing("no Collision3D on its object");
}

// Moves the point into the collider's local space, where the box lies along the axes, and adds up
// the squared excess per axis. A point inside gives 0; without an invertible matrix the point is
// used as it is.
float NavalMine::SquaredDistanceToBox(const Collision3D& collider, const Vector3& point)
{
    const GameObject* object = collider.GetGameObject();
    const Transform* t = object ? object->GetTransform() : nullptr;
    Vector3 local = point;
    Matrix4x4 inverse;
    if (t && InvertMatrix4x4(t->GetWorldMatrix(), inverse))
        local = inverse.TransformPoint(point);
    const Vector3& centre = collider.GetOffset();
    const Vector3& half = collider.GetDimensions();
    const auto outside = [](float p, float c, float h) {
        const float e = std::fabs(h);
        // With centre 0 and half size 2, a point at 5 gives 3, one at -3 gives 1 and one at 1
        // gives 0.
        return std::max(0.0f, std::max(c - e - p, p - (c + e)));
    };
    const float dx = outside(local.x, centre.x, half.x);
    const float dy = outside(local.y, centre.y, half.y);
    const float dz = outside(local.z, centre.z, half.z);
    return dx * dx + dy * dy + dz * dz;
}

void NavalMine::React(Collision3D* other)
{
    Transform* own = GetTransform();
    if (!other || !own || m_exploded)
        return;
    const float d2 = SquaredDistanceToBox(*other, own->GetWorldPosition());
    const int32_t layer = other->GetMaskLayer();
    // Squares are compared, so the root is taken only for the fade; a distance equal to the
    // trigger range counts as inside.
    if (m_triggerAOE * m_triggerAOE >= d2) {
        if (layer == kLayerHull || layer == kLayerEnemy)
            Explode();
        return;
    }
    if (layer == kLayerHull)
        FadeTowards(std::sqrt(d2));
}

void NavalMine::FadeTowards(float distance)
{
    // With the trigger range at or past the detection range there is no band to fade across.
    const float band = m_startDetectionAOE - m_triggerAOE;
    if (!(band > 0.0f))
        return;
    // With detection at 10 and trigger at 2, a distance of 8 gives 0.25 and a distance of 2 gives
    // 1.
    const float a = (m_startDetectionAOE - distance) / band;
    Renderer* renderer = m_renderer.Get();
    // Alpha only rises, so a ship that draws back does not hide the mine again; a negative value
    // from beyond the detection range fails here too.
    if (!renderer || !(a > renderer->GetColor().a))
        return;
    const Transform* own = GetTransform();
    const Transform* first = own ? own->GetFirstChild() : nullptr;
    const GameObject* child = first ? first->GetGameObject() : nullptr;
    if (TexWaterProjector* projector = child ? child->GetTexWaterProjector() : nullptr)
        projector->SetActive(true);
    Color colour = renderer->GetColor();
    colour.a = a;
    renderer->SetColor(colour);
}

void NavalMine::Explode()
{
    if (m_exploded)
        return;
    // Set before anything is spawned, so a further contact or call finds the mine already spent.
    m_exploded = true;
    Transform* own = GetTransform();
    const Vector3 at = own ? own->GetWorldPosition() : Vector3{};
    const Vector3 size{m_explosionAOE, m_explosionAOE, m_explosionAOE};
    if (GameObject* feedback = Instantiate(m_onHitFeedback)) {
        feedback->GetTransform()->SetWorldPosition(at);
        if (auto* fade = feedback->GetComponent<Effect_TimedScaleFade>()) {
            // Both scales are written before the effect is switched on, so it has its full range,
            // from nothing to the explosion's size, when it starts.
            fade->m_startScale = {};
            fade->m_endScale = size;
            fade->SetActive(true);
        }
    }
    if (GameObject* blast = Instantiate(m_aoeDamage)) {
        blast->GetTransform()->SetWorldPosition(at);
        blast->GetTransform()->SetScale(size);
        if (auto* area = blast->GetComponent<TimedAOEDamage>())
            area->m_damage = m_damage;
    }
    GameObject* parent = own ? own->GetParentObject() : nullptr;
    // A mine with a parent has the parent destroyed in its place; one without is destroyed itself.
    if (GameObject* doomed = parent ? parent : GetGameObject())
        doomed->Destroy();
}
