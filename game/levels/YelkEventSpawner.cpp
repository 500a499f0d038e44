/*
 * Builds a level from the event objects under the spawner and a camera tour through it. Compile
 * turns the child objects into a list of entries, an ordering step fills the order list with
 * indices into it, and Generate places one prefab instance for each usable index and strings the
 * tour stops together. Update then runs frame countdowns that hand over to one another: compiling,
 * the ship, and after the ship the intro and the camera pivot. The tour is a chain of scenarios in
 * which the string id of one is the trigger id of the next, so the names built from IntroEventName
 * must agree in all the methods that make them.
 */
#include "game/levels/YelkEventSpawner.h"

#include <algorithm>
#include <cmath>

#include "game/GameRand.h"
#include "game/levels/EventPlacement.h"
#include "game/levels/YelkEventSpecs.h"
#include "game/levels/YelkShipStartPoint.h"
#include "game/scenarios/CinematicScenario.h"
#include "game/scenarios/EventCounterScenario.h"
#include "game/scenarios/LookAtScenario.h"
#include "game/scenarios/TimerScenario.h"
#include "game/scenarios/TransformScenario.h"

namespace {

// A direction this short counts as none when an instance is turned toward the centre (2^-46).
constexpr float kFacingEpsilonSquared = 1.4210855e-14f;
// The horizontal direction of the relative camera path is used unnormalised below this length.
constexpr float kPathEpsilon = 1.1920929e-7f;

// The transform's world matrix recomputed from its ancestors' local values, whatever is marked
// dirty (an ancestor may have moved this frame).
Transform* Refreshed(Transform* t)
{
    // Null passes straight through, so callers can chain this on a lookup or a missing parent.
    if (t)
        if (TransformSystem* transforms = GameplayComponent::Transforms())
            transforms->UpdateWorldMatrix(t->m_index);
    return t;
}
// A missing transform counts as the world origin; code that must tell the two apart has to test
// the pointer first.
Vector3 WorldPosition(Transform* t) { return t ? Refreshed(t)->GetWorldPositionCached() : Vector3{}; }
Vector3 WorldPosition(GameObject* object) { return WorldPosition(object ? object->GetTransform() : nullptr); }
void PlaceAt(Transform& t, const Vector3& worldPoint)
{
    // The parent's world matrix is brought up to date before the world position is set; a
    // transform without a parent skips this.
    Refreshed(t.GetParent());
    t.SetWorldPosition(worldPoint);
}
// The first object of that name in root's subtree, root included, depth first; none for "".
GameObject* FindUnder(GameObject& root, const std::string& name)
{
    TransformSystem* transforms = GameplayComponent::Transforms();
    Transform* t = name.empty() || !transforms ? nullptr : transforms->FindByName(root.GetTransform(), name.c_str());
    return t ? t->GetGameObject() : nullptr;
}

}  // namespace

