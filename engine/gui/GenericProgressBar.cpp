/*
 * Keeps a two-image progress bar at its object's projected screen position. Start must run first:
 * it looks the images up by name and stores handles, which Update and SetVisible then resolve on
 * each call, skipping an image that does not resolve. Update reads progress as it stands each
 * frame, so a writer needs no further call. The background is hidden through its active flag,
 * while the fill is collapsed through its scale.
 */
#include "engine/gui/GenericProgressBar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TransformSystem.h"
#include "engine/graphics/render/Camera.h"
#include "engine/graphics/render/CameraSystem.h"
#include "engine/gui/GUIImageComp.h"

TW_REGISTER_COMPONENT(GenericProgressBar);

namespace {

// The GUI image component of the first object of that name in the tree under start.
CompHandle<LogicComponent> FindImage(Transform* start, const std::string& name)
{
    TransformSystem* transforms = TransformSystem::Instance();
    if (!transforms || !start)
        return CompHandle<LogicComponent>{};
    const Transform* found = transforms->FindByName(start, name.c_str());
    if (!found || found->GetOwner() < 0)
        return CompHandle<LogicComponent>{};
    const GameObject* object = found->GetGameObject();
    return CompHandle<LogicComponent>::FromComponent(object ? object->GetLogicComponent(GUIImageComp::TypeId())
                                                            : nullptr);
}

GUIImageComp* ResolveImage(const CompHandle<LogicComponent>& handle)
{
    LogicComponent* c = handle.Get();
    // The handle is typed to the base class, so the exact type id is checked before the downcast.
    return c && c->GetTypeId() == GUIImageComp::TypeId() ? static_cast<GUIImageComp*>(c) : nullptr;
}

}  // namespace

void GenericProgressBar::RegisterProperties()
{
    AddProperty<&GenericProgressBar::background>("Background");
    AddProperty<&GenericProgressBar::bar>("Bar");
    AddProperty<&GenericProgressBar::barWidth>("BarWidth");
    AddProperty<&GenericProgressBar::barHeight>("BarHeight");
    AddProperty<&GenericProgressBar::barHeightMultiplier>("BarHeightMultiplier");
    AddProperty<&GenericProgressBar::borderSize>("BorderSize");
    AddProperty<&GenericProgressBar::defaultToggle, kPropBool>("DefaultToggle");
}

GUIImageComp* GenericProgressBar::BackgroundImage() const { return ResolveImage(backgroundImage); }

GUIImageComp* GenericProgressBar::BarImage() const { return ResolveImage(barImage); }

void GenericProgressBar::Start()
{
    const GameObject* owner = GetOwner() >= 0 ? GetGameObject() : nullptr;
    Transform* own = owner ? owner->GetTransform() : nullptr;
    transform = CompHandle<Transform>::FromComponent(own);
    // With no owner the start is null, both handles stay empty and the later steps skip the
    // images.
    backgroundImage = FindImage(own, background);
    barImage = FindImage(own, bar);
    GUIImageComp* bg = BackgroundImage();
    GUIImageComp* fill = BarImage();
    // The border is added once per axis, not per side: the defaults give 0.1 + 0.1 = 0.2 wide and
    // 0.02 + 0.1 = 0.12 high.
    if (bg)
        bg->SetScale(Vector2{barWidth + borderSize, barHeight + borderSize});
    if (bg)
        bg->SetActive(defaultToggle != 0);
    if (fill)
        fill->SetActive(defaultToggle != 0);
    // Overwrites any progress written before Start.
    progress = 1.0f;
}

void GenericProgressBar::Update(float dt)
{
    (void)dt;
    // Stays true without a camera, own transform or camera transform, which collapses the fill.
    bool behind = true;
    CameraSystem* cameras = CameraSystem::Instance();
    const Camera* camera = cameras ? cameras->GetCurrentCamera() : nullptr;
    const Transform* own = transform.Get();
    if (camera && own) {
        const Vector3 p = own->GetWorldPositionCached();
        const Vector3 s = camera->WorldToScreen(p);
        screenPosition = Vector2{s.x, s.y};
        if (const Transform* eye = camera->GetTransform()) {
            const Vector3 c = eye->GetWorldPositionCached();
            const Vector3 f = eye->GetForward();
            // The sign of the dot product in the x-z plane decides; height is ignored, and exactly
            // 0 counts as in front.
            behind = ((p.x - c.x) * f.x + (p.z - c.z) * f.z) < 0.0f;
        }
    }

    GUIImageComp* bg = BackgroundImage();
    if (bg) {
        bg->SetPosition(screenPosition);
        // Only an active background is changed, so one hidden by SetVisible is not shown again
        // here.
        if (bg->IsActive())
            bg->SetActive(!behind);
    }
    if (GUIImageComp* fill = BarImage()) {
        const float v = behind ? 0.0f : 1.0f;
        fill->SetScale(Vector2{progress * barWidth * v, barHeightMultiplier * barHeight * v});
        // Moves the centre left by half the missing width: at progress 0.25 and width 0.1 the fill
        // is 0.025 wide and shifts 0.0375, leaving its left edge 0.05 from the screen position, as
        // when full. Progress is not clamped.
        fill->SetPosition(Vector2{screenPosition.x - (1.0f - progress) * barWidth * 0.5f, screenPosition.y});
    }
}

void GenericProgressBar::SetVisible(bool on)
{
    if (GUIImageComp* bg = BackgroundImage())
        bg->SetActive(on);
    if (GUIImageComp* fill = BarImage())
        fill->SetActive(on);
}
