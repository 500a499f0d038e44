#pragma once
// The base of the gameplay component classes, and GameComponent, the template every such class
// derives from:
//
//     class ShipFire : public GameComponent<ShipFire, "ShipFire"> { ... };
//     class TimerScenario : public GameComponent<TimerScenario, "TimerScenario", ScenarioStep> { ... };
//
// The third argument is a gameplay base class of the component's own (derived from
// GameplayComponent); it may publish property groups that its subclasses place in their order
// (Property.h, EngineComponent::AddProperties).
//
// What a component reaches through its base:
// - its object and its own Transform: GetGameObject(), GetTransform();
// - a sibling component by class, engine or gameplay: GetComponent<RigidBody>(),
//   GetComponent<GenericHealth>(); and a new one: AddComponent<T>();
// - observers that call one of its member functions: ObserveOwnEvent (the object's Event
//   component) and ObserveGlobalEvent (the event system). The component's subscriptions end with
//   it: when it is destroyed (its object destroyed, the component removed, the level reset) the
//   base takes back every observer it registered, so a class writes no stop call for that. The
//   Stop forms are for a class that stops hearing an event while it lives;
// - QueueEvent, FindObject, FindBelow (by name in its own subtree), Instantiate (a prefab by
//   registry index);
// - Require, for the named objects and components it cannot work without: a name that finds
//   nothing writes one line on stderr naming the component, its object and the name (below);
// - the engine's services, each by one name: Scene(), Events(), Input(), Prefabs(), Timer(),
//   Directories(), Transforms(), Logic(), AudioSys(), Renderers(), Cameras(), Lights(),
//   Particles(), Animations(), AnimationData(), Collisions(), RigidBodies(), GUI(), Fonts(),
//   Water(), WaterProjectors(), Sky(), Overlay(), Graphics(). The ones that live with the engine
//   (or with the systems a test builds) are pointers, null when there is none; Input, Prefabs,
//   Timer, Directories and Graphics exist for the whole run and are references. They are static,
//   so game code that is no component reaches them the same way (GameplayComponent::Prefabs()).
//   The services above the engine core are templates only so that this header includes nothing
//   above the core: the caller includes the service it uses (game/Gameplay.h brings them all).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/DirectoryMgr.h"
#include "engine/core/EngineComponent.h"
#include "engine/core/EventSystem.h"
#include "engine/core/FrameTimer.h"
#include "engine/core/GameObject.h"
#include "engine/core/InputMgr.h"
#include "engine/core/LogicSystem.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/PrefabMgr.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/TransformSystem.h"

class Transform;
class AudioSystem;
class RenderSystem;
class CameraSystem;
class LightSystem;
class ParticleSS;
class Animation3DSystem;
class Animation3DDatabase;
class Collision3DSystem;
class RigidBodySystem;
class GUIMgr;
class FontLibrary;
class WaterSurface;
class TexWaterProjectorSystem;
class SkyDome;
class OverlayPass;
class GraphicsMgr;

class GameplayComponent : public LogicComponent {
public:
    GameplayComponent() = default;
    // Takes back the observers the component still has registered (see above).
    ~GameplayComponent() override;
    GameplayComponent(const GameplayComponent&) = delete;
    GameplayComponent& operator=(const GameplayComponent&) = delete;

    // The object's Transform; null when the component has no object.
    Transform* GetTransform() const
    {
        const GameObject* object = GetGameObject();
        return object ? object->GetTransform() : nullptr;
    }
    // A component of class T on the same object (for a gameplay class, the last-attached one);
    // null when there is none or no object.
    template <class T>
    T* GetComponent() const
    {
        const GameObject* object = GetGameObject();
        return object ? object->template GetComponent<T>() : nullptr;
    }
    // Adds a component of class T to the object; null when the object already has one, or there
    // is no object.
    template <class T>
    T* AddComponent() const
    {
        GameObject* object = GetGameObject();
        return object ? object->template AddComponent<T>() : nullptr;
    }

