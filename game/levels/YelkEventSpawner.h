#pragma once
// The level-event spawner: builds a level's events when the level runs, brings in the player ship
// at a start point and shows the players the level with a camera tour.
//
// Templates. The spawner's direct child objects that carry a YelkEventSpecs are its event
// templates; each is named after its event's prefab without ".pf". Compiling reads them, in child
// order, into the compiled list (a template whose prefab cannot be loaded is left out). Compiling
// happens in Start when CompileDelay is 0, else CompileDelay updates later (never when negative);
// CompileDelay is -1 afterwards. With SpawnOnCompile the level is generated at once; otherwise a
// YelkEventRestart on the same object generates it (leaving out completed events).
//
// Generating (Generate) places the ordered events (largest Radius first) round the origin
// (EventPlacement), each event's prefab instance at its circle's centre under a new root object
// named LevelName, and for every instance chains the steps of the intro tour; then it sets the
// target of the EventCounterScenario on OutroCinematicObject to the number of events placed, and,
// when InnerBoundObjectName or OuterBoundObjectName is set, encloses the events: the bound
// objects (found by name, else made) get a sphere collider on BoundMaskLayer round the events'
// centre (GeneratedWorldCenter), of radius the events' extent plus InnerBoundOffset, and that plus
// OuterBoundOffset; instances whose template has FaceWorldCenter are turned toward the centre,
// and SpecialBoundPrefab is placed there.
//
// The event prefab contract (what a prefab placed by a template must and may hold):
// - one root object; the spawner sets its local position to the circle's centre (y 0) and makes
//   it a child of the level root, so the prefab is laid out round its root's origin and fits in
//   its template's Radius; with FaceWorldCenter its forward axis (+Z) is turned to the centre;
// - optionally the points its template names in IntroLookAt and IntroLookFrom, somewhere below
//   the root; the intro camera flies to the look-from point and turns to the look-at point (a
//   missing one is made: the look-at at the root, the look-from IntroDefaultOffset above it). The
//   names are looked up in the whole scene by the camera steps, so they should be unique;
// - optionally a TimerScenario, TransformScenario and LookAtScenario on those points, whose own
//   timings the tour then keeps (the spawner sets their names);
// - when the event is done it raises the level event the level's outro counter counts (a
//   LEVEL_EVENT_END whose name the scene chooses; Voyage.scn counts "EventComplete").
//
// The ship. PlayerShipSpawnDelay frames after generating, the prefab PlayerShipName + ".pf" is
// placed at a registered start point (YelkShipStartPoint): the first marked high priority, else
// one drawn with GameRand; at the origin when none registered. PlayerShipCamDelay frames later
// the object PlayerShipCameraPivot takes the start point's rotation, and IntroStartDelay frames
// after the spawn the tour starts. A countdown armed with 0 never fires.
//
// The tour (level events, all LEVEL_EVENT_END, N = IntroEventName, k = 1, 2, ... the events in
// spawn order, n their number): the opening blend to the intro camera raises N + "Start"; a timer
// then N + "StartDelay"; each event's camera move raises N + k on arrival and its timer
// N + k + "Delay" after IntroEventInterval; after N + n + "Delay" the closing blend hands the view
// back to the player's camera and raises N + "End". The intro objects live below
// IntroCinematicObject: IntroLookAt, IntroCam (given a Camera with IntroDefaultCamPlanes when it
// has none), IntroCineStartObj and IntroCineEndObj. Those the scene lacks are made when the tour
// starts (the intro camera at the player's camera). Hand-made intro objects come before the
// spawner in the scene, so that the spawner prepares them before they start.
#include <cstdint>
#include <string>
#include <vector>

#include "game/Gameplay.h"

class YelkEventSpawner;
class TimerScenario;
class TransformScenario;
class LookAtScenario;

// One compiled event template.
struct EventSpecEntry {
    std::string prefabName;  // the template's object name + ".pf"
    uint32_t prefabHash = 0;  // HashName(prefabName)
    float radius = 1.0f;
    int32_t difficulty = 0;
    bool nonRepeatable = false;
    bool faceWorldCenter = false;
    std::string introLookAt;
    std::string introLookFrom;
};

// A place where the player ship may start.
struct StartPointEntry {
    Vector3 position;
    Quaternion rotation;
    bool highPriority = false;
};

// One stop of the tour's camera path, re-placed at the tour's start relative to its look-at point.
struct IntroPathEntry {
    CompHandle<Transform> lookAt;
    ObjectHandle cameraMove;  // the object carrying the stop's TransformScenario
    float distance = 0.0f;
    float height = 0.0f;
};

class YelkEventSpawner : public GameComponent<YelkEventSpawner, "YelkEventSpawner"> {
public:
    using OrderingFunction = void (*)(YelkEventSpawner& spawner);
    static constexpr uint32_t kNoStartPoint = 0xffffffffu;

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    // Rebuilds the compiled list from the object's direct children.
    void Compile();
    // Appends every compiled index to the order list, largest radius first, equal radii in
    // compile order.
    static void OrderByRadius(YelkEventSpawner& spawner);
    // Places the ordered events, builds their tour steps and the world bounds, arms the ship.
    void Generate();
    void AddStartPoint(const Vector3& position, const Quaternion& rotation, bool highPriority);

