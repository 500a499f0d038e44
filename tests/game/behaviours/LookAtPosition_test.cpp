// Facing a fixed point given in the parent's space; a point at the object itself, or straight
// along up, leaves the rotation alone.
#include "game/behaviours/LookAtPosition.h"

#include <gtest/gtest.h>

#include "BehaviourFixture.h"

namespace {

class LookAtPositionTest : public BehaviourFixture {};

TEST_F(LookAtPositionTest, FacesThePointInItsParentsSpace)
{
    const float turned = 30.0f * kDegToRad;
    // This is (0.5, 0, 0.866) in world axes, which fits only cases whose parent is not turned.
    const Vector3 unchanged{std::sin(turned), 0.0f, std::cos(turned)};  // the 30-degree start
    struct Case {
        const char* name;
        float parentYawDeg;
        // Position and point share the parent's space, so the look runs along point minus
        // position: (2, 0, 5) less (2, 0, 0) is (0, 0, 5), straight ahead. Under a parent turned
        // 90 degrees, (0, 0, 5) becomes world +x.
        Vector3 position, point, up;
        Vector3 forward;  // world; the vane starts turned 30 degrees in its parent
    } cases[] = {
        {"ahead", 0, {}, {0, 0, 5}, {0, 1, 0}, {0, 0, 1}},
        {"to the right", 0, {}, {5, 0, 0}, {0, 1, 0}, {1, 0, 0}},
        {"up and ahead", 0, {}, {0, 5, 5}, {0, 1, 0}, {0, 0.70710677f, 0.70710677f}},
        {"from its own place", 0, {2, 0, 0}, {2, 0, 5}, {0, 1, 0}, {0, 0, 1}},
        {"in a turned parent's space", 90, {}, {0, 0, 5}, {0, 1, 0}, {1, 0, 0}},
        {"at its own position", 0, {1, 2, 3}, {1, 2, 3}, {0, 1, 0}, unchanged},
        {"straight along up", 0, {}, {0, 5, 0}, {0, 1, 0}, unchanged},
    };
    for (const Case& c : cases) {
        GameObject* parent = Make("Parent", {}, c.parentYawDeg);
        GameObject* vane = Make("Vane", c.position, 30.0f, parent);
        auto* look = vane->AddComponent<LookAtPosition>();
        ASSERT_NE(look, nullptr);
        look->m_point = c.point;
        look->m_up = c.up;
        Step();
        ExpectNear(WorldForward(vane), c.forward, 1e-5f, c.name);
        engine().Scene().DestroyObject(parent->m_index);
        // The destroy takes effect in a frame, so this Step clears the parent before the next case
        // uses its name again.
        Step();
    }
}

TEST_F(LookAtPositionTest, KeepsFacingThePointAsTheObjectMoves)
{
    GameObject* vane = Make("Vane");
    auto* look = vane->AddComponent<LookAtPosition>();
    look->m_point = {0, 0, 5};
    Step();
    ExpectNear(WorldForward(vane), {0, 0, 1});
    // The point stays at (0, 0, 5), so from (10, 0, 5) the look runs along -x; a direction worked
    // out once at the start would still give +z.
    vane->GetTransform()->SetPosition({10, 0, 5});
    Step();
    ExpectNear(WorldForward(vane), {-1, 0, 0});
}

}  // namespace
