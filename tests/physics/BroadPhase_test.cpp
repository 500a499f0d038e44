// The broad phase gives exactly the contacts, contact lists and callbacks of the plain pair loops,
// frame after frame, on a random scene of moving and resting colliders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace {

struct FrameRecord {
    std::vector<std::string> calls;
    std::vector<std::string> contacts;  // per collider: its entries as text with exact bits
};

std::string Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return std::to_string(u);
}

// The frames of the plain loops and of the grid hold the same calls and the same lists.
void ExpectSameFrames(const std::vector<FrameRecord>& plain, const std::vector<FrameRecord>& swept)
{
    ASSERT_EQ(plain.size(), swept.size());
    for (std::size_t f = 0; f < plain.size(); ++f) {
        SCOPED_TRACE(f);
        EXPECT_TRUE(plain[f].calls == swept[f].calls);
        EXPECT_TRUE(plain[f].contacts == swept[f].contacts);
    }
}

class BroadPhaseTest : public PhysicsFixture {
protected:
    // sparse: every other collider in a second crowd far off along x, so that the grid's cells are
    // too many to lay out and are hashed. crowd: that many colliders about one point, nearly all on
    // one layer, so that one layer pair finds more contacts than the pass holds back at once.
    // count: the colliders of a scene that is not a crowd.
    void BuildScene(uint32_t seed, bool sparse, int crowd = 0, int count = 400)
    {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> px(crowd ? -0.3f : -30.0f, crowd ? 0.3f : 30.0f);
        std::uniform_real_distribution<float> py(crowd ? -0.3f : -4.0f, crowd ? 0.3f : 4.0f);
        std::uniform_real_distribution<float> size(0.2f, 2.5f);
        std::uniform_real_distribution<float> angle(0.0f, 360.0f);
        std::uniform_real_distribution<float> speed(-40.0f, 40.0f);
        std::uniform_int_distribution<int> layer(0, 4);
        std::uniform_int_distribution<int> percent(0, 99);

        // Pairs within and across layers; layer 4 meets nothing.
        collisions.EnableLayerPair(1, 2);
        collisions.EnableLayerPair(2, 2);
        collisions.EnableLayerPair(3, 1);
        collisions.EnableLayerPair(0, 3);

        if (crowd)
            count = crowd;
        for (int i = 0; i < count; ++i) {
            const std::string name = "o" + std::to_string(i);
            const float far = (sparse && i % 2) ? 5000.0f : 0.0f;
            GameObject* o =
                Make(name.c_str(), {px(rng) + far, py(rng), px(rng)}, {angle(rng), angle(rng), angle(rng)});
            if (percent(rng) < 10)
                o->GetTransform()->SetScale({size(rng), size(rng), size(rng)});
            Collision3D* c = o->AddEngineComponent<Collision3D>();
            if (percent(rng) < 50) {
                c->SetType(kColliderSphere);
                c->SetDimensions(size(rng), 0, 0);
            } else {
                c->SetBox({size(rng), size(rng), size(rng)}, {});
            }
            if (percent(rng) < 20)
                c->SetOffset(size(rng), 0, -size(rng));
            c->SetMaskLayer(crowd && percent(rng) < 92 ? 2 : layer(rng));
            if (percent(rng) < 40) {
                RigidBody* body = AddBody(o);
                body->SetRelativeVelocity({speed(rng), speed(rng) * 0.1f, speed(rng)});
            }
            if (percent(rng) < 5)
                c->SetActive(false);
            AddRecorder(o, name);
        }
        // Oddities the loops meet: a collider listed twice in its layer, one listed in a second
        // layer, one huge, one far away, one whose position is not a number.
        collisions.AddToLayer(3, collisions.Get(3)->GetMaskLayer());
        collisions.AddToLayer(5, 2);
        GameObject* huge = Make("huge");
        AddSphere(huge, 1e4f, 2);
        AddRecorder(huge, "huge");
        GameObject* far = Make("far", {1e30f, 0, 0});
        AddSphere(far, 1, 2);
        GameObject* broken = Make("broken", {NAN, 0, 0});
        AddBox(broken, {1, 1, 1}, 1);
        AddRecorder(broken, "broken");
        transforms.Update();
    }