void YelkEventSpawner::RegisterProperties()
{
    AddProperty<&YelkEventSpawner::m_compileDelay>("CompileDelay");
    AddProperty<&YelkEventSpawner::GetCompiled, &YelkEventSpawner::SetCompiled>("Compiled");
    AddProperty<&YelkEventSpawner::m_spawnOnCompile>("SpawnOnCompile");
    AddProperty<&YelkEventSpawner::m_destroyOnComplete>("DestroyOnComplete");
    AddProperty<&YelkEventSpawner::m_levelName>("LevelName");
    AddProperty<&YelkEventSpawner::m_playerShipName>("PlayerShipName");
    AddProperty<&YelkEventSpawner::m_playerShipCameraName>("PlayerShipCameraName");
    AddProperty<&YelkEventSpawner::m_playerShipCameraLookAt>("PlayerShipCameraLookAt");
    AddProperty<&YelkEventSpawner::m_playerShipCameraPivot>("PlayerShipCameraPivot");
    AddProperty<&YelkEventSpawner::m_playerShipSpawnDelay>("PlayerShipSpawnDelay");
    AddProperty<&YelkEventSpawner::m_playerShipCamDelay>("PlayerShipCamDelay");
    AddProperty<&YelkEventSpawner::m_introEventName>("IntroEventName");
    AddProperty<&YelkEventSpawner::m_introCinematicObject>("IntroCinematicObject");
    // This binds the name; m_introLookAt is the handle that PrepareIntro or StartIntro resolves.
    AddProperty<&YelkEventSpawner::m_introLookAtName>("IntroLookAt");
    AddProperty<&YelkEventSpawner::m_introCam>("IntroCam");
    AddProperty<&YelkEventSpawner::m_introCineStartObj>("IntroCineStartObj");
    AddProperty<&YelkEventSpawner::m_introCineEndObj>("IntroCineEndObj");
    AddProperty<&YelkEventSpawner::m_introStartDelay>("IntroStartDelay");
    AddProperty<&YelkEventSpawner::m_introEventInterval>("IntroEventInterval");
    AddProperty<&YelkEventSpawner::m_introTransitInterval>("IntroTransitInterval");
    AddProperty<&YelkEventSpawner::m_introLookAtInterval>("IntroLookAtInterval");
    AddProperty<&YelkEventSpawner::m_introDefaultOffset>("IntroDefaultOffset");
    AddProperty<&YelkEventSpawner::m_introDefaultCamPlanes>("IntroDefaultCamPlanes");
    AddProperty<&YelkEventSpawner::m_introRelativeLookFrom>("IntroRelativeLookFrom");
    AddProperty<&YelkEventSpawner::m_introRelativeOffset>("IntroRelativeOffset");
    AddProperty<&YelkEventSpawner::m_introQuadraticTransit>("IntroQuadraticTransit");
    AddProperty<&YelkEventSpawner::m_introCircularTranslation>("IntroCircularTranslation");
    AddProperty<&YelkEventSpawner::m_outroCinematicObject>("OutroCinematicObject");
    // MakeWorldBounds overwrites this value with the centre of the placed events.
    AddProperty<&YelkEventSpawner::m_generatedWorldCenter>("GeneratedWorldCenter");
    AddProperty<&YelkEventSpawner::m_innerBoundObjectName>("InnerBoundObjectName");
    AddProperty<&YelkEventSpawner::m_outerBoundObjectName>("OuterBoundObjectName");
    AddProperty<&YelkEventSpawner::m_innerBoundOffset>("InnerBoundOffset");
    AddProperty<&YelkEventSpawner::m_outerBoundOffset>("OuterBoundOffset");
    AddProperty<&YelkEventSpawner::m_boundMaskLayer>("BoundMaskLayer");
    AddProperty<&YelkEventSpawner::m_specialBoundPrefab, kPropPrefab>("SpecialBoundPrefab");
}

TW_REGISTER_COMPONENT(YelkEventSpawner);

// ---- Compiling and ordering ----

void YelkEventSpawner::Compile()
{
    // The order list holds indices into this list, so it has to be filled after compiling, not
    // before.
    m_compiled.clear();
    Transform* own = GetTransform();
    TransformSystem* transforms = Transforms();
    if (!own || !transforms)
        return;
    for (const int32_t childIndex : own->m_children) {
        Transform* child = transforms->Get(childIndex);
        GameObject* object = child ? child->GetGameObject() : nullptr;
        const YelkEventSpecs* specs = object ? object->GetComponent<YelkEventSpecs>() : nullptr;
        if (!specs)
            continue;
        // The child's object name selects the prefab: a child named "Rocks" stands for "Rocks.pf".
        // A child whose prefab does not preload gets no entry, so entry indices can differ from
        // child indices.
        std::string prefab = object->GetName() + ".pf";
        if (!Prefabs().Preload(prefab))
            continue;
        EventSpecEntry& entry = m_compiled.emplace_back();
        entry.prefabHash = HashName(prefab.c_str());
        entry.prefabName = std::move(prefab);
        entry.radius = specs->m_radius;
        entry.difficulty = specs->m_difficulty;
        entry.nonRepeatable = specs->m_nonRepeatable;
        entry.faceWorldCenter = specs->m_faceWorldCenter;
        entry.introLookAt = specs->m_introLookAt;
        entry.introLookFrom = specs->m_introLookFrom;
    }
}

// An insertion sort, largest radius first: each index goes before the first entry with a smaller
// radius, so equal radii keep their compiled order. Radii 3, 8, 3, 5 give the indices 1, 3, 0, 2.
// The list is added to and not cleared; Generate empties it, and a second call without a Generate
// between them would list the events twice.
void YelkEventSpawner::OrderByRadius(YelkEventSpawner& spawner)
{
    std::vector<uint32_t>& order = spawner.m_order;
    const std::vector<EventSpecEntry>& compiled = spawner.m_compiled;
    for (uint32_t i = 0; i < compiled.size(); ++i) {
        const float r = compiled[i].radius;
        auto at = std::find_if(order.begin(), order.end(),
                               [&](uint32_t j) { return j < compiled.size() && compiled[j].radius < r; });
        order.insert(at, i);
    }
}

void YelkEventSpawner::CompileAndMaybeGenerate()
{
    Compile();
    // Without SpawnOnCompile the entries just wait for another caller to fill the order list and
    // call Generate. Without an ordering function the order list is used as it stands.
    if (m_spawnOnCompile) {
        if (m_ordering)
            m_ordering(*this);
        Generate();
    }
}

