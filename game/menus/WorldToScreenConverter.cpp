/*
 * Projects this object's world position through the current camera each frame and moves the linked
 * image there. The camera is looked up anew every time, so a change of camera takes effect at the
 * next update.
 */
#include "game/menus/WorldToScreenConverter.h"

#include "engine/graphics/render/Camera.h"
#include "engine/graphics/render/CameraSystem.h"
#include "engine/gui/GUIImageComp.h"

void WorldToScreenConverter::RegisterProperties()
{
    AddProperty<&WorldToScreenConverter::m_image>("GUIImageObj");
    AddProperty<&WorldToScreenConverter::m_vtx1>("Vtx1");
    AddProperty<&WorldToScreenConverter::m_vtx2>("Vtx2");
    AddProperty<&WorldToScreenConverter::m_vtx3>("Vtx3");
    AddProperty<&WorldToScreenConverter::m_triangleColor>("TriangleColor");
}

TW_REGISTER_COMPONENT(WorldToScreenConverter);

void WorldToScreenConverter::Update(float)
{
    CameraSystem* cameras = Cameras();
    const Camera* camera = cameras ? cameras->GetCurrentCamera() : nullptr;
    GUIImageComp* image = m_image.Get();
    const Transform* transform = GetTransform();
    // With any of the three missing, the image stays where it was last put.
    if (!camera || !image || !transform)
        return;
    // The world translation includes the movement of parent objects; the depth in z isn't used.
    const Vector3 screen = camera->WorldToScreen(transform->GetWorldMatrix().GetTranslation());
    image->SetPosition(Vector2{screen.x, screen.y});
}
