/*
 * Creates an object through the running scene's manager and then places it; a missing manager or a
 * failed creation yields the null handle.
 */
#include "engine/core/ObjectUtils.h"

#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"

ObjectHandle CreateObjectAtPosition(const Vector3& position, const char* name)
{
    SceneMgr* scene = GetSceneMgr();
    GameObject* object = scene ? scene->CreateObject(name) : nullptr;
    if (!object)
        return ObjectHandle();
    if (Transform* transform = object->GetTransform())
        transform->SetPosition(position);
    return ObjectHandle(object);
}
