/*
 * Aims a turret within a yaw limit, picks the nearest sensed target and fires the shots queued in
 * m_toFire. Start resolves the named children, may spawn an indicator, and registers the turret
 * with a controller above it unless set-up is manual. UpdateAxes derives the forward and right
 * axes against which FacesDirection and AimAt measure a direction. m_showIndicator also serves as
 * the in-use flag: while it is off, Update fires nothing and queued shots wait. SelectLinked
 * chooses between this turret and its linked one and resets the aim of the one not chosen.
 */
#include "game/ship/ShipTurret.h"

#include <algorithm>
#include <cmath>

#include "game/common/PropertyBounds.h"
#include "game/ship/ShipTargeting.h"
#include "game/ship/ShipTurretShell.h"
#include "game/ship/ShipTurrets.h"

void ShipTurret::RegisterProperties()
{
    AddProperty<&ShipTurret::m_manualSetUp>("ManualSetUp");
    AddProperty<&ShipTurret::m_playerId>("PlayerId");
    AddProperty<&ShipTurret::m_rootMarkerName>("RootMarker");
    AddProperty<&ShipTurret::m_forwardMarkerName>("ForwardMarker");
    AddProperty<&ShipTurret::m_rightMarkerName>("RightMarker");
    AddProperty<&ShipTurret::m_perpendicular>("Perpendicular");
    AddProperty<&ShipTurret::m_forward>("Forward");
    AddProperty<&ShipTurret::m_right>("Right");
    AddProperty<&ShipTurret::m_rotation>("Rotation");
    AddProperty<&ShipTurret::m_rotationLimit>("RotationLimit");
    AddProperty<&ShipTurret::m_indicatorPrefab, kPropPrefab>("IndicatorPrefab");
    AddProperty<&ShipTurret::m_indicatorMount>("IndicatorMount");
    AddProperty<&ShipTurret::m_indicatorOffset>("IndicatorOffset");
    AddProperty<&ShipTurret::m_applyParentRotation>("ApplyParentRotation");
    AddProperty<&ShipTurret::m_applyWorldRotation>("ApplyWorldRotation");
    AddProperty<&ShipTurret::m_tintColour>("TintColour");
    AddProperty<&ShipTurret::GetIndicatorColour, &ShipTurret::SetIndicatorColour>("IndicatorColour");
    AddProperty<&ShipTurret::m_indicatorName>("Indicator");
    AddProperty<&ShipTurret::m_indicatorPivotName>("IndicatorPivot");
    AddProperty<&ShipTurret::m_targetCollider>("TargetCollider");
    AddProperty<&ShipTurret::m_axleName>("Axle");
    AddProperty<&ShipTurret::m_barrel>("Barrel");
    AddProperty<&ShipTurret::m_firingPointName>("FiringPoint");
    AddProperty<&ShipTurret::m_defaultTargetName>("DefaultTarget");
    AddProperty<&ShipTurret::m_shotColor>("ShotColor");
    AddProperty<&ShipTurret::m_chargeEffect>("ChargeEffect");
    AddProperty<&ShipTurret::m_maxChargeEffect>("MaxChargeEffect");
    AddProperty<&ShipTurret::m_chargeParticlePerEmit>("ChargeParticlePerEmit");
    AddProperty<&ShipTurret::m_maxChargeBlendRate>("MaxChargeBlendRate");
    AddProperty<&ShipTurret::m_isCharging>("IsCharging");
    AddProperty<&ShipTurret::m_isMaxCharge>("IsMaxCharge");
    AddProperty<&ShipTurret::m_projectile, kPropPrefab>("Projectile");
    AddProperty<&ShipTurret::m_fireEffect, kPropPrefab>("FireEffect");
    AddProperty<&ShipTurret::m_smokeEffect, kPropPrefab>("SmokeEffect");
    AddProperty<&ShipTurret::m_toFire>("ToFire");
    AddProperty<&ShipTurret::m_globalLink>("GlobalLink");
    AddProperty<&ShipTurret::m_linkedTurret>("LinkedTurret");
    AddProperty<&ShipTurret::m_linkSource>("LinkSource");
    AddProperty<&ShipTurret::GetShowIndicator, &ShipTurret::SetShowIndicator>("ShowIndicator");
}

TW_REGISTER_COMPONENT(ShipTurret);