// ---- Start and the frame ----

void YelkEventSpawner::Start()
{
    // The cinematic object's parts are looked up before anything is generated, because a
    // CompileDelay of 0 generates within this same call.
    PrepareIntro();
    if (m_compileDelay == 0) {
        CompileAndMaybeGenerate();
        // Leaves the delay at -1, which the test in Update takes as finished. A delay that is
        // negative from the start never compiles through Start or Update.
        --m_compileDelay;
    }
}

// The countdowns are in frames, and 0 means idle: a delay of 0 for the ship, the intro or the
// pivot leaves that step out instead of running it at once. They are tested in the reverse of the
// order in which they arm each other, so one armed during this call first counts down in the next
// Update. A ship delay of 2 set by Generate here spawns the ship two Updates later.
void YelkEventSpawner::Update(float)
{
    // The first camera move is set by the first complete tour stop; without one there is no tour
    // to start.
    if (m_introCountdown != 0 && --m_introCountdown == 0 && m_firstCameraMove.IsValid()) {
        // A failed start also skips the other countdowns for this frame. The intro countdown is
        // already 0, so the intro is tried again only if SpawnShip arms it anew.
        if (!StartIntro())
            return;
    }
    if (m_pivotCountdown != 0 && --m_pivotCountdown == 0)
        TurnCameraPivot();
    if (m_shipCountdown != 0 && --m_shipCountdown == 0)
        SpawnShip();
    if (m_compileDelay >= 0 && --m_compileDelay == 0) {
        CompileAndMaybeGenerate();
        --m_compileDelay;
    }
}

void YelkEventSpawner::AddStartPoint(const Vector3& position, const Quaternion& rotation, bool highPriority)
{
    m_startPoints.push_back({position, rotation, highPriority});
}

void YelkEventSpawner::SpawnShip()
{
    Vector3 position{};
    Quaternion rotation{};
    if (!m_startPoints.empty()) {
        // The first high-priority point wins. If the search runs off the end there is none, and a
        // random point is taken; the unsigned casts keep the remainder between 0 and size - 1. The
        // choice is kept in m_chosenStart because TurnCameraPivot needs the same point later.
        m_chosenStart = 0;
        while (m_chosenStart < m_startPoints.size() && !m_startPoints[m_chosenStart].highPriority)
            ++m_chosenStart;
        if (m_chosenStart == m_startPoints.size())
            m_chosenStart = static_cast<uint32_t>(GameRand::Next()) % static_cast<uint32_t>(m_startPoints.size());
        position = m_startPoints[m_chosenStart].position;
        rotation = m_startPoints[m_chosenStart].rotation;
    }
    // No ship name: no ship (rather than a look for the file ".pf").
    if (GameObject* ship = m_playerShipName.empty() ? nullptr : Prefabs().Instantiate(m_playerShipName + ".pf")) {
        if (Transform* t = ship->GetTransform()) {
            t->SetPosition(position);
            t->SetRotation(rotation);
        }
    }
    // Armed whether or not a ship was made, so a level without a ship name can still run its
    // intro.
    m_introCountdown = m_introStartDelay;
    m_pivotCountdown = m_playerShipCamDelay;
}

void YelkEventSpawner::TurnCameraPivot()
{
    // The index test also covers a level with no start points, where no index is in range.
    if (m_playerShipCameraPivot.empty() || m_chosenStart >= m_startPoints.size())
        return;
    if (GameObject* pivot = FindObject(m_playerShipCameraPivot.c_str()))
        if (Transform* t = pivot->GetTransform())
            t->SetRotation(m_startPoints[m_chosenStart].rotation);
}

// ---- Generating ----

GameObject* YelkEventSpawner::MakeChild(const std::string& name, GameObject& parent)
{
    GameObject* object = CreateObjectAtPosition({}, name.c_str()).Resolve();
    if (object && object->GetTransform())
        object->GetTransform()->SetParentObject(&parent);
    return object;
}

