// Physics throughput: the collision pass over scenes of 100, 1,000 and 5,000 colliders on a few
// layers (spheres and boxes at a level's density, some on moving bodies), the plain pair loops
// for comparison, and the two rigid-body passes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "engine/core/GameObject.h"
#include "engine/core/LogicSystem.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "engine/core/TransformSystem.h"
#include "engine/physics/Collision3D.h"
#include "engine/physics/Collision3DSystem.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/RigidBodySystem.h"

namespace {

// Holds the scene and the systems its components work with. Members are destroyed in reverse
// order, so the scene, declared last, goes before the systems.
struct PhysicsScene {
    LogicSystem logic;
    TransformSystem transforms;
    RigidBodySystem bodies;
    Collision3DSystem collisions;
    SceneMgr scene;

    PhysicsScene()
    {
        // Build and the body benchmark create objects only after this, with the scene already
        // installed as the current one.
        SetSceneMgr(&scene);
        collisions.Start();
    }
    ~PhysicsScene()
    {
        // The scene is emptied first, while the systems are still alive and filled, and the global
        // pointer is reset last, so it stays valid through every clear.
        scene.Clear();
        collisions.Clear();
        bodies.Clear();
        transforms.Clear();
        logic.Clear();
        SetSceneMgr(nullptr);
    }

    // count colliders, about one per 16 square units of a flat field, on layers 0 to 3 with the
    // pairs (0, 0), (1, 2), (2, 2), (1, 3) and (0, 3); a third of them on moving bodies.
    void Build(int count)
    {
        collisions.EnableLayerPair(1, 2);
        collisions.EnableLayerPair(2, 2);
        collisions.EnableLayerPair(1, 3);
        collisions.EnableLayerPair(0, 3);
        // The fixed seed gives the same scene for the same count, so both collision benchmarks
        // measure identical layouts.
        std::mt19937 rng(12345u);
        // The field's side is 4 * sqrt(count), which keeps the density constant: 100 colliders
        // give half = 20, a 40 by 40 field, and 1,600 / 100 = 16 square units each.
        const float half = 2.0f * std::sqrt(static_cast<float>(count));
        std::uniform_real_distribution<float> position(-half, half);
        std::uniform_real_distribution<float> height(-2.0f, 2.0f);
        std::uniform_real_distribution<float> size(0.3f, 1.5f);
        std::uniform_real_distribution<float> speed(-10.0f, 10.0f);
        std::uniform_int_distribution<int> layer(0, 3);
        std::uniform_int_distribution<int> percent(0, 99);
        for (int i = 0; i < count; ++i) {
            GameObject* o = scene.CreateObject("collider");
            Transform* t = o->GetTransform();
            // Braces evaluate their items from left to right, so the random draws land on x,
            // height and z in a fixed order.
            t->SetPosition({position(rng), height(rng), position(rng)});
            t->SetEulerAngles(0.0f, size(rng), 0.0f);
            Collision3D* c = o->AddEngineComponent<Collision3D>();
            if (percent(rng) < 50) {
                c->SetType(kColliderSphere);
                c->SetDimensions(size(rng), 0.0f, 0.0f);
            } else {
                c->SetBox({size(rng), size(rng), size(rng)}, {});
            }
            c->SetMaskLayer(layer(rng));
            // The draws 0 to 32 out of 0 to 99 pass, hence about a third.
            if (percent(rng) < 33) {
                RigidBody* b = o->AddEngineComponent<RigidBody>();
                b->SetGravityEnabled(false);
                b->SetVelocity({speed(rng), 0.0f, speed(rng)});
            }
        }
        // Positions were just set, so the transforms are brought up to date before the first
        // collision pass.
        transforms.Update();
        collisions.Update(0.016f);  // first contacts; later frames keep them
    }
};

// Shared by both collision benchmarks, which differ only in the flag. The timed loop runs neither
// the body nor the transform pass, so the cost is that of collision alone.
void CollisionPass(benchmark::State& state, bool broadPhase)
{
    PhysicsScene s;
    // Set before Build, because Build already runs one collision pass.
    s.collisions.SetBroadPhaseEnabled(broadPhase);
    s.Build(static_cast<int>(state.range(0)));
    for (auto _ : state)
        s.collisions.Update(0.016f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // This is the count from the final frame alone, not a sum over iterations, so it can be
    // compared between the two modes at equal collider counts.
    state.counters["pair_tests"] = static_cast<double>(s.collisions.PairTestsLastFrame());
}

void BM_CollisionPass(benchmark::State& state)
{
    CollisionPass(state, true);
}
BENCHMARK(BM_CollisionPass)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_CollisionPassPlainLoops(benchmark::State& state)
{
    CollisionPass(state, false);
}
BENCHMARK(BM_CollisionPassPlainLoops)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The bodies carry no colliders and the collision system isn't updated, so only the velocity and
// force passes are timed. An item is one body taken through both passes.
void BM_RigidBodyPasses(benchmark::State& state)
{
    PhysicsScene s;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        GameObject* o = s.scene.CreateObject("body");
        RigidBody* b = o->AddEngineComponent<RigidBody>();
        b->SetVelocity({1.0f, 0.0f, 0.5f});
        b->SetAngularVelocity({0.0f, 0.1f, 0.0f});
        // Drag gives every body some damping to work out, besides its linear and angular velocity.
        b->SetVelocityDrag(0.1f);
    }
    for (auto _ : state) {
        s.bodies.ApplyVelocity(0.016f);
        s.bodies.ApplyForces(0.016f);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RigidBodyPasses)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