namespace {

constexpr float kRadToDegree = 57.29578f;
// Float epsilon, used as the noise floor for axes and as the smallest length to divide by.
constexpr float kTiny = 1.1920929e-7f;

// Yaw of a transform's local rotation, in radians.
float LocalYaw(const Transform& t) { return t.GetRotation().ToEuler().y; }

Vector3 Flat(const Vector3& v) { return {v.x, 0.0f, v.z}; }

// The unit vector along v; zero for a zero vector.
Vector3 Unit(const Vector3& v)
{
    const float length = v.Length();
    return length > 0.0f ? v * (1.0f / length) : Vector3{};
}

// Components smaller than float precision are taken as 0.
Vector3 Cleaned(Vector3 v)
{
    // FacesDirection compares a dot product with exactly 0, so rounding noise left in an axis
    // could decide whether a direction at right angles counts as faced.
    for (float* c : {&v.x, &v.y, &v.z})
        if (std::fabs(*c) < kTiny)
            *c = 0.0f;
    return v;
}

Quaternion WorldPose(const Transform& t)
{
    Vector3 right, up, forward;
    t.GetAxes(right, up, forward);
    return QuaternionFromAxes(right, up, forward);
}

void SetRgb(Color& target, const Color& from)
{
    target.r = from.r;
    target.g = from.g;
    target.b = from.b;
}

// The particles' three colours take the colour's red, green and blue; their alphas stay.
void TintParticles(ParticleSystem& particles, const Color& colour)
{
    SetRgb(particles.m_startColor, colour);
    SetRgb(particles.m_midColor, colour);
    SetRgb(particles.m_endColor, colour);
}

}  // namespace

Renderer* ShipTurret::IndicatorRenderer() const
{
    GameObject* object = m_indicator.Resolve();
    return object ? object->GetComponent<Renderer>() : nullptr;
}

// The colour is kept even without an indicator; SetUpIndicator applies it later if m_tintColour is
// set.
void ShipTurret::SetIndicatorColour(const Color& colour)
{
    m_indicatorColour = colour;
    if (Renderer* renderer = IndicatorRenderer())
        renderer->SetColor(colour);
}

// A call before the indicator exists changes only the flag, and SetUpIndicator then switches the
// renderer to match it.
void ShipTurret::SetShowIndicator(bool show)
{
    if (show == m_showIndicator)
        return;
    m_showIndicator = show;
    if (Renderer* renderer = IndicatorRenderer())
        renderer->SetActive(show);
}

void ShipTurret::Start()
{
    // Caps a count that may have come from a property, since each pending shot spawns a shell and
    // its effects.
    m_toFire = bounds::AtMost(*this, "ToFire", m_toFire, kMaxPendingShots);
    Transform* own = Own();
    if (!own)
        return;
    TransformSystem* transforms = Transforms();
    // An empty name gives null just like a name that is not found, so unset properties simply
    // leave their feature out.
    const auto below = [&](Transform* start, const std::string& name) -> Transform* {
        return transforms && start && !name.empty() ? transforms->FindByName(start, name.c_str()) : nullptr;
    };

    // This has to come before UpdateAxes, which chooses its way of working by whether the root
    // marker resolves.
    if (!m_rootMarkerName.empty())
        if (const GameObject* marker = FindObject(m_rootMarkerName.c_str()))
            m_rootMarker = CompHandle(marker->GetTransform());
    UpdateAxes();

    // The turret itself stands in for a missing axle or firing point. SetUpIndicator gets the raw
    // axle pointer, which may be null, and makes its own fallback.
    Transform* axle = below(own, m_axleName);
    m_axle = CompHandle(axle ? axle : own);
    Transform* tilt = below(own, m_firingPointName);
    m_tilt = CompHandle(tilt ? tilt : own);

    // With an indicator the sensor is searched for inside it; only without one is it looked for
    // below the turret.
    if (GameObject* indicator = Instantiate(m_indicatorPrefab))
        SetUpIndicator(indicator, axle);
    else if (Transform* collider = below(own, m_targetCollider))
        m_targeting = CompHandle<ShipTargeting>(collider->GetGameObject()->GetComponent<ShipTargeting>());

    m_firingPoint = CompHandle(below(own, m_firingPointName));
    m_defaultTarget = CompHandle(below(own, m_defaultTargetName));

    if (Transform* charge = below(own, m_chargeEffect))
        if (ParticleSystem* particles = charge->GetGameObject()->GetComponent<ParticleSystem>()) {
            // The system stays active throughout; RefreshChargeParticles stops the emission by
            // setting the count to 0.
            particles->SetActive(true);
            m_chargeParticles = ObjectHandle(charge->GetGameObject());
            RefreshChargeParticles();
        }
    if (Transform* full = below(own, m_maxChargeEffect))
        if (Renderer* renderer = full->GetGameObject()->GetComponent<Renderer>()) {
            Color colour = renderer->GetColor();
            // Starts at the end value of the blend, so a turret that is created fully charged does
            // not fade in. The renderer stays on and alpha alone hides it.
            colour.a = m_showIndicator && m_isMaxCharge ? 1.0f : 0.0f;
            renderer->SetColor(colour);
            renderer->SetActive(true);
            m_maxCharge = ObjectHandle(full->GetGameObject());
        }

    if (!m_manualSetUp)
        AddToController();

    if (!m_linkedTurret.empty()) {
        GameObject* linked = nullptr;
        // A local link is searched for from the parent down, which reaches turrets beside this
        // one.
        if (m_globalLink)
            linked = FindObject(m_linkedTurret.c_str());
        else if (Transform* found = below(own->GetParent(), m_linkedTurret))
            linked = found->GetGameObject();
        m_linked = CompHandle<ShipTurret>(linked ? linked->GetComponent<ShipTurret>() : nullptr);
    }
}