// Places the events in the order of m_order and leaves that list empty. The bounds and the turning
// toward the centre have to wait until the loop ends, since the centre depends on every circle. An
// index outside the compiled list is passed over, and if the level root cannot be made nothing is
// changed in the order list.
void YelkEventSpawner::Generate()
{
    YelkShipStartPoint::ForgetCachedSpawner();
    GameObject* levelRoot = CreateObjectAtPosition({}, m_levelName.c_str()).Resolve();
    if (!levelRoot)
        return;

    EventPlacement placement(m_order.size());
    TourLinks links;
    // The first stop waits for the id that the timer of the opening blend carries. With
    // IntroEventName "Intro" that is "IntroStartDelay".
    links.trigger = m_introEventName + "StartDelay";
    std::vector<ObjectHandle> facing;
    for (const uint32_t index : m_order) {
        if (index >= m_compiled.size())
            continue;
        EventSpecEntry& entry = m_compiled[index];
        const PlacedCircle& circle = placement.Place(entry.radius);
        GameObject* instance = Prefabs().Instantiate(entry.prefabName);
        Transform* instanceTransform = instance ? instance->GetTransform() : nullptr;
        if (!instanceTransform)
            continue;
        instanceTransform->SetPosition({circle.x, 0.0f, circle.z});
        instanceTransform->SetParentObject(levelRoot);
        // Must come before BuildTourStop, which numbers the stop by the size of this list: the
        // first instance in an empty list is number 1. The list is not cleared here, so a later
        // Generate carries the numbering on.
        m_spawned.emplace_back(instance);
        BuildTourStop(entry, *instance, *levelRoot, links);
        if (entry.faceWorldCenter)
            facing.emplace_back(instance);
    }
    m_order.clear();
    // A closing entry without a camera move. PlaceRelativeCameraPath gives it the intro's look-at,
    // so that the last real stop has a next point too.
    if (m_introRelativeLookFrom)
        m_introPath.push_back({});

    const auto placed = static_cast<int32_t>(placement.Circles().size());
    if (GameObject* outro = m_outroCinematicObject.empty() ? nullptr : FindObject(m_outroCinematicObject.c_str()))
        if (auto* counter = outro->GetComponent<EventCounterScenario>())
            counter->m_eventNumberTarget = placed;

    // With neither bound named, or nothing placed, the world centre is not computed and the
    // instances gathered in facing keep their rotation.
    if ((!m_innerBoundObjectName.empty() || !m_outerBoundObjectName.empty()) && placed > 0) {
        const Vector2 centre = placement.WorldCentre();
        MakeWorldBounds(*levelRoot, centre, placement.Extent(centre), facing);
    }
    // The ship's countdown starts only once the level stands; Update takes it from here.
    m_shipCountdown = m_playerShipSpawnDelay;
}

