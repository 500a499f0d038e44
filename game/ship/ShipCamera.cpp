/*
 * Steers the ship's view and triggers its scans. Start looks up the rig's parts, detaches the rig
 * and subscribes to events; the event handlers only set the occupant mask and the scan permission,
 * which Update reads. Update moves the rig to the ship, sums the input, starts a scan, spins the
 * pivots, copies their angles onto the rig and last eases the field of view. A handle to a part
 * that was not found stays empty, and the steps that need it are skipped.
 */
#include "game/ship/ShipCamera.h"

#include <algorithm>
#include <cmath>

#include "game/ship/Scanner.h"
#include "game/ship/ShipCore.h"
#include "game/ship/ShipDriver.h"

void ShipCamera::RegisterProperties()
{
    AddProperty<&ShipCamera::m_camRotInput>("CamRotInput");
    AddProperty<&ShipCamera::m_camRotSpeed>("CamRotSpeed");
    AddProperty<&ShipCamera::m_camRotDrag>("CamRotDrag");
    AddProperty<&ShipCamera::m_camRotInputCheat>("CamRotInputCheat");
    AddProperty<&ShipCamera::m_camYAxisAngleMin>("CamYAxisAngleMin");
    AddProperty<&ShipCamera::m_camYAxisAngleMax>("CamYAxisAngleMax");
    AddProperty<&ShipCamera::m_keyboardCamRotInput>("KeyboardCamRotInput");
    AddProperty<&ShipCamera::m_scanBtn>("ScanBtn");
    AddProperty<&ShipCamera::m_keyboardScanBtn>("KeyboardScanBtn");
    AddProperty<&ShipCamera::m_baseScanRadius>("BaseScanRadius");
    AddProperty<&ShipCamera::m_scanIncremental>("ScanIncremental");
    AddProperty<&ShipCamera::m_scanDuration>("ScanDuration");
    AddProperty<&ShipCamera::m_scanCooldown>("ScanCooldown");
    AddProperty<&ShipCamera::m_maxFOVScale>("MaxFOVScale");
    AddProperty<&ShipCamera::m_speedForMaxFOV>("SpeedForMaxFOV");
    AddProperty<&ShipCamera::m_minSpeedForFOVChange>("MinSpeedForFOVChange");
    AddProperty<&ShipCamera::m_fovInterpolateTime>("FOVInterpolateTime");
    AddProperty<&ShipCamera::m_enable2ndAbiStr>("Enable2ndAbiStr");
    AddProperty<&ShipCamera::m_disable2ndAbiStr>("Disable2ndAbiStr");
}

TW_REGISTER_COMPONENT(ShipCamera);

namespace {

constexpr const char* kScanSphereName = "CameraScanSphere";
const Vector3 kWorldUp{0.0f, 1.0f, 0.0f};

}  // namespace

void ShipCamera::Start()
{
    ObserveGlobalEvent(ShipEventType::MakeKey(kShipOccupancyEvent), &ShipCamera::OnShipEvent);
    ObserveGlobalEvent(LevelEventType::MakeKey(LEVEL_EVENT_END), &ShipCamera::OnLevelEvent);

    Transform* rig = GetTransform();
    m_transform = CompHandle<Transform>(rig);
    GameObject* pivot = FindObject("PlayerShipWavePivot");
    m_driver = CompHandle<ShipDriver>(pivot ? pivot->GetComponent<ShipDriver>() : nullptr);

    GameObject* parent = FindBelow("ShipCameraParent");
    Transform* found = parent && Transforms() ? Transforms()->FindByName(parent->GetTransform(), "ShipCamera") : nullptr;
    if (GameObject* cameraObject = found ? found->GetGameObject() : nullptr) {
        if (GameObject* lookAt = FindBelow("ShipCameraLookAt"))
            found->LookAtLocalPoint(lookAt->GetTransform()->GetPosition(), kWorldUp);
        Camera* camera = cameraObject->GetComponent<Camera>();
        m_camera = CompHandle<Camera>(camera);
        // This is the resting view that EaseFieldOfView returns to, so it must be read before the
        // first Update changes the camera.
        if (camera)
            m_baseFov = camera->m_fieldOfView;
    }
    if (!m_camera.Get())
        ReportMissing("no camera \"ShipCamera\" below \"ShipCameraParent\"");

    FindPivot("ShipCameraRotX", m_rotX);
    FindPivot("ShipCameraRotY", m_rotY);

    GameObject* ship = FindObject("PlayerShip");
    if (ship && rig) {
        // The world position is read before the parent is cleared and written back afterwards, so
        // the rig stays where it was. From then on it inherits no parent's movement, and Follow
        // supplies its position.
        const Vector3 at = rig->GetWorldPosition();
        rig->SetParent(nullptr);
        rig->SetPosition(at);
        m_ship = ObjectHandle(ship);
        // The scanner is looked up only when both the ship and the rig exist; without either one,
        // scan presses do nothing.
        if (GameObject* sphere = FindObject(kScanSphereName))
            m_scanner = CompHandle<Scanner>(sphere->GetComponent<Scanner>());
        else
            ReportMissing(MissingObjectText(kScanSphereName));
        if (Transform* shipTransform = ship->GetTransform())
            AlignWithShip(*rig, *shipTransform);
    } else if (!ship) {
        ReportMissing(MissingObjectText("PlayerShip"));
    }
    m_scanningAllowed = 1;
}