    // Registers method (a member function of this component's class) as an observer of key on
    // the object's Event component; false when there is none or the same observer is there. The
    // observer is taken back when the component is destroyed.
    template <class C>
    bool ObserveOwnEvent(const EventKey& key, void (C::*method)(const EventType&)) const
    {
        return Observe(OwnEvents(), key, method, true);
    }
    template <class C>
    bool StopObservingOwnEvent(const EventKey& key, void (C::*method)(const EventType&)) const
    {
        return Observe(OwnEvents(), key, method, false);
    }
    // The same on the event system's global observers.
    template <class C>
    bool ObserveGlobalEvent(const EventKey& key, void (C::*method)(const EventType&)) const
    {
        return Observe(Events(), key, method, true);
    }
    template <class C>
    bool StopObservingGlobalEvent(const EventKey& key, void (C::*method)(const EventType&)) const
    {
        return Observe(Events(), key, method, false);
    }

    // Queues a heap global event for a later frame (EventSystem::Queue); the event is the event
    // system's from here on: one it refuses (an entity event), or one queued without an event
    // system, is deleted. True when queued.
    static bool QueueEvent(EventType* event)
    {
        EventSystem* events = Events();
        if (events && events->Queue(event))
            return true;
        delete event;
        return false;
    }
    // Required look-ups: the object (or the component on it) as ref.Get() gives it. When the name
    // has never found it, one line goes to stderr, once per component and missing name (a
    // component lives for one level, so once per level), naming the component's class, its object
    // and what is missing:
    //     CameraShake on "Camera": no object named "Rig"
    //     LockOntoTarget on "Turret": object "Target" has no RigidBody
    // A name that found its object once is not missing when that object is gone since (it was
    // destroyed in play). Look-ups a component can do without use ref.Get() and stay silent.
    GameObject* Require(const ObjectRef& ref) const
    {
        GameObject* object = ref.Get();
        if (!object && !ref.WasFound())
            ReportMissing(MissingObjectText(ref.Name()));
        return object;
    }
    template <class T>
    T* Require(const ComponentRef<T>& ref) const
    {
        T* component = ref.Get();
        if (!component && !ref.ComponentWasFound()) {
            if (ref.Object())
                ReportMissing("object \"" + ref.Name() + "\" has no " + T::kTypeName);
            else if (!ref.WasFound())
                ReportMissing(MissingObjectText(ref.Name()));
        }
        return component;
    }
    // The same line for a required look-up of another kind (a child found by name, say): what
    // completes "<class> on \"<object>\": ". True when the line was written now, false when this
    // component has reported the same text before.
    bool ReportMissing(std::string_view what) const { return ReportOnce(what); }
    // One line on stderr, "<class> on \"<object>\": <what>", once per component and text (the form
    // of the reports above, for faults other than missing look-ups: a property value out of its
    // bounds, say). True when the line was written now.
    bool ReportOnce(std::string_view what) const;
    // "<class> on \"<object>\"" ("<class> on no object"), naming the component in a message.
    std::string Describe() const;
    static std::string MissingObjectText(std::string_view name)
    {
        return "no object named \"" + std::string(name) + "\"";
    }

    // The alive object with that name at the highest pool position (FindGameObject).
    static GameObject* FindObject(const char* name) { return FindGameObject(name); }
    // The first object named name in this object's transform subtree, itself first, depth first
    // (TransformSystem::FindByName); and its component of class T. Null when there is none.
    GameObject* FindBelow(const char* name) const { return FindBelow(GetGameObject(), name); }
    // The same below another object (root first); null without root.
    static GameObject* FindBelow(const GameObject* root, const char* name);
    template <class T>
    T* FindBelow(const char* name) const
    {
        GameObject* object = FindBelow(name);
        return object ? object->template GetComponent<T>() : nullptr;
    }
    // A new copy of a prefab (a registry index, as prefab properties hold); null for -1 or an
    // index the registry never gave.
    static GameObject* Instantiate(int32_t prefab) { return Prefabs().InstantiateIndex(prefab); }