// Makes one stop of the tour: the camera moves to the look-from point while turning to the look-at
// point, and a timer then holds it there. Objects and scenarios already in the instance are used
// first and only the missing ones are made. An early return leaves links untouched, so the next
// stop joins on to the last complete one.
void YelkEventSpawner::BuildTourStop(EventSpecEntry& entry, GameObject& instance, GameObject& levelRoot,
                                     TourLinks& links)
{
    const std::string g = m_introEventName + std::to_string(m_spawned.size());
    const std::string gd = g + "Delay";
    GameObject* lookAt = FindUnder(instance, entry.introLookAt);
    GameObject* lookFrom = FindUnder(instance, entry.introLookFrom);
    float distance = m_introRelativeOffset.x;
    float height = m_introRelativeOffset.y;
    TimerScenario* timer = nullptr;
    TransformScenario* move = nullptr;
    LookAtScenario* turn = nullptr;
    // Keeps whatever was found first, so a scenario on the look-at object takes precedence over
    // one of the same type on the look-from object. Scenarios found this way keep their own
    // durations.
    auto takeMissing = [&](GameObject& from) {
        if (!timer)
            timer = from.GetComponent<TimerScenario>();
        if (!move)
            move = from.GetComponent<TransformScenario>();
        if (!turn)
            turn = from.GetComponent<LookAtScenario>();
    };

    if (lookAt) {
        takeMissing(*lookAt);
    } else {
        // The made-up name is stored in the compiled entry, so a later use of that entry sees it
        // as well. For the first instance and "Intro" it is "Intro1LookAt".
        if (entry.introLookAt.empty())
            entry.introLookAt = g + "LookAt";
        lookAt = MakeChild(entry.introLookAt, instance);
        if (!lookAt)
            return;
        // With only a look-from object the look-at point is derived from it by the default offset;
        // the look-from branch below applies the same offset the other way round.
        if (lookFrom)
            PlaceAt(*lookAt->GetTransform(), WorldPosition(lookFrom) - m_introDefaultOffset);
    }
    if (lookFrom) {
        takeMissing(*lookFrom);
        const Vector3 d = WorldPosition(lookFrom) - WorldPosition(lookAt);
        // The distance is positive only when neither horizontal part is negative. An offset of (3,
        // 2, 4) gives distance 5 and height 2, and (-3, 2, 4) gives distance -5 and height 2.
        // PlaceRelativeCameraPath multiplies its direction by this value, so a negative one puts
        // the camera on the opposite side.
        const float sign = d.x >= 0.0f && d.z >= 0.0f ? 1.0f : -1.0f;
        distance = sign * std::sqrt(d.x * d.x + d.z * d.z);
        height = d.y;
    } else {
        if (entry.introLookFrom.empty())
            entry.introLookFrom = g + "LookFrom";
        lookFrom = MakeChild(entry.introLookFrom, instance);
        if (!lookFrom)
            return;
        PlaceAt(*lookFrom->GetTransform(), WorldPosition(lookAt) + m_introDefaultOffset);
    }

    if (!timer || !move || !turn) {
        // One object under the level root holds all the scenarios the instance lacks, and only
        // these take their settings from the spawner's properties.
        GameObject* steps = MakeChild(g, levelRoot);
        if (!steps)
            return;
        // A negative IntroEventInterval leaves the new timer's own duration in place.
        if (!timer && (timer = steps->AddComponent<TimerScenario>()) && m_introEventInterval >= 0.0f)
            timer->SetDuration(m_introEventInterval);
        if (!move && (move = steps->AddComponent<TransformScenario>())) {
            move->m_shiftDuration = m_introTransitInterval;
            move->SetQuadraticShift(m_introQuadraticTransit);
            move->SetCircularTranslation(m_introCircularTranslation);
        }
        if (!turn && (turn = steps->AddComponent<LookAtScenario>()))
            turn->m_duration = m_introLookAtInterval;
        if (!timer || !move || !turn)
            return;
    }

    // Each move starts where the previous one ended. The first has no predecessor, so its object
    // is remembered and StartIntro fills in its start once the intro camera exists.
    if (links.previousMove)
        move->m_startPosition = links.previousPoint;
    else
        m_firstCameraMove = ObjectHandle(move->GetGameObject());
    // Overwritten by each stop, so after Generate it names the last one, which the closing blend
    // looks at.
    m_lastLookAtName = lookAt->GetName();
    const Vector3 cameraPoint = WorldPosition(lookFrom);

    // The ids form the chain. For stop 2 of "Intro", the move and the turn are triggered by
    // "Intro1Delay", the move carries "Intro2", the timer is triggered by "Intro2" and carries
    // "Intro2Delay", and that id both deactivates the turn and triggers stop 3.
    timer->SetScenarioTriggerId(g.c_str());
    timer->SetScenarioStringId(gd.c_str());
    move->SetTargetName(m_introCam.c_str());
    move->m_endPosition = cameraPoint;
    move->SetScenarioTriggerId(links.trigger.c_str());
    move->SetScenarioStringId(g.c_str());
    turn->m_sourceName = m_introCam;
    turn->m_targetName = lookAt->GetName();
    turn->SetScenarioTriggerId(links.trigger.c_str());
    turn->SetDeactivationId(gd.c_str());

    links.previousMove = move;
    links.previousPoint = cameraPoint;
    links.trigger = gd;
    // Distance and height are kept so that the camera point can be worked out again from the
    // neighbouring stops, whose positions are not all known yet.
    if (m_introRelativeLookFrom)
        m_introPath.push_back({CompHandle<Transform>::FromComponent(lookAt->GetTransform()),
                               ObjectHandle(move->GetGameObject()), distance, height});
}

void YelkEventSpawner::MakeWorldBounds(GameObject& levelRoot, const Vector2& centre, float extent,
                                       const std::vector<ObjectHandle>& facing)
{
    // Set first, because PlaceBound and FaceWorldCentre both read it. The y part of the 2D centre
    // is world z.
    m_generatedWorldCenter = {centre.x, 0.0f, centre.y};
    // The offsets add up. An extent of 100 with offsets 10 and 20 gives an inner radius of 110 and
    // an outer one of 130; with no inner bound named, the outer radius is 120.
    float radius = extent;
    if (!m_innerBoundObjectName.empty()) {
        radius += m_innerBoundOffset;
        PlaceBound(m_innerBoundObjectName, levelRoot, radius);
    }
    if (!m_outerBoundObjectName.empty())
        PlaceBound(m_outerBoundObjectName, levelRoot, radius + m_outerBoundOffset);
    for (const ObjectHandle& handle : facing)
        if (GameObject* instance = handle.Resolve())
            FaceWorldCentre(*instance);
    if (GameObject* special = Instantiate(m_specialBoundPrefab))
        if (Transform* t = special->GetTransform())
            t->SetPosition(m_generatedWorldCenter);
}

