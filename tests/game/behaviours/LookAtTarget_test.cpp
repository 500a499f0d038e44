// Facing the ground point below a target: the target's height is ignored, the object's own is
// not, and without a target (or once it is gone) the object is left as it is.
#include "game/behaviours/LookAtTarget.h"

#include <gtest/gtest.h>

#include "BehaviourFixture.h"

namespace {

class LookAtTargetTest : public BehaviourFixture {};

TEST_F(LookAtTargetTest, FacesTheGroundPointBelowTheTarget)
{
    struct Case {
        const char* name;
        float parentYawDeg;
        Vector3 position, target;
        Vector3 forward;  // world
    } cases[] = {
        {"a target above gives a level look", 0, {}, {5, 10, 0}, {1, 0, 0}},
        {"from above the ground it looks down", 0, {0, 2, 0}, {5, 10, 0}, Vector3{5, -2, 0}.Normalized()},
        {"in a turned parent", 90, {}, {0, 3, 5}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        GameObject* parent = Make("Parent", {}, c.parentYawDeg);
        GameObject* light = Make("Searchlight", c.position, 0.0f, parent);
        GameObject* target = Make("Target", c.target);
        auto* look = light->AddComponent<LookAtTarget>();
        ASSERT_NE(look, nullptr);
        look->SetTarget(ObjectHandle(target));
        Step();
        ExpectNear(WorldForward(light), c.forward, 1e-5f, c.name);
        engine().Scene().DestroyObject(parent->m_index);
        engine().Scene().DestroyObject(target->m_index);
        Step();
    }
}

TEST_F(LookAtTargetTest, WithoutATargetTheObjectStaysAsItIs)
{
    GameObject* light = Make("Searchlight", {}, 30.0f);
    auto* look = light->AddComponent<LookAtTarget>();
    const Vector3 start = WorldForward(light);
    Step(2);
    ExpectNear(WorldForward(light), start);

    GameObject* target = Make("Target", {0, 0, -5});
    look->SetTarget(ObjectHandle(target));
    Step();
    ExpectNear(WorldForward(light), {0, 0, -1});
    engine().Scene().DestroyObject(target->m_index);
    Step();
    light->GetTransform()->SetPosition({0, 0, -10});  // it would turn round if it still looked
    Step(2);
    ExpectNear(WorldForward(light), {0, 0, -1});
}

}  // namespace