void ShipCamera::FindPivot(const char* name, Pivot& pivot)
{
    GameObject* object = FindBelow(name);
    RigidBody* body = object ? object->GetComponent<RigidBody>() : nullptr;
    // The transform is kept even when the body is missing: the rig can still copy the pivot's
    // angle, but input cannot spin it.
    pivot.transform = CompHandle<Transform>(object ? object->GetTransform() : nullptr);
    pivot.body = CompHandle<RigidBody>(body);
    if (body)
        body->SetAngularDrag(m_camRotDrag);
    else
        ReportMissing(object ? "\"" + std::string(name) + "\" has no RigidBody" : MissingObjectText(name));
}

void ShipCamera::AlignWithShip(Transform& rig, Transform& ship)
{
    // The rig turns about the vertical by the signed angle from its heading to the ship's; the yaw
    // pivot turns with it, since the rig takes its yaw from that pivot every frame.
    const Vector3 a = rig.GetForward();
    const Vector3 b = ship.GetForward();
    const float ax = a.x, az = a.z, bx = b.x, bz = b.z;
    // A forward direction that is exactly vertical has no heading to compare.
    if ((ax == 0.0f && az == 0.0f) || (bx == 0.0f && bz == 0.0f))
        return;
    // The cross and dot products on the ground plane keep the sign of the turn: from x 0, z 1 to x
    // 1, z 0 they are 1 and 0, which gives +90 degrees.
    const float degrees = std::atan2(az * bx - ax * bz, ax * bx + az * bz) * kRadToDeg;
    rig.RotateDeg(0.0f, degrees, 0.0f);
    if (Transform* yaw = m_rotY.transform.Get())
        yaw->RotateDeg(0.0f, degrees, 0.0f);
}

void ShipCamera::OnShipEvent(const EventType& event)
{
    ReadOccupancy(event, kCameraCompartment, m_occupants);
}

void ShipCamera::OnLevelEvent(const EventType& event)
{
    const LevelEventData* data = static_cast<const LevelEventType&>(event).GetLevelData();
    if (!data)
        return;
    // A name that matches neither string leaves the permission as it was.
    if (data->GetName() == m_enable2ndAbiStr)
        m_scanningAllowed = 1;
    else if (data->GetName() == m_disable2ndAbiStr)
        m_scanningAllowed = 0;
}

// Level flight of the view gives 90, straight up 0 and straight down 180. A missing rig or a
// forward vector of no length also gives 0, the same as straight up.
float ShipCamera::ForwardAngleFromUp() const
{
    const Transform* rig = m_transform.Get();
    if (!rig)
        return 0.0f;
    Vector3 f = rig->GetForward();
    const float length = f.Length();
    if (length <= 0.0f)
        return 0.0f;
    // Rounding can carry the quotient slightly past 1, where acos has no result.
    const float c = std::clamp(Vector3::Dot(f, kWorldUp) / length, -1.0f, 1.0f);
    return std::acos(c) * kRadToDeg;
}

// The sums are not capped: two players pushing the same way at a speed of 90 give 180 degrees per
// second. There is no dead zone here, so the slightest reading that is not zero counts in full.
void ShipCamera::AddTurn(const Vector2& axis, float& yaw, float& pitch) const
{
    if (axis.x < 0.0f)
        yaw -= m_camRotSpeed;
    else if (axis.x > 0.0f)
        yaw += m_camRotSpeed;
    if (axis.y < 0.0f)
        pitch -= m_camRotSpeed;
    else if (axis.y > 0.0f)
        pitch += m_camRotSpeed;
}