void YelkEventSpawner::PlaceBound(const std::string& name, GameObject& levelRoot, float radius)
{
    GameObject* bound = FindObject(name.c_str());
    // A bound already in the scene is moved to the centre and keeps its parent; only a newly made
    // one goes under the level root.
    if (bound) {
        if (Transform* t = bound->GetTransform())
            PlaceAt(*t, m_generatedWorldCenter);
    } else {
        bound = CreateObjectAtPosition(m_generatedWorldCenter, name.c_str()).Resolve();
        if (!bound)
            return;
        bound->GetTransform()->SetParentObject(&levelRoot);
    }
    // A collider already on the object is reused and reshaped, so its earlier type, size and mask
    // layer are replaced.
    Collision3D* collider = bound->GetComponent<Collision3D>();
    if (!collider)
        collider = bound->AddComponent<Collision3D>();
    if (!collider)
        return;
    collider->SetType(kColliderSphere);
    collider->SetDimensions(radius, radius, radius);
    collider->SetMaskLayer(static_cast<int32_t>(m_boundMaskLayer));
}

void YelkEventSpawner::FaceWorldCentre(GameObject& instance) const
{
    Transform* t = Refreshed(instance.GetTransform());
    if (!t)
        return;
    Refreshed(t->GetParent());
    Vector3 v = m_generatedWorldCenter - t->GetWorldPositionCached();
    // An instance standing at the centre has no direction to face and keeps its rotation;
    // normalising so short a vector would give no usable direction.
    if (v.LengthSquared() <= kFacingEpsilonSquared)
        return;
    v = v.Normalized();
    Vector3 right, up, forward;
    t->GetAxes(right, up, forward);
    // Rounding can carry the dot product of two unit vectors just past 1, where acos returns NaN,
    // hence the clamp. With forward along +Z and the centre due +X, the dot product is 0 and the
    // yaw is pi/2; with the centre due -X it becomes -pi/2.
    float yaw = std::acos(std::clamp(Vector3::Dot(v, forward), -1.0f, 1.0f));
    // A positive turn about Y takes the forward axis toward +X (the right): a centre to the left
    // turns the other way.
    if (Vector3::Dot(v, right) < 0.0f)
        yaw = -yaw;
    t->SetEulerAngles(0.0f, yaw, 0.0f);
}

// ---- The tour ----

Vector2 YelkEventSpawner::ClampedCamPlanes() const
{
    return {std::clamp(m_introDefaultCamPlanes.x, kMinClipDistance, kMaxClipDistance),
            std::clamp(m_introDefaultCamPlanes.y, kMinClipDistance, kMaxClipDistance)};
}

// Adds a camera without looking for one, so callers use it only on an object that has none.
void YelkEventSpawner::EquipIntroCamera(GameObject& object) const
{
    Camera* camera = object.AddComponent<Camera>();
    if (!camera)
        return;
    const Vector2 planes = ClampedCamPlanes();
    camera->SetNearClip(planes.x);
    camera->SetFarClip(planes.y);
}

// Collects the parts of the intro that already exist under the cinematic object. Anything not
// found leaves its handle empty, and StartIntro makes it later, when the ship and its camera can
// be looked up.
void YelkEventSpawner::PrepareIntro()
{
    GameObject* cinematic = FindObject(m_introCinematicObject.c_str());
    if (!cinematic) {
        // A newly made cinematic object has no parts to search for.
        m_introCinematic = CreateObjectAtPosition({}, m_introCinematicObject.c_str());
        return;
    }
    m_introCinematic = ObjectHandle(cinematic);
    if (GameObject* lookAt = FindUnder(*cinematic, m_introLookAtName))
        m_introLookAt = CompHandle<Transform>::FromComponent(lookAt->GetTransform());
    if (GameObject* camera = FindUnder(*cinematic, m_introCam)) {
        m_introCamera = CompHandle<Transform>::FromComponent(camera->GetTransform());
        if (!camera->GetComponent<Camera>())
            EquipIntroCamera(*camera);
    }
    if (GameObject* start = FindUnder(*cinematic, m_introCineStartObj)) {
        m_introStart = ObjectHandle(start);
        PrepareOpeningBlend(*start);
    }
    if (GameObject* end = FindUnder(*cinematic, m_introCineEndObj)) {
        m_introEnd = ObjectHandle(end);
        PrepareClosingBlend(*end);
    }
}

namespace {

// Used only on blends the spawner adds itself; one that was already on the object keeps its own
// names. The names are copied here, so they must be final before the call.
void NameBlend(CinematicScenario& blend, const YelkEventSpawner& spawner)
{
    blend.m_globalTarget = true;
    blend.m_globalSource = true;
    blend.SetCameraName(spawner.m_introCam.c_str());
    blend.m_lookAtName = spawner.m_introLookAtName;
    blend.m_sourceCameraName = spawner.m_playerShipCameraName;
    blend.m_sourceLookAtName = spawner.m_playerShipName;
}

}  // namespace