    FrameRecord Snapshot()
    {
        FrameRecord r;
        r.calls = TakeLog();
        for (int32_t i = 0; i < collisions.PoolSize(); ++i) {
            const Collision3D* c = collisions.Get(i);
            std::string s;
            for (const ContactInfo& e : c->Contacts())
                s += std::to_string(e.other) + ":" + std::to_string(e.state) + ":" + Bits(e.point.x) + "," +
                     Bits(e.point.y) + "," + Bits(e.point.z) + " ";
            r.contacts.push_back(s);
        }
        return r;
    }

    std::vector<FrameRecord> Run(bool broadPhase, uint32_t seed, int frames, bool sparse, int crowd = 0,
                                 int count = 400)
    {
        collisions.SetBroadPhaseEnabled(broadPhase);
        BuildScene(seed, sparse, crowd, count);
        std::vector<FrameRecord> out;
        for (int f = 0; f < frames; ++f) {
            RunFrame(0.016f);
            out.push_back(Snapshot());
        }
        RestartLevel();
        return out;
    }
};

TEST_F(BroadPhaseTest, SameContactsAndCallbacksAsThePlainLoops)
{
    for (uint32_t seed : {1u, 20240611u}) {
        for (bool sparse : {false, true}) {
        SCOPED_TRACE(seed);
        SCOPED_TRACE(sparse ? "hashed cells" : "laid-out cells");
        const std::vector<FrameRecord> plain = Run(false, seed, 12, sparse);
        const std::vector<FrameRecord> swept = Run(true, seed, 12, sparse);
        ASSERT_EQ(plain.size(), swept.size());
        std::size_t calls = 0;
        for (std::size_t f = 0; f < plain.size(); ++f) {
            SCOPED_TRACE(f);
            EXPECT_EQ(plain[f].calls, swept[f].calls);
            EXPECT_EQ(plain[f].contacts, swept[f].contacts);
            calls += plain[f].calls.size();
        }
        // The scene is busy enough to mean something.
        EXPECT_GT(calls, sparse ? 200u : 500u);
        }
    }
}

// Scenes small enough that some or all of their layer pairs are tested without a grid (a layer of a
// handful of colliders against one of dozens, and layers of a handful each).
TEST_F(BroadPhaseTest, FewCollidersPerLayerGetTheContactsOfThePlainLoops)
{
    for (int count : {150, 40}) {
        SCOPED_TRACE(count);
        const std::vector<FrameRecord> plain = Run(false, 77u, 12, false, 0, count);
        const std::vector<FrameRecord> swept = Run(true, 77u, 12, false, 0, count);
        ExpectSameFrames(plain, swept);
        std::size_t calls = 0;
        for (const FrameRecord& f : plain)
            calls += f.calls.size();
        EXPECT_GT(calls, 20u);
    }
}

// Colliders crowding one point: every list takes hundreds of new entries in one pass.
TEST_F(BroadPhaseTest, CrowdAtOnePointGetsTheContactsOfThePlainLoops)
{
    const int crowd = 640;
    const std::vector<FrameRecord> plain = Run(false, 5u, 3, false, crowd);
    const std::vector<FrameRecord> swept = Run(true, 5u, 3, false, crowd);
    ExpectSameFrames(plain, swept);
    // Most of the crowd touches most of it.
    EXPECT_GT(plain[0].calls.size(), 300000u);
}