    const std::vector<EventSpecEntry>& CompiledList() const { return m_compiled; }
    std::vector<uint32_t>& OrderList() { return m_order; }
    const std::vector<ObjectHandle>& SpawnedList() const { return m_spawned; }
    const std::vector<StartPointEntry>& StartPoints() const { return m_startPoints; }
    uint32_t ChosenStartIndex() const { return m_chosenStart; }
    const std::vector<IntroPathEntry>& IntroPath() const { return m_introPath; }
    ObjectHandle FirstCameraMove() const { return m_firstCameraMove; }
    const std::string& LastLookAtName() const { return m_lastLookAtName; }
    bool IsCompiled() const { return !m_compiled.empty(); }

    int32_t m_compileDelay = 0;
    bool m_spawnOnCompile = false;
    bool m_destroyOnComplete = true;
    std::string m_levelName = "GeneratedLevel";
    std::string m_playerShipName;
    std::string m_playerShipCameraName;
    std::string m_playerShipCameraLookAt;
    std::string m_playerShipCameraPivot;
    uint32_t m_playerShipSpawnDelay = 2;
    uint32_t m_playerShipCamDelay = 1;
    std::string m_introEventName = "IntroCineEvt";
    std::string m_introCinematicObject = "IntroCine";
    std::string m_introLookAtName = "IntroLookAt";
    std::string m_introCam = "IntroCam";
    std::string m_introCineStartObj = "CineStart";
    std::string m_introCineEndObj = "CineEnd";
    uint32_t m_introStartDelay = 1;
    float m_introEventInterval = 1.0f;
    float m_introTransitInterval = 1.0f;
    float m_introLookAtInterval = 1.0f;
    Vector3 m_introDefaultOffset{0.0f, 25.0f, -5.0f};
    Vector2 m_introDefaultCamPlanes{0.85f, 3000.0f};
    bool m_introRelativeLookFrom = true;
    Vector2 m_introRelativeOffset{125.0f, 50.0f};
    bool m_introQuadraticTransit = true;
    bool m_introCircularTranslation = true;
    std::string m_outroCinematicObject = "OutroCineEvt";
    Vector3 m_generatedWorldCenter{};
    std::string m_innerBoundObjectName;
    std::string m_outerBoundObjectName;
    float m_innerBoundOffset = 0.0f;
    float m_outerBoundOffset = 100.0f;
    uint32_t m_boundMaskLayer = 0;
    int32_t m_specialBoundPrefab = -1;

    // The ordering the compile steps run (OrderByRadius unless replaced).
    OrderingFunction m_ordering = &YelkEventSpawner::OrderByRadius;

private:
    // The "Compiled" property: a view of the compiled list; a value read from a file is ignored.
    bool GetCompiled() const { return IsCompiled(); }
    void SetCompiled(bool) {}

    void CompileAndMaybeGenerate();
    void SpawnShip();
    void TurnCameraPivot();

    // The tour's two ends (the preparation in Start, the start when the countdown runs out).
    void PrepareIntro();
    // False when the tour cannot start (no player camera or camera look-at).
    bool StartIntro();
    void PrepareOpeningBlend(GameObject& start);
    void PrepareClosingBlend(GameObject& end);
    void MakeIntroStart(GameObject& cinematic);
    void MakeIntroEnd(GameObject& cinematic);
    void PlaceRelativeCameraPath();
    void EquipIntroCamera(GameObject& camera) const;

    // One placed event's tour steps (Generate).
    struct TourLinks {
        std::string trigger;  // the name the next camera move and turn start on
        TransformScenario* previousMove = nullptr;
        Vector3 previousPoint;
    };
    void BuildTourStop(EventSpecEntry& entry, GameObject& instance, GameObject& levelRoot, TourLinks& links);
    void MakeWorldBounds(GameObject& levelRoot, const Vector2& centre, float extent,
                         const std::vector<ObjectHandle>& facing);
    // The bound object named name at the world centre, with a sphere collider of that radius.
    void PlaceBound(const std::string& name, GameObject& levelRoot, float radius);
    void FaceWorldCentre(GameObject& instance) const;

    // A new object at the origin below parent.
    static GameObject* MakeChild(const std::string& name, GameObject& parent);
    Vector2 ClampedCamPlanes() const;

    std::vector<EventSpecEntry> m_compiled;
    std::vector<uint32_t> m_order;
    std::vector<ObjectHandle> m_spawned;
    std::vector<StartPointEntry> m_startPoints;
    uint32_t m_chosenStart = kNoStartPoint;
    uint32_t m_shipCountdown = 0;
    uint32_t m_pivotCountdown = 0;
    uint32_t m_introCountdown = 0;

    ObjectHandle m_introCinematic;
    CompHandle<Transform> m_introLookAt;
    CompHandle<Transform> m_introCamera;
    ObjectHandle m_introStart;
    ObjectHandle m_introEnd;
    ObjectHandle m_firstCameraMove;
    std::string m_lastLookAtName;
    std::vector<IntroPathEntry> m_introPath;
};