void ShipTurret::SetUpIndicator(GameObject* indicator, Transform* axle)
{
    Transform* root = indicator->GetTransform();
    TransformSystem* transforms = Transforms();
    if (!root || !transforms)
        return;
    const auto below = [&](const std::string& name) -> Transform* {
        return name.empty() ? nullptr : transforms->FindByName(root, name.c_str());
    };
    m_forwardMarker = CompHandle(below(m_forwardMarkerName));
    m_rightMarker = CompHandle(below(m_rightMarkerName));

    Transform* shown = below(m_indicatorName);
    GameObject* shownObject = shown ? shown->GetGameObject() : indicator;
    m_indicator = ObjectHandle(shownObject);
    if (Renderer* renderer = shownObject->GetComponent<Renderer>()) {
        if (m_tintColour)
            renderer->SetColor(m_indicatorColour);
        // The indicator shows only while the turret is in use.
        renderer->SetActive(m_showIndicator);
    }
    // A pivot name that is given but not found leaves the handle empty, and SetAxleYaw then turns
    // the axle alone.
    m_indicatorPivot = CompHandle(m_indicatorPivotName.empty() ? shownObject->GetTransform() : below(m_indicatorPivotName));

    Transform* sensor = below(m_targetCollider);
    GameObject* sensorObject = sensor ? sensor->GetGameObject() : indicator;
    m_targeting = CompHandle<ShipTargeting>(sensorObject->GetComponent<ShipTargeting>());

    GameObject* mount = m_indicatorMount.empty() ? nullptr : FindObject(m_indicatorMount.c_str());
    // The parent must be set before the position is worked out, because the inverse used below
    // belongs to the new parent.
    if (mount)
        root->SetParentHandle(ObjectHandle(mount));

    Transform* anchor = axle ? axle : Own();
    // Adds the prefab's own position and the offset to the anchor's world position. With the
    // anchor at (10, 0, 0), a prefab position of zero, an offset of (0, 1, 0) and an unrotated,
    // unscaled mount at (4, 0, 0), the point (10, 1, 0) becomes (6, 1, 0) in the mount's frame.
    Vector3 at = anchor->GetWorldPositionCached() + root->GetPosition() + m_indicatorOffset;
    Matrix4x4 mountInverse;
    if (mount && root->GetParent() && root->GetParentInverseWorld(mountInverse)) {
        // Placed at that world point whatever the mount's own pose.
        at = mountInverse.TransformPoint(at);
    } else if (Transform* marker = m_rootMarker.Get()) {
        at = at - marker->GetWorldPositionCached();
    }
    root->SetPosition(at);

    if (m_applyParentRotation)
        if (Transform* parent = anchor->GetParent()) {
            const Quaternion turn = m_applyWorldRotation ? parent->GetWorldRotation() : parent->GetRotation();
            root->SetRotation(root->GetRotation() * turn);
        }
    // The call in Start came before the indicator's markers were known, so with a root marker the
    // axes can first be derived here.
    UpdateAxes();
}

