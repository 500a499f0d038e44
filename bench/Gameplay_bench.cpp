// The frames a level of the game runs, beside Bullet's collision world on the same colliders.
//
// - Ship.scn, the shipped scene: its whole running frame headless, and its collision pass alone
//   (its colliders on their layers, with the layer pairs the scene enables).
// - A synthetic level: 100, 1,000 and 5,000 colliders on 8 layers with 12 enabled pairs (two of
//   them within a layer), spheres and boxes at a level's density, a third on moving bodies.
// Each collision case runs the engine's pass and Bullet's btCollisionWorld (btDbvtBroadphase, the
// layers as collision-filter groups and masks) on the same colliders, alternately in one process:
// the counters give both medians and their ratio.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/FrameTimer.h"
#include "engine/core/GameObject.h"
#include "engine/core/InputMgr.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision3D.h"
#include "engine/physics/Collision3DSystem.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/Engine.h"
#include "tests/support/ScriptedDevices.h"

namespace {

constexpr float kFrameDt = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 120;

// The engine headless (no window, no graphics) in the game's working folder, its first level
// started.
class GameEngine {
public:
    GameEngine()
    {
        m_ok = chdir(TW_RUN_DIR) == 0 && Engine::Instance().Init(nullptr, 1280, 720, std::make_unique<ScriptedDevices>());
        if (m_ok)
            Step();
    }
    ~GameEngine() { Engine::Shutdown(); }
    GameEngine(const GameEngine&) = delete;
    GameEngine& operator=(const GameEngine&) = delete;

    bool Ok() const { return m_ok; }
    Engine& engine() { return Engine::Instance(); }
    void Step()
    {
        GetFrameTimer().scaledDelta = kFrameDt;
        InputMgr::Instance().Update();
        Engine::Instance().Frame();
    }
    // Requests the scene and steps to its first running frame.
    bool Load(const char* path)
    {
        RequestSceneLoad(path, false);
        Engine& e = engine();
        if (e.CurrentState() == Engine::FrameState::Running)
            Step();
        for (int i = 0; i < 10 && e.IsRunning() && e.CurrentState() != Engine::FrameState::Running; ++i)
            Step();
        return e.IsRunning() && e.CurrentState() == Engine::FrameState::Running;
    }

private:
    bool m_ok = false;
};

// Bullet's collision world over the live colliders of a collision system: one collision object per
// collider (a sphere of its world radius, or a box of its half-extents times its object's scale),
// in the group of its layer with the layers its layer meets as mask.
class BulletWorld {
public:
    BulletWorld()
        : m_dispatcher(&m_config), m_world(&m_dispatcher, &m_broadphase, &m_config)
    {
    }
    ~BulletWorld()
    {
        for (auto& o : m_objects)
            m_world.removeCollisionObject(o.get());
    }
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    void AddAll(Collision3DSystem& collisions)
    {
        for (int32_t i = 0; i < collisions.PoolSize(); ++i) {
            Collision3D* c = collisions.Get(i);
            if (!c || !c->IsUpdatable())
                continue;
            const int32_t layer = c->GetMaskLayer();
            if (layer < 0 || layer >= Collision3DSystem::kLayerCount)
                continue;
            const Matrix4x4 m = c->GetWorldMatrix();
            // Rows act on column vectors: the columns are the turned and scaled axes.
            const btVector3 ax(m.m[0], m.m[4], m.m[8]);
            const btVector3 ay(m.m[1], m.m[5], m.m[9]);
            const btVector3 az(m.m[2], m.m[6], m.m[10]);
            const Vector3 d = c->GetDimensions();
            std::unique_ptr<btCollisionShape> shape;
            if (c->GetType() == kColliderSphere)
                shape = std::make_unique<btSphereShape>(std::fabs(d.x) * ax.length());
            else
                shape = std::make_unique<btBoxShape>(btVector3(std::fabs(d.x) * ax.length(), std::fabs(d.y) * ay.length(),
                                                               std::fabs(d.z) * az.length()));
            btMatrix3x3 basis(ax.x(), ay.x(), az.x(), ax.y(), ay.y(), az.y(), ax.z(), ay.z(), az.z());
            for (int k = 0; k < 3; ++k) {
                btVector3 col = basis.getColumn(k);
                if (col.length2() > 0)
                    col.normalize();
                basis[0][k] = col.x();
                basis[1][k] = col.y();
                basis[2][k] = col.z();
            }
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(shape.get());
            object->setWorldTransform(btTransform(basis, btVector3(m.m[3], m.m[7], m.m[11])));
            const int group = 1 << layer;
            const int mask = static_cast<int>(collisions.LayerMask(layer));
            m_world.addCollisionObject(object.get(), group, mask);
            m_shapes.push_back(std::move(shape));
            m_objects.push_back(std::move(object));
        }
    }

