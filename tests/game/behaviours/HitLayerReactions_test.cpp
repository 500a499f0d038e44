// The hit reactions: bodies stopped by a hit on one layer, the one-shot destroy, the knock-back
// trigger's layer mask and push, and the prop that breaks when its health is gone. Contacts are
// handed to the components directly, as the collision system would, so each case is one call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "../ship/ShipScene.h"
#include "game/common/ContactRules.h"
#include "game/behaviours/DestroyOnCollide.h"
#include "game/behaviours/DisableEffectOnHitLayer.h"
#include "game/behaviours/DisableGravityOnHitLayer.h"
#include "game/behaviours/DisableVelocityOnHitLayer.h"
#include "game/behaviours/KnockbackOnTrigger.h"
#include "game/behaviours/ObjectBreakable.h"

namespace {

// Colliders on layers 0 to 4, far from everything, to hit with.
std::string Hitters()
{
    // Each hitter is named after its layer, since Layer() finds it by that name. They stand 500
    // down and 100 apart, so no real contact adds a reaction to the one a test hands over.
    std::string text;
    for (int layer = 0; layer <= 4; ++layer)
        text += "object \"Layer" + std::to_string(layer) + "\"\n    position 0 -500 " +
                std::to_string(100 * layer) +
                "\n    component Collision3D\n        Type = 0\n        Dimensions = 1 1 1\n        MaskLayer = " +
                std::to_string(layer) + "\n";
    return text;
}

class HitLayerTest : public ShipScene {
protected:
    static Collision3D* Layer(int layer)
    {
        return Get<Collision3D>(("Layer" + std::to_string(layer)).c_str());
    }
};

// Each row starts a fresh scene, hands the stopper one collider and compares the body and the
// events with the row. No Step runs between setting the velocity and reading it, so a change comes
// from that call and not from gravity.
TEST_F(HitLayerTest, TheBodyStoppersChangeTheBodyAndSpeakOnlyForTheirLayer)
{
    struct Row {
        const char* component;
        std::string properties;
        int hitBy;
        bool gravityAfter;
        // Stopping gravity also clears the vertical part, so (3, -5, 2) becomes (3, 0, 2);
        // stopping velocity clears all three, written {}.
        Vector3 velocityAfter;  // world
        int event;              // -1: none
    };
    const Vector3 moving{3, -5, 2};
    // The fourth row has both flags at 0 and still expects event 17: the event follows the layer
    // match, not a change to the body. The row without a HitLayer is hit by layer 0 to show that
    // an unset layer is not read as 0.
    const std::vector<Row> rows = {
        {"DisableEffectOnHitLayer", "Gravity = 1\n        Velocity = 0\n        HitLayer = 2", 2, false, {3, 0, 2}, 17},
        {"DisableEffectOnHitLayer", "Gravity = 1\n        Velocity = 1\n        HitLayer = 2", 2, false, {}, 17},
        {"DisableEffectOnHitLayer", "Gravity = 0\n        Velocity = 1\n        HitLayer = 2", 2, true, {}, 17},
        {"DisableEffectOnHitLayer", "Gravity = 0\n        Velocity = 0\n        HitLayer = 2", 2, true, moving, 17},
        {"DisableEffectOnHitLayer", "Gravity = 1\n        Velocity = 1\n        HitLayer = 2", 3, true, moving, -1},
        {"DisableEffectOnHitLayer", "Gravity = 1\n        Velocity = 1", 0, true, moving, -1},  // unset: no layer
        {"DisableGravityOnHitLayer", "HitLayer = 4", 4, false, {3, 0, 2}, 15},
        {"DisableGravityOnHitLayer", "HitLayer = 4", 1, true, moving, -1},
        {"DisableVelocityOnHitLayer", "HitLayer = 1", 1, true, {}, 16},
        {"DisableVelocityOnHitLayer", "HitLayer = 1", 0, true, moving, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.component << " " << row.properties << " hit by " << row.hitBy);
        // Rolled a quarter about z, so that the body's own up is the world's x: zeroing the
        // body-frame vertical instead of the world's would show.
        Start(Hitters() +
                  "object \"Target\"\n"
                  "    rotation 0.7071068 0 0 0.7071068\n"
                  "    component Event\n"
                  "    component RigidBody\n"
                  "    component " + row.component + "\n        " + row.properties + "\n");
        ASSERT_FALSE(HasFatalFailure());
        // Set after Start so that the body has a known velocity, with the trace emptied so that
        // events from starting the scene do not count.
        body->SetRelativeVelocity(moving);
        trace.Clear();
        // A row holds its component as text, so the instance is found by type name and called
        // through the base class the stoppers share.
        std::vector<Component*> components;
        target->GetComponents(components);
        for (Component* c : components)
            if (std::string(c->TypeName()) == row.component)
                static_cast<LogicComponent*>(c)->OnCollisionEnter(Layer(row.hitBy));
        EXPECT_EQ(body->IsGravityEnabled(), row.gravityAfter);
        const Vector3 v = body->GetRelativeVelocity();
        EXPECT_NEAR(v.x, row.velocityAfter.x, 1e-5f);
        EXPECT_NEAR(v.y, row.velocityAfter.y, 1e-5f);
        EXPECT_NEAR(v.z, row.velocityAfter.z, 1e-5f);
        EXPECT_EQ(Ids(), row.event < 0 ? std::vector<int>{} : std::vector<int>{row.event});
    }
}

TEST_F(HitLayerTest, WithoutABodyThereIsNeitherChangeNorEvent)
{
    Start(Hitters() + "object \"Target\"\n    component Event\n    component DisableEffectOnHitLayer\n"
                      "        Gravity = 1\n        HitLayer = 2\n");
    // The hitter's layer matches, so the missing body is the one reason left for silence.
    Get<DisableEffectOnHitLayer>("Target")->OnCollisionEnter(Layer(2));
    EXPECT_TRUE(Ids().empty());
}

TEST_F(HitLayerTest, DestroyOnCollideGoesOnceOnTheFirstHitOfItsLayer)
{
    Start(Hitters() + "object \"Target\"\n    component Event\n    component DestroyOnCollide\n"
                      "        CollisionLayer = 3\n");
    auto* destroy = Get<DestroyOnCollide>("Target");
    destroy->OnCollisionEnter(Layer(1));
    EXPECT_FALSE(target->IsDestroyQueued());
    // The second hit comes before the Step, while the target is still waiting in the queue; its
    // index must not be entered again.
    destroy->OnCollisionEnter(Layer(3));
    destroy->OnCollisionEnter(Layer(3));
    EXPECT_TRUE(destroy->IsDone());
    const auto& queue = GetSceneMgr()->DestroyQueue();
    EXPECT_EQ(std::count(queue.begin(), queue.end(), target->GetIndex()), 1);
    // The queue is carried out in this Step, so target must not be used after it; the lookup by
    // name shows that the object is gone.
    Step();
    EXPECT_EQ(Find("Target"), nullptr);
}

TEST_F(HitLayerTest, TheKnockBackTriggerTakesTheLayersOfItsMask)
{
    struct Row {
        int32_t mask;
        int layer;
        bool knocked;
    };
    // Bit n of the mask admits layer n. Mask 2 has bit 1 alone, so it takes layer 1 and refuses 3;
    // 0x18 is 8 + 16, bits 3 and 4, so it takes 3. -1 has all bits set and 0 has none.
    for (const Row& row : {Row{-1, 0, true}, Row{-1, 4, true}, Row{0, 1, false}, Row{2, 1, true}, Row{2, 3, false},
                           Row{0x18, 3, true}}) {
        SCOPED_TRACE(::testing::Message() << "mask " << row.mask << " layer " << row.layer);
        // The collider lines are appended to TargetObject's text, so they rely on that text ending
        // inside the target's own block.
        Start("object \"Bumper\"\n    component KnockbackOnTrigger\n        BitMask = " + std::to_string(row.mask) +
              "\n" + TargetObject("Target", "    position 2 0 0\n") + "    component Collision3D\n        MaskLayer = " +
              std::to_string(row.layer) + "\n");
        ASSERT_FALSE(HasFatalFailure());
        // The reacting component sits on the bumper here and is handed the target's collider: the
        // layer tested is the target's, and so is the status that changes.
        Get<KnockbackOnTrigger>("Bumper")->OnCollisionEnter(target->GetCollision3D());
        EXPECT_EQ(status->Holds(kEffectKnockback), row.knocked);
    }
    // Layers read modulo 32, unsigned.
    EXPECT_TRUE(contact::InLayerMask(2, 33));
    // 0xFFFFFFFF modulo 32 is 31, a bit that mask 2 lacks and that INT32_MIN, with its top bit
    // alone, has.
    EXPECT_FALSE(contact::InLayerMask(2, 0xFFFFFFFFu));
    EXPECT_TRUE(contact::InLayerMask(INT32_MIN, 0xFFFFFFFFu));
}

TEST_F(HitLayerTest, TheKnockBackPushesAlongTheHorizontalLineAndUpInWorldAxes)
{
    struct Row {
        Vector3 at;
        // For (3, 7, 4) the horizontal offset from the bumper at the origin is 3 and 4, length 5,
        // so a force of 4 splits into 4 * 3/5 = 2.4 and 4 * 4/5 = 3.2. For (0, -3, 0) that offset
        // is zero and gives no direction, so the vertical 2 alone remains, still upward although
        // the target is below.
        Vector3 force;
    };
    // Horizontal 4, vertical 2; the height difference is not used.
    for (const Row& row : {Row{{3, 7, 4}, {2.4f, 2, 3.2f}}, Row{{0, -3, 0}, {0, 2, 0}}}) {
        SCOPED_TRACE(::testing::Message() << row.at.x << " " << row.at.y << " " << row.at.z);
        // The target is turned a quarter about y so that a push taken in its own frame would show:
        // (2.4, 2, 3.2) would come out as (3.2, 2, -2.4).
        Start("object \"Bumper\"\n    component KnockbackOnTrigger\n        HorizontalForce = 4\n"
              "        VerticalForce = 2\n" +
              TargetObject("Target", "    rotation 0.7071068 0 0.7071068 0\n") +
              "    component Collision3D\n        MaskLayer = 5\n");
        ASSERT_FALSE(HasFatalFailure());
        target->GetTransform()->SetPosition(row.at);
        Get<KnockbackOnTrigger>("Bumper")->OnCollisionEnter(target->GetCollision3D());
        ASSERT_TRUE(status->Holds(kEffectKnockback));
        EXPECT_FLOAT_EQ(status->m_knockbackRemaining, 1.0f);
        const Vector3 f = body->GetRelativeForce();
        EXPECT_NEAR(f.x, row.force.x, 1e-5f);
        EXPECT_NEAR(f.y, row.force.y, 1e-5f);
        EXPECT_NEAR(f.z, row.force.z, 1e-5f);
    }
    // Without a status component nothing is pushed.
    Start("object \"Bumper\"\n    component KnockbackOnTrigger\n"
          "object \"Target\"\n    position 1 0 0\n    component Event\n    component RigidBody\n    component Collision3D\n");
    Get<KnockbackOnTrigger>("Bumper")->OnCollisionEnter(target->GetCollision3D());
    EXPECT_EQ(Get<RigidBody>("Target")->GetRelativeForce(), (Vector3{}));
}

TEST_F(HitLayerTest, APropBreaksWhenItsHealthIsGoneAndLeavesItsFeedbackWhereItStood)
{
    Start("object \"Crate\"\n"
          "    position 4 1 -3\n"
          "    component Event\n"
          "    component GenericHealth\n"
          "        Health = 10\n"
          "    component ObjectBreakable\n"
          "        OnBreakFeedback = SmallExplosion.pf\n",
          "Crate");
    // 10 less 4 leaves 6, so the prop stands; the next 6 brings it to exactly 0, which already
    // counts as gone.
    health->TakeDamage(4);
    EXPECT_FALSE(target->IsDestroyQueued());
    EXPECT_EQ(Count("SmallExplosion"), 0);
    health->TakeDamage(6);
    EXPECT_TRUE(target->IsDestroyQueued());
    ASSERT_EQ(Count("SmallExplosion"), 1);
    EXPECT_EQ(Find("SmallExplosion")->GetTransform()->GetWorldPosition(), (Vector3{4, 1, -3}));
    // Each later damage event before it is gone places the feedback again; it goes once.
    health->TakeDamage(1);
    EXPECT_EQ(Count("SmallExplosion"), 2);
    const auto& queue = GetSceneMgr()->DestroyQueue();
    EXPECT_EQ(std::count(queue.begin(), queue.end(), target->GetIndex()), 1);
    Step();
    EXPECT_EQ(Find("Crate"), nullptr);
}

TEST_F(HitLayerTest, APropWithoutHealthOrWithoutAnEventNeverBreaks)
{
    Start("object \"Crate\"\n    component Event\n    component ObjectBreakable\n"
          "object \"Deaf\"\n    component GenericHealth\n        Health = 1\n    component ObjectBreakable\n",
          "Crate");
    // The crate has no health to raise the damage event, so it is dispatched by hand. Deaf is the
    // converse: 5 damage overruns its health of 1, but it has no Event component to carry the
    // news.
    target->GetEvent()->Dispatch(GenericEventType(kHealthDamagedEvent));
    Get<GenericHealth>("Deaf")->TakeDamage(5);
    // A destroy is queued first and carried out in a frame, so without this Step both lookups
    // would succeed even if the props had broken.
    Step();
    EXPECT_NE(Find("Crate"), nullptr);
    EXPECT_NE(Find("Deaf"), nullptr);
}

}  // namespace