// The nearest ancestor with a ShipTurrets takes the turret, once only. If there is none,
// m_registered stays false and a later call can try again.
bool ShipTurret::AddToController()
{
    if (m_registered)
        return true;
    Transform* own = Own();
    for (Transform* t = own ? own->GetParent() : nullptr; t; t = t->GetParent()) {
        GameObject* object = t->GetGameObject();
        if (ShipTurrets* controller = object ? object->GetComponent<ShipTurrets>() : nullptr) {
            controller->AddTurret(CompHandle<ShipTurret>(this));
            m_registered = true;
            return true;
        }
    }
    return false;
}

// The manual flag is cleared only on success, so a call made before the turret has a controller
// above it can be repeated.
void ShipTurret::RegisterWithController()
{
    if (m_manualSetUp && AddToController())
        m_manualSetUp = false;
}

// With a root marker the axes are measured anew on every call, and stay as they were if either
// direction marker is missing. Without one they are derived from markers below the turret, and
// only while still zero.
void ShipTurret::UpdateAxes()
{
    if (Transform* root = m_rootMarker.Get()) {
        Transform* forward = m_forwardMarker.Get();
        Transform* right = m_rightMarker.Get();
        if (!forward || !right)
            return;
        const float yaw = LocalYaw(*root);
        m_rootYaw = Matrix4x4::FromAxisAngle({0.0f, 1.0f, 0.0f}, yaw);
        // Without an axle name the aim already applied is taken off the frame's yaw, so that the
        // axes do not follow the turret's own turning: a root yaw of 30 degrees and an aim of 20
        // give a frame of 10.
        const Matrix4x4 frame = !m_axleName.empty()
                                    ? m_rootYaw
                                    : Matrix4x4::FromAxisAngle({0.0f, 1.0f, 0.0f}, yaw - m_rotation * kDegToRad);
        const auto axis = [&](Transform* marker) {
            // Each axis points from the marker's parent to the marker, flattened to the ground
            // plane; a marker without a parent is measured from the turret.
            Transform* base = marker->GetParent() ? marker->GetParent() : Own();
            const Vector3 along = Flat(marker->GetWorldPositionCached() - base->GetWorldPositionCached());
            return Cleaned(Unit(frame.TransformVector(along)));
        };
        m_forward = axis(forward);
        m_right = axis(right);
        return;
    }
    Transform* own = Own();
    TransformSystem* transforms = Transforms();
    if (!own || !transforms)
        return;
    const auto fromMarker = [&](Vector3& axis, const std::string& name) {
        // An axis that is already set, by property or by an earlier call, is kept, so turning the
        // turret later does not change it.
        if (axis.x != 0.0f || axis.y != 0.0f || axis.z != 0.0f || name.empty())
            return;
        if (Transform* marker = transforms->FindByName(own, name.c_str()))
            axis = Unit(Flat(marker->GetWorldPositionCached() - own->GetWorldPositionCached()));
    };
    fromMarker(m_forward, m_forwardMarkerName);
    fromMarker(m_right, m_rightMarkerName);
}

// Also switches the turret in or out of use. m_perpendicular decides the border case: with forward
// (0, 0, 1) and an unturned root, direction (1, 0, 0) gives 0 and is faced only when the flag is
// set.
bool ShipTurret::FacesDirection(const Vector3& direction)
{
    UpdateAxes();
    const float along = Vector3::Dot(m_rootYaw.TransformVector(direction), m_forward);
    const bool facing = m_perpendicular ? along >= 0.0f : along > 0.0f;
    SetShowIndicator(facing);
    return facing;
}

// Turns the axle and the indicator's pivot by the same yaw so that they stay in step; pitch and
// roll are read back and kept.
void ShipTurret::SetAxleYaw(float degrees)
{
    for (const CompHandle<Transform>& handle : {m_axle, m_indicatorPivot})
        if (Transform* t = handle.Get()) {
            const Vector3 e = t->GetEulerAnglesDeg();
            t->SetEulerAnglesDeg(e.x, degrees, e.z);
        }
}