void YelkEventSpawner::PrepareOpeningBlend(GameObject& start)
{
    CinematicScenario* blend = start.GetComponent<CinematicScenario>();
    if (!blend && (blend = start.AddComponent<CinematicScenario>()))
        NameBlend(*blend, *this);
    const std::string opened = m_introEventName + "Start";
    if (blend) {
        // The blend is marked as triggered already, so it is held inactive at this point, when no
        // tour stop exists yet.
        blend->SetActive(false);
        blend->SetIsTriggered(true);
        blend->m_toCinematic = true;
        blend->SetCameraTransitionTime(0.0f);
        blend->SetScenarioStringId(opened.c_str());
    }
    TimerScenario* timer = start.GetComponent<TimerScenario>();
    if (!timer && (timer = start.AddComponent<TimerScenario>()) && m_introEventInterval >= 0.0f)
        timer->SetDuration(m_introEventInterval);
    if (timer) {
        // Joins the opening to the tour: the blend's id triggers this timer, and the timer's id is
        // the trigger Generate gives to the first stop.
        timer->SetScenarioTriggerId(opened.c_str());
        timer->SetScenarioStringId((m_introEventName + "StartDelay").c_str());
    }
}

void YelkEventSpawner::PrepareClosingBlend(GameObject& end)
{
    CinematicScenario* blend = end.GetComponent<CinematicScenario>();
    if (!blend && (blend = end.AddComponent<CinematicScenario>()))
        NameBlend(*blend, *this);
    if (!blend)
        return;
    blend->SetActive(false);
    blend->m_toCinematic = false;
    blend->SetCameraTransitionTime(m_introTransitInterval);
    // No trigger id is set here because it contains the number of the last stop; StartIntro
    // supplies it after the level has been generated.
    blend->SetScenarioStringId((m_introEventName + "End").c_str());
}

void YelkEventSpawner::MakeIntroStart(GameObject& cinematic)
{
    GameObject* start = MakeChild(m_introCineStartObj, cinematic);
    if (!start)
        return;
    m_introStart = ObjectHandle(start);
    const std::string opened = m_introEventName + "Start";
    if (auto* blend = start->AddComponent<CinematicScenario>()) {
        NameBlend(*blend, *this);
        blend->SetIsTriggered(true);
        blend->m_toCinematic = true;
        blend->m_transitionTime = 0.0f;
        blend->SetCameraTransitionTime(0.0f);
        blend->SetScenarioStringId(opened.c_str());
    }
    if (auto* timer = start->AddComponent<TimerScenario>()) {
        // With an interval the timer waits for the opening blend's id. Without one it is marked as
        // triggered at once and keeps its default duration; in both cases it carries the id that
        // starts the first stop.
        if (m_introEventInterval > 0.0f) {
            timer->SetDuration(m_introEventInterval);
            timer->SetScenarioTriggerId(opened.c_str());
        } else {
            timer->SetIsTriggered(true);
        }
        timer->SetScenarioStringId((m_introEventName + "StartDelay").c_str());
    }
}

void YelkEventSpawner::MakeIntroEnd(GameObject& cinematic)
{
    GameObject* end = MakeChild(m_introCineEndObj, cinematic);
    if (!end)
        return;
    m_introEnd = ObjectHandle(end);
    if (auto* blend = end->AddComponent<CinematicScenario>()) {
        NameBlend(*blend, *this);
        // These replace two names set by NameBlend: the blend back to the player's camera begins
        // at the last stop's look-at and ends at the ship camera's.
        blend->m_lookAtName = m_lastLookAtName;
        blend->m_sourceLookAtName = m_playerShipCameraLookAt;
        blend->m_toCinematic = false;
        blend->m_transitionTime = m_introTransitInterval;
        blend->SetCameraTransitionTime(m_introTransitInterval);
        // Matches the timer id of the stop with the highest number: after five spawned instances
        // of "Intro" it is "Intro5Delay". It relies on no instance being added to the list after
        // Generate.
        blend->SetScenarioTriggerId((m_introEventName + std::to_string(m_spawned.size()) + "Delay").c_str());
        blend->SetScenarioStringId((m_introEventName + "End").c_str());
    }
}