// Colliders at one point on objects without gameplay components, too many pairs to hold at once:
// the crowd's pairs, written to the lists in runs, and the dispatch that frees what ended or went
// leave the lists of the plain loops, while some colliders move, leave the crowd, are switched
// off or removed.
TEST_F(BroadPhaseTest, CrowdWithoutListenersKeepsThePlainLoopsLists)
{
    auto run = [this](bool broadPhase) {
        collisions.SetBroadPhaseEnabled(broadPhase);
        std::vector<GameObject*> objects;
        for (int i = 0; i < 600; ++i) {
            GameObject* o = Make("c", {}, {0, static_cast<float>(i % 5) * 10.0f, 0});
            if (i % 2)
                AddSphere(o, 0.4f + 0.01f * static_cast<float>(i % 7));
            else
                AddBox(o, {0.5f, 0.4f, 0.3f});
            if (i % 9 == 0)
                AddBody(o)->SetRelativeVelocity({3.0f, 0.0f, static_cast<float>(i % 4)});
            objects.push_back(o);
        }
        std::vector<std::vector<std::string>> frames;
        for (int f = 0; f < 4; ++f) {
            RunFrame(0.016f);
            frames.push_back(Snapshot().contacts);
            for (int i = f; i < 600; i += 37) {
                Collision3D* c = objects[static_cast<std::size_t>(i)]->GetCollision3D();
                if (!c)
                    continue;
                if (i % 3 == 0)
                    c->SetActive(!c->IsActive());
                else if (i % 3 == 1)
                    objects[static_cast<std::size_t>(i)]->GetTransform()->SetPosition({40.0f, 0.0f, 0.0f});
                else
                    collisions.Remove(c->m_index);
            }
            transforms.Update();
        }
        RestartLevel();
        return frames;
    };
    const std::vector<std::vector<std::string>> plain = run(false);
    const std::vector<std::vector<std::string>> swept = run(true);
    ASSERT_EQ(plain.size(), swept.size());
    for (std::size_t f = 0; f < plain.size(); ++f) {
        SCOPED_TRACE(f);
        EXPECT_TRUE(plain[f] == swept[f]);
    }
    // Every collider touches every other in the first frame.
    EXPECT_NE(plain[0][0].find("599:0"), std::string::npos);
}

// Runs its action from its object's nth Enter call.
class ActOnEnter : public LogicComponent {
public:
    ActOnEnter(int nth, std::function<void()> act) : m_left(nth), m_act(std::move(act)) {}
    void OnCollisionEnter(Collision3D*) override
    {
        if (--m_left == 0)
            m_act();
    }

private:
    int m_left;
    std::function<void()> m_act;
};

// A crowd at one point whose handlers, in the middle of the dispatch, remove and switch off
// colliders named in the other lists, add entries to them and bring in a new collider: the lists
// the crowd's runs left and every call are those of the plain loops, frame after frame, while
// some of the crowd leave it and come back.
TEST_F(BroadPhaseTest, CrowdWhoseHandlersChangeCollidersMidDispatchMatchesThePlainLoops)
{
    auto run = [this](bool broadPhase) {
        collisions.SetBroadPhaseEnabled(broadPhase);
        const int n = 260;
        std::vector<GameObject*> objects;
        for (int i = 0; i < n; ++i) {
            GameObject* o = Make(("c" + std::to_string(i)).c_str());
            if (i % 2)
                AddSphere(o, 0.5f);
            else
                AddBox(o, {0.5f, 0.4f, 0.3f});
            objects.push_back(o);
        }
        for (int i = 0; i < n; i += 37)
            AddRecorder(objects[static_cast<std::size_t>(i)], "c" + std::to_string(i));
        auto collider = [&objects](int i) { return objects[static_cast<std::size_t>(i)]->GetCollision3D(); };
        auto act = [this, &objects](int on, int nth, std::function<void()> f) {
            AttachLogic(logic, objects[static_cast<std::size_t>(on)], new ActOnEnter(nth, std::move(f)));
        };
        act(5, 30, [this, collider] { collisions.Remove(collider(120)->m_index); });
        act(6, 3, [collider] { collider(121)->SetActive(false); });
        act(7, 50, [collider] { collider(200)->AddContact(collider(3)->m_index); });
        act(8, 60, [collider] { collider(201)->AddContact(collider(7)->m_index + 1000); });
        act(9, 70, [this, collider] {
            GameObject* late = scene.CreateObject("late");
            collider(202)->AddContact(AddSphere(late, 0.5f)->m_index);
        });
        act(10, 80, [this, collider] { collisions.Remove(collider(250)->m_index); });
        std::vector<FrameRecord> frames;
        for (int f = 0; f < 4; ++f) {
            RunFrame(0.016f);
            frames.push_back(Snapshot());
            for (int i = 20 + f; i < n; i += 23)
                objects[static_cast<std::size_t>(i)]->GetTransform()->SetPosition(
                    {f % 2 ? 0.0f : 40.0f, 0.0f, 0.0f});
            transforms.Update();
        }
        RestartLevel();
        return frames;
    };
    const std::vector<FrameRecord> plain = run(false);
    const std::vector<FrameRecord> swept = run(true);
    ExpectSameFrames(plain, swept);
    EXPECT_GT(plain[0].calls.size(), 1000u);
}

}  // namespace