    // One pass: bounds brought up to date, pairs found, narrow phase run; the contact points are
    // counted (as the engine's pass hands each contact to its objects).
    int Pass()
    {
        m_world.performDiscreteCollisionDetection();
        int contacts = 0;
        const int n = m_dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i)
            contacts += m_dispatcher.getManifoldByIndexInternal(i)->getNumContacts();
        return contacts;
    }
    int Objects() const { return static_cast<int>(m_objects.size()); }

private:
    btDefaultCollisionConfiguration m_config;
    btCollisionDispatcher m_dispatcher;
    btDbvtBroadphase m_broadphase;
    btCollisionWorld m_world;
    std::vector<std::unique_ptr<btCollisionShape>> m_shapes;
    std::vector<std::unique_ptr<btCollisionObject>> m_objects;
};

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Each iteration runs the engine's pass and Bullet's once, timed apart; the benchmark's own time is
// the engine's. The counters hold both medians (microseconds) and their ratio.
void RunBesideBullet(benchmark::State& state, Collision3DSystem& collisions)
{
    BulletWorld bullet;
    bullet.AddAll(collisions);
    bullet.Pass();
    collisions.Update(kFrameDt);
    std::vector<double> engineTimes, bulletTimes;
    using Clock = std::chrono::steady_clock;
    int contacts = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        collisions.Update(kFrameDt);
        const auto t1 = Clock::now();
        state.PauseTiming();
        const auto t2 = Clock::now();
        contacts = bullet.Pass();
        const auto t3 = Clock::now();
        state.ResumeTiming();
        engineTimes.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        bulletTimes.push_back(std::chrono::duration<double, std::micro>(t3 - t2).count());
    }
    const double e = Median(engineTimes);
    const double b = Median(bulletTimes);
    state.counters["engine_us"] = e;
    state.counters["bullet_us"] = b;
    state.counters["ratio"] = b > 0.0 ? e / b : 0.0;
    state.counters["colliders"] = bullet.Objects();
    state.counters["pair_tests"] = collisions.PairTestsLastFrame();
    state.counters["bullet_points"] = contacts;
}

constexpr const char* kShipScene = "Assets\\Scenes\\Ship.scn";

// Ship.scn loaded and run for the warm-up frames; false (and the benchmark skipped) when it does
// not load.
bool StartShipScene(GameEngine& ge, benchmark::State& state)
{
    if (!ge.Ok() || !ge.Load(kShipScene)) {
        state.SkipWithError("Ship.scn did not load");
        return false;
    }
    for (int i = 0; i < kWarmUpFrames; ++i)
        ge.Step();
    return true;
}

// The whole running frame of Ship.scn.
void BM_ShipSceneFrame(benchmark::State& state)
{
    GameEngine ge;
    if (!StartShipScene(ge, state))
        return;
    for (auto _ : state)
        ge.Step();
    state.counters["pair_tests"] = ge.engine().Collisions().PairTestsLastFrame();
}
BENCHMARK(BM_ShipSceneFrame)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
// A fixed count of frames, for instruction counts under callgrind (steady on a loaded machine):
// two runs with different counts give the cost of one frame.
BENCHMARK(BM_ShipSceneFrame)->Name("BM_ShipSceneFrame/frames:500")->Iterations(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShipSceneFrame)->Name("BM_ShipSceneFrame/frames:1500")->Iterations(1500)->Unit(benchmark::kMicrosecond);

// Ship.scn's collision pass alone, beside Bullet's world on its colliders.
void BM_ShipSceneCollisionPassVsBullet(benchmark::State& state)
{
    GameEngine ge;
    if (!StartShipScene(ge, state))
        return;
    RunBesideBullet(state, ge.engine().Collisions());
}
BENCHMARK(BM_ShipSceneCollisionPassVsBullet)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

// count colliders at one per 16 square units of a flat field on layers 0 to 7, with the pairs (1, 1),
// (4, 4), (0, 1), (0, 2), (0, 3), (1, 2), (2, 5), (3, 4), (3, 6), (5, 7), (6, 7) and (0, 7); half
// spheres, half boxes of sizes 0.3 to 1.5, a third on moving bodies.
void BuildLayeredField(Engine& engine, int count)
{
    Collision3DSystem& collisions = engine.Collisions();
    static constexpr int kPairs[12][2] = {{1, 1}, {4, 4}, {0, 1}, {0, 2}, {0, 3}, {1, 2},
                                          {2, 5}, {3, 4}, {3, 6}, {5, 7}, {6, 7}, {0, 7}};
    for (const auto& p : kPairs)
        collisions.EnableLayerPair(p[0], p[1]);
    std::mt19937 rng(777u);
    const float half = 2.0f * std::sqrt(static_cast<float>(count));
    std::uniform_real_distribution<float> position(-half, half);
    std::uniform_real_distribution<float> height(-2.0f, 2.0f);
    std::uniform_real_distribution<float> size(0.3f, 1.5f);
    std::uniform_real_distribution<float> speed(-10.0f, 10.0f);
    std::uniform_real_distribution<float> turn(0.0f, 6.2831853f);
    std::uniform_int_distribution<int> layer(0, 7);
    for (int i = 0; i < count; ++i) {
        GameObject* o = engine.Scene().CreateObject("collider");
        Transform* t = o->GetTransform();
        t->SetPosition({position(rng), height(rng), position(rng)});
        t->SetEulerAngles(0.0f, turn(rng), 0.0f);
        Collision3D* c = o->AddEngineComponent<Collision3D>();
        if (i % 2 == 0) {
            c->SetType(kColliderSphere);
            c->SetDimensions(size(rng), 0.0f, 0.0f);
        } else {
            c->SetBox({size(rng), size(rng), size(rng)}, {});
        }
        c->SetMaskLayer(layer(rng));
        if (i % 3 == 0) {
            RigidBody* b = o->AddEngineComponent<RigidBody>();
            b->SetGravityEnabled(false);
            b->SetVelocity({speed(rng), 0.0f, speed(rng)});
        }
    }
    engine.Transforms().Update();
}

void BM_LayeredCollisionPassVsBullet(benchmark::State& state)
{
    GameEngine ge;
    if (!ge.Ok()) {
        state.SkipWithError("the engine did not start");
        return;
    }
    BuildLayeredField(ge.engine(), static_cast<int>(state.range(0)));
    RunBesideBullet(state, ge.engine().Collisions());
}
BENCHMARK(BM_LayeredCollisionPassVsBullet)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

}  // namespace