// Completes whatever PrepareIntro did not find and then starts the tour. It returns false when the
// look-at object, the player's camera or the new intro camera is missing; parts made before that
// point stay. The look-at name is settled first because the blends made further down copy it.
bool YelkEventSpawner::StartIntro()
{
    if (m_playerShipCameraLookAt.empty())
        m_playerShipCameraLookAt = m_playerShipName;
    if (!m_introLookAt.Get()) {
        GameObject* lookAt = FindObject(m_playerShipCameraLookAt.c_str());
        if (!lookAt)
            return false;
        m_introLookAt = CompHandle<Transform>::FromComponent(lookAt->GetTransform());
        m_introLookAtName = m_playerShipCameraLookAt;
    }
    if (!m_introCamera.Get()) {
        GameObject* playerCamera = FindObject(m_playerShipCameraName.c_str());
        Transform* from = playerCamera ? playerCamera->GetTransform() : nullptr;
        if (!from)
            return false;
        // The intro camera begins with the position, rotation and scale of the player's camera, so
        // the tour sets out from the player's view.
        GameObject* camera = CreateObjectAtPosition(WorldPosition(from), m_introCam.c_str()).Resolve();
        if (!camera)
            return false;
        Transform* t = camera->GetTransform();
        t->SetRotation(from->GetRotation());
        t->SetScale(from->GetWorldScale());
        // The new rotation and scale go into the world matrix before the camera's position is read
        // further down.
        Refreshed(t);
        m_introCamera = CompHandle<Transform>::FromComponent(t);
        EquipIntroCamera(*camera);
    }
    GameObject* cinematic = m_introCinematic.Resolve();
    if (!m_introStart.IsValid() && cinematic)
        MakeIntroStart(*cinematic);
    if (GameObject* end = m_introEnd.Resolve()) {
        if (auto* blend = end->GetComponent<CinematicScenario>()) {
            // An end object found at Start could not know the last stop yet, so its look-at and
            // trigger are filled in now.
            blend->m_lookAtName = m_lastLookAtName;
            blend->SetScenarioTriggerId((m_introEventName + std::to_string(m_spawned.size()) + "Delay").c_str());
        }
    } else if (cinematic) {
        MakeIntroEnd(*cinematic);
    }
    if (GameObject* first = m_firstCameraMove.Resolve())
        if (auto* move = first->GetComponent<TransformScenario>())
            if (Transform* camera = m_introCamera.Get())
                move->m_startPosition = WorldPosition(camera);
    // Two entries are the least that make a path: one stop and the closing entry.
    if (m_introRelativeLookFrom && m_introPath.size() >= 2)
        PlaceRelativeCameraPath();
    // Comes last, so that the scenarios below the cinematic object have their names, ids and
    // positions before they are activated.
    if (cinematic)
        cinematic->SetDescendantsActive(true);
    return true;
}

// Recomputes the start and end of each camera move from the positions of the neighbouring stops,
// replacing the points BuildTourStop stored. The intro's look-at serves as the neighbour before
// the first stop and after the last.
void YelkEventSpawner::PlaceRelativeCameraPath()
{
    m_introPath.back().lookAt = m_introLookAt;
    auto positionOf = [](const CompHandle<Transform>& handle) { return WorldPosition(handle.Get()); };
    Vector3 previous = positionOf(m_introLookAt);
    Vector3 current = positionOf(m_introPath.front().lookAt);
    Vector3 camera = positionOf(m_introCamera);
    for (std::size_t i = 0; i + 1 < m_introPath.size(); ++i) {
        const IntroPathEntry& entry = m_introPath[i];
        const Vector3 next = positionOf(m_introPath[i + 1].lookAt);
        // Points away from both neighbours, toward the outside of the bend. With previous (0, 0,
        // 0), current (10, 0, 0) and next (10, 0, 10) the sum is (10, 0, -10); distance 5 and
        // height 2 then put the camera at about (13.5, 2, -3.5).
        Vector3 away = (current - next) + (current - previous);
        away.y = 0.0f;
        const float length = away.Length();
        // A stop midway between its neighbours gives a length of 0; skipping the division leaves
        // the camera at the stop itself, raised by the height.
        if (length > kPathEpsilon)
            away = away * (1.0f / length);
        const Vector3 point = current + away * entry.distance + Vector3{0.0f, entry.height, 0.0f};
        if (GameObject* moveObject = entry.cameraMove.Resolve()) {
            if (auto* move = moveObject->GetComponent<TransformScenario>()) {
                move->m_startPosition = camera;
                move->m_endPosition = point;
            }
        }
        // Moves on even when the scenario is gone, so the next move starts from the computed
        // point.
        camera = point;
        previous = current;
        current = next;
    }
    // The path is used up; a later Generate builds a new one with its own closing entry.
    m_introPath.clear();
}