// The arc cosine gives only the size of the angle, and the right axis gives its sign. With forward
// (0, 0, 1), right (1, 0, 0), direction (-1, 0, 1), no root marker and a limit of 30, the angle is
// 45, then -45, and ends at -30. The direction needs a horizontal part, because a zero vector
// gives a dot product of 0 and so 90 degrees.
void ShipTurret::AimAt(const Vector3& direction)
{
    UpdateAxes();
    const Vector3 f = Unit(Flat(m_forward));
    const Vector3 g = Unit(Flat(direction));
    // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN.
    float a = std::acos(std::clamp(Vector3::Dot(f, g), -1.0f, 1.0f)) * kRadToDegree;
    if (Vector3::Dot(m_right, direction) < 0.0f)
        a = -a;
    // Wrapping comes before the limit: 170 + 40 = 210 is the same heading as -150 and must be held
    // at the negative limit, not the positive one.
    if (Transform* root = m_rootMarker.Get())
        a = bounds::WrapDegreesSigned(a + LocalYaw(*root) * kRadToDegree);
    // The order of the arguments matters: std::max returns its first one when the comparison with
    // NaN fails.
    const float limit = std::max(0.0f, m_rotationLimit);  // a negative limit (or NaN) turns nothing
    a = std::clamp(a, -limit, limit);
    m_rotation = a;
    SetAxleYaw(a);
    RefreshChargeParticles();
}

void ShipTurret::ResetAim()
{
    if (m_rotation != 0.0f) {
        m_rotation = 0.0f;
        SetAxleYaw(0.0f);
    }
    // Runs even when the aim was already 0, because the in-use flag may have changed since the
    // last refresh.
    RefreshChargeParticles();
}

// This turret has the first claim. Otherwise the linked one is returned without its facing being
// tested or its indicator being switched on, and the result is null when there is no link.
ShipTurret* ShipTurret::SelectLinked(const Vector3& direction)
{
    ShipTurret* linked = m_linked.Get();
    if (FacesDirection(direction)) {
        if (linked) {
            // The indicator goes off first because ResetAim refreshes the charge particles from
            // that flag; the other order would leave them emitting.
            linked->SetShowIndicator(false);
            linked->ResetAim();
        }
        return this;
    }
    ResetAim();
    return linked;
}

// Colours what already exists and stores the colour for the fire effects of later shots. The
// renderer's alpha is kept because BlendMaxCharge drives it.
void ShipTurret::SetTint(const Color& colour)
{
    m_shotColor = colour;
    if (GameObject* object = m_chargeParticles.Resolve())
        if (ParticleSystem* particles = object->GetComponent<ParticleSystem>())
            TintParticles(*particles, colour);
    if (GameObject* object = m_maxCharge.Resolve())
        if (Renderer* renderer = object->GetComponent<Renderer>()) {
            Color c = renderer->GetColor();
            SetRgb(c, colour);
            renderer->SetColor(c);
        }
}

void ShipTurret::RefreshChargeParticles()
{
    if (GameObject* object = m_chargeParticles.Resolve())
        if (ParticleSystem* particles = object->GetComponent<ParticleSystem>())
            particles->SetParticlesPerEmit(m_showIndicator && m_isCharging ? m_chargeParticlePerEmit : 0u);
}

GameObject* ShipTurret::NearestTarget()
{
    ShipTargeting* targeting = m_targeting.Get();
    Transform* own = Own();
    if (!targeting || !own)
        return nullptr;
    // The sensor's list may still hold objects destroyed since their contact, so it is purged
    // before it is read.
    targeting->PurgeTargets();
    const Vector3 from = own->GetWorldPositionCached();
    GameObject* best = nullptr;
    float bestDistance = 0.0f;
    for (const ObjectHandle& handle : targeting->Targets()) {
        GameObject* object = handle.Resolve();
        Transform* t = object ? object->GetTransform() : nullptr;
        if (!t)
            continue;
        // Squared distances sort the same way as distances and save the root. At equal distance
        // the earlier entry stays.
        const float d = Vector3DistanceSquared(t->GetWorldPositionCached(), from);
        if (!best || d < bestDistance) {
            best = object;
            bestDistance = d;
        }
    }
    return best;
}

// Sets only the pitch, in radians; yaw belongs to AimAt. For an offset of (3, 4, 0) the length is
// 5 and the pitch asin(0.8), about 0.93. When both points coincide, the lower bound on the length
// avoids dividing by zero and the pitch is 0.
void ShipTurret::TiltToward(const Vector3& from, const Vector3& point)
{
    Transform* tilt = m_tilt.Get();
    if (!tilt)
        return;
    const Vector3 d = point - from;
    Vector3 e = tilt->GetRotation().ToEuler();
    e.x = std::asin(std::clamp(d.y / std::max(d.Length(), kTiny), -1.0f, 1.0f));
    tilt->SetEulerAnglesVec(e);
}