void ShipCamera::Follow(Transform& rig)
{
    GameObject* ship = m_ship.Resolve();
    Transform* shipTransform = ship ? ship->GetTransform() : nullptr;
    if (shipTransform)
        rig.SetWorldPosition(shipTransform->GetWorldPosition());
}

void ShipCamera::Update(float dt)
{
    Transform* rig = m_transform.Get();
    if (!rig)
        return;
    Follow(*rig);

    float yaw = 0.0f;
    float pitch = 0.0f;
    int scanners = 0;
    for (int p = 0; p < ShipCore::kPlayers; ++p) {
        // Bit p of the mask stands for player p, and a clear bit shuts that player out of turning
        // and scanning alike.
        if (!(m_occupants & (1u << p)))
            continue;
        AddTurn(m_camRotInput.GetAxis(p), yaw, pitch);
        AddTurn(m_keyboardCamRotInput.GetAxis(p), yaw, pitch);
        // This counts players, not buttons: one player pressing both still adds one.
        if (m_scanBtn.IsPressed(p) || m_keyboardScanBtn.IsPressed(p))
            ++scanners;
    }
    // The cheat axis is read outside the occupant test, so it turns the view even with nobody at
    // the station.
    AddTurn(m_camRotInputCheat.GetAxis(0), yaw, pitch);

    // One player scans with a radius of 20, three with 20 + 2 * 5 = 30. The result is ignored, so
    // a press during a scan or cooldown is dropped and not kept for later.
    if (scanners > 0 && m_scanningAllowed)
        if (Scanner* scanner = m_scanner.Get())
            scanner->StartScan(m_baseScanRadius + static_cast<float>(scanners - 1) * m_scanIncremental,
                               m_scanDuration, m_scanCooldown);

    if (pitch != 0.0f) {
        // The angle is that of the rig as the last frame left it. Negative pitch turns up: with
        // limits of 60 and 100, at 55 degrees a pitch of -90 becomes 0 while +90 stands. The zero
        // is still written to the body below, so pushing on against a stop halts the spin.
        const float a = ForwardAngleFromUp();
        if ((pitch < 0.0f && a < m_camYAxisAngleMin) || (pitch > 0.0f && a > m_camYAxisAngleMax))
            pitch = 0.0f;
        if (RigidBody* body = m_rotX.body.Get())
            body->SetAngularVelocity({pitch * kDegToRad, 0.0f, 0.0f});
    }
    if (yaw != 0.0f)
        if (RigidBody* body = m_rotY.body.Get())
            body->SetAngularVelocity({0.0f, yaw * kDegToRad, 0.0f});

    // Each pivot gives one angle and roll is fixed at zero, so a turn about another axis is not
    // copied. If either pivot is missing the rig keeps the rotation it has.
    const Transform* rotX = m_rotX.transform.Get();
    const Transform* rotY = m_rotY.transform.Get();
    if (rotX && rotY)
        rig->SetEulerAnglesDeg(rotX->GetRotation().ToEuler().x * kRadToDeg,
                               rotY->GetRotation().ToEuler().y * kRadToDeg, 0.0f);

    if (const ShipDriver* driver = m_driver.Get())
        EaseFieldOfView(driver->m_velocity, dt);
}

void ShipCamera::EaseFieldOfView(float speed, float dt)
{
    Camera* camera = m_camera.Get();
    if (!camera)
        return;
    // A span or an easing time of zero or less (bad data) steps straight to the end values.
    const float span = m_speedForMaxFOV - m_minSpeedForFOVChange;
    // Between 5 and 30, a speed of 17.5 gives 12.5 / 25 = 0.5, a target halfway between the two
    // views. The clamp holds slower and faster speeds, reversing included, at the ends.
    float t = span > 0.0f ? (speed - m_minSpeedForFOVChange) / span : (speed >= m_speedForMaxFOV ? 1.0f : 0.0f);
    t = std::clamp(t, 0.0f, 1.0f);
    const float target = m_baseFov + (m_maxFOVScale - m_baseFov) * t;
    const float current = camera->m_fieldOfView;
    if (std::fabs(target - current) < kMathEpsilon)
        return;
    // The step is a share of the gap that remains, so the change slows down near the target: with
    // 0.5 seconds of easing and a dt of 0.1, a fifth of the gap closes. Capping dt keeps the share
    // at 1 or below, so a long frame cannot overshoot.
    const float step = m_fovInterpolateTime > 0.0f ? std::min(dt, m_fovInterpolateTime) / m_fovInterpolateTime : 1.0f;
    camera->m_fieldOfView = std::clamp(current + (target - current) * step, kMinFieldOfView, kMaxFieldOfView);
}