    // The engine's services (see above).
    static SceneMgr* Scene() { return GetSceneMgr(); }
    static EventSystem* Events() { return EventSystem::Instance(); }
    static TransformSystem* Transforms() { return TransformSystem::Instance(); }
    static LogicSystem* Logic() { return LogicSystem::Instance(); }
    static InputMgr& Input() { return InputMgr::Instance(); }
    static PrefabMgr& Prefabs() { return PrefabMgr::Instance(); }
    static FrameTimer& Timer() { return GetFrameTimer(); }
    static DirectoryMgr& Directories() { return DirectoryMgr::Instance(); }
    template <class S = AudioSystem> static S* AudioSys() { return S::Instance(); }
    template <class S = RenderSystem> static S* Renderers() { return S::Instance(); }
    template <class S = CameraSystem> static S* Cameras() { return S::Instance(); }
    template <class S = LightSystem> static S* Lights() { return S::Instance(); }
    template <class S = ParticleSS> static S* Particles() { return S::Instance(); }
    template <class S = Animation3DSystem> static S* Animations() { return S::Instance(); }
    template <class S = Animation3DDatabase> static S* AnimationData() { return S::Instance(); }
    template <class S = Collision3DSystem> static S* Collisions() { return S::Instance(); }
    template <class S = RigidBodySystem> static S* RigidBodies() { return S::Instance(); }
    template <class S = GUIMgr> static S* GUI() { return S::Instance(); }
    template <class S = FontLibrary> static S* Fonts() { return S::Instance(); }
    template <class S = WaterSurface> static S* Water() { return S::Instance(); }
    template <class S = TexWaterProjectorSystem> static S* WaterProjectors() { return S::Instance(); }
    template <class S = SkyDome> static S* Sky() { return S::Instance(); }
    template <class S = OverlayPass> static S* Overlay() { return S::Instance(); }
    template <class S = GraphicsMgr> static S& Graphics() { return S::Instance(); }

private:
    // An observer the component registered: its table (an Event component, or the event
    // system's global table for the null handle), key and a copy of the callback.
    struct Subscription {
        CompHandle<Event> table;
        EventKey key;
        std::unique_ptr<Callback> callback;
    };

    // HashName of every text ReportOnce has written for this component.
    mutable std::vector<uint32_t> m_reportedMissing;
    // Components subscribe and unsubscribe as their state changes while a level runs: the list
    // takes its storage from the small-object pool.
    mutable std::vector<Subscription, SmallObjectAllocator<Subscription>> m_subscriptions;

    // Adds or removes this component's observer on an observer table (an Event or the event
    // system) and keeps the list of its subscriptions; false without a table.
    template <class Table, class C>
    bool Observe(Table* table, const EventKey& key, void (C::*method)(const EventType&), bool add) const
    {
        if (!table)
            return false;
        const HandleMemberCallback<C> callback(static_cast<const C*>(this), method);
        if (!add) {
            Forget(TableHandle(table), key, callback);
            return table->RemoveObserver(key, callback);
        }
        if (!table->AddObserver(key, callback))
            return false;
        m_subscriptions.push_back({TableHandle(table), key, std::unique_ptr<Callback>(callback.Clone())});
        return true;
    }
    static CompHandle<Event> TableHandle(const Event* events) { return CompHandle<Event>(events); }
    static CompHandle<Event> TableHandle(const EventSystem*) { return {}; }
    void Forget(const CompHandle<Event>& table, const EventKey& key, const Callback& callback) const;
    Event* OwnEvents() const
    {
        const GameObject* object = GetGameObject();
        return object ? object->GetEvent() : nullptr;
    }
};

template <class T, FixedName Name, class Base = GameplayComponent>
using GameComponent = EngineComponent<T, LogicSystem, Name, kTypeLogic, Base>;
