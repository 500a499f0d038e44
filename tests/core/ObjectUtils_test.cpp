/*
 * Checks that an object created at a position carries its name and transform and can be found
 * through the scene, and that without a scene the call gives a null handle.
 */
#include "engine/core/ObjectUtils.h"

#include <gtest/gtest.h>

#include "core/SceneTestFixture.h"

using CreateObjectAtPositionTest = SceneFixture;

TEST_F(CreateObjectAtPositionTest, NamedObjectAtThePosition)
{
    const ObjectHandle handle = CreateObjectAtPosition(Vector3{1.0f, -2.0f, 3.5f}, "Buoy");
    GameObject* object = handle.Resolve();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetName(), "Buoy");
    Transform* t = object->GetTransform();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetPosition().x, 1.0f);
    EXPECT_EQ(t->GetPosition().y, -2.0f);
    EXPECT_EQ(t->GetPosition().z, 3.5f);
    EXPECT_TRUE(t->IsDirty());
    // The cached world position is compared after a frame, because the transform is still dirty
    // right after creation.
    RunFrame();
    EXPECT_EQ(t->GetWorldPositionCached().z, 3.5f);
    EXPECT_EQ(scene.FindObject("Buoy"), object);
}

TEST(CreateObjectAtPositionNoScene, GivesTheNullHandle)
{
    SetSceneMgr(nullptr);
    EXPECT_TRUE(CreateObjectAtPosition(Vector3{}, "Nothing").IsNull());
}