void ShipTurret::Update(float dt)
{
    // Out of use, the turret neither looks for targets nor fires, and m_toFire keeps its count,
    // but the full-charge renderer must still fade out.
    if (!m_showIndicator) {
        BlendMaxCharge(dt);
        return;
    }
    GameObject* target = NearestTarget();
    m_currentTarget = ObjectHandle(target);

    Transform* pose = m_firingPoint.Get();
    if (!pose)
        pose = Own();
    if (!pose)
        return;
    // The pose is read before TiltToward runs, so shells fired in this update start with the
    // rotation from before the new tilt.
    const Vector3 p = pose->GetWorldPositionCached();
    const Quaternion q = WorldPose(*pose);

    // The point is chosen in order: the sensed target, then the default target, then one unit
    // along the forward axis, which leaves the tilt as it is.
    Vector3 aimPoint = p + m_forward;
    if (target) {
        aimPoint = target->GetTransform()->GetWorldPositionCached();
        TiltToward(p, aimPoint);
    } else if (Transform* fallback = m_defaultTarget.Get()) {
        aimPoint = fallback->GetWorldPositionCached();
        TiltToward(p, aimPoint);
    }
    // Shots raised faster than this are fired over the following updates.
    for (uint32_t shots = 0; m_toFire > 0 && shots < kMaxShotsPerUpdate; ++shots) {
        // With no projectile set, the queue is emptied, so those shots do not fire later if a
        // prefab is set.
        if (m_projectile == -1) {
            m_toFire = 0;
            break;
        }
        GameObject* shell = Instantiate(m_projectile);
        // A failed spawn also drops the whole queue; otherwise the same attempt would be repeated
        // in each update.
        if (!shell) {
            m_toFire = 0;
            break;
        }
        if (ShipTurretShell* flight = shell->GetComponent<ShipTurretShell>()) {
            // A shell with a target gets the object's handle, while one without gets a fixed point
            // in space.
            if (target)
                flight->SetTarget(ObjectHandle(target));
            else
                flight->m_targetPosition = aimPoint;
        }
        if (Transform* t = shell->GetTransform()) {
            t->SetPosition(p);
            t->SetRotation(q);
        }
        PlaceEffect(m_fireEffect, p, q, true);
        PlaceEffect(m_smokeEffect, p, q, false);
        --m_toFire;
    }
    BlendMaxCharge(dt);
}

void ShipTurret::PlaceEffect(int32_t prefab, const Vector3& at, const Quaternion& rotation, bool tint) const
{
    GameObject* effect = Instantiate(prefab);
    Transform* root = effect ? effect->GetTransform() : nullptr;
    if (!root)
        return;
    root->SetPosition(at);
    root->SetRotation(rotation);
    // The half turn about y comes after the rotation is set, so it is added to the firing pose
    // instead of being overwritten by it.
    root->Rotate(0.0f, kPi, 0.0f);
    if (!tint)
        return;
    std::vector<Transform*> tree;
    root->CollectDescendants(tree);
    for (Transform* child : tree) {
        // The collected list covers the whole subtree, but only direct children of the effect's
        // root are tinted; deeper particle systems keep their colours.
        if (child->GetParent() != root)
            continue;
        if (ParticleSystem* particles = child->GetGameObject()->GetComponent<ParticleSystem>())
            TintParticles(*particles, m_shotColor);
    }
}

// Moves alpha toward 1 while the turret is in use and fully charged, and toward 0 otherwise, at a
// steady rate per second. With a rate of 2 and a dt of 0.1, an alpha of 0.9 would reach 1.1 and is
// held at 1.
void ShipTurret::BlendMaxCharge(float dt)
{
    GameObject* object = m_maxCharge.Resolve();
    Renderer* renderer = object ? object->GetComponent<Renderer>() : nullptr;
    if (!renderer)
        return;
    Color c = renderer->GetColor();
    const bool rising = m_showIndicator && m_isMaxCharge;
    if (rising && c.a < 1.0f)
        c.a = std::min(1.0f, c.a + m_maxChargeBlendRate * dt);
    else if (!rising && c.a > 0.0f)
        c.a = std::max(0.0f, c.a - m_maxChargeBlendRate * dt);
    renderer->SetColor(c);
}
