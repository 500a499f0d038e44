/*
 * Finds six images once, then shifts their pixel offsets upwards by the same amount each update
 * until the last one arrives. Start prepares the handles and offsets, OnTriggered sets
 * m_scrolling, and Update clears it at the end. Only the last image decides when the roll stops.
 */
#include "game/scenarios/GUIScrollUpScenario.h"

#include "engine/gui/GUIScreen.h"

void GUIScrollUpScenario::RegisterProperties()
{
    AddProperty<&GUIScrollUpScenario::m_scrollSpeed>("ScrollSpeed");
    AddProperty<&GUIScrollUpScenario::GetTriggeringId, &GUIScrollUpScenario::SetTriggeringId>("TriggeringId");
    AddProperty<&GUIScrollUpScenario::m_eventDispatchId>("EventDispatchId");
}

TW_REGISTER_COMPONENT(GUIScrollUpScenario);

void GUIScrollUpScenario::Start()
{
    m_isTriggered = false;
    m_scrolling = false;
    GameObject* logo = FindObject(kImageNames[0]);
    m_images[0] = CompHandle<GUIImageComp>(logo ? logo->GetComponent<GUIImageComp>() : nullptr);
    GameObject* root = FindObject(kCreditsRoot);
    if (!root)
        ReportMissing(MissingObjectText(kCreditsRoot));
    for (int i = 1; i < kImageCount; ++i) {
        GameObject* object = root ? FindBelow(root, kImageNames[i]) : nullptr;
        m_images[static_cast<size_t>(i)] = CompHandle<GUIImageComp>(object ? object->GetComponent<GUIImageComp>() : nullptr);
    }
    const Vector2 scale = GUIDesignScale();
    for (int i = 0; i < kImageCount; ++i) {
        GUIImageComp* image = Image(i);
        if (!image) {
            // A missing root has already been reported, so its five images stay silent; the logo
            // is found without the root and is still reported.
            if (i == 0 || root)
                ReportMissing("no GUI image \"" + std::string(kImageNames[i]) + "\"");
            continue;
        }
        // On a 1920 x 1080 screen the scale is 1.5, so an offset of 600 becomes 900. The offset is
        // multiplied in place, so a second pass would scale it again.
        const Vector2 offset = image->GetPixelOffset();
        image->SetPixelOffset(Vector2{offset.x * scale.x, offset.y * scale.y});
    }
    ScenarioStep::Start();
}

void GUIScrollUpScenario::Update(float dt)
{
    if (!m_scrolling)
        return;
    const float rise = m_scrollSpeed * dt * GUIDesignScale().y;
    for (const CompHandle<GUIImageComp>& handle : m_images)
        if (GUIImageComp* image = handle.Get()) {
            const Vector2 offset = image->GetPixelOffset();
            image->SetPixelOffset(Vector2{offset.x, offset.y - rise});
        }
    GUIImageComp* last = Image(kImageCount - 1);
    if (!last)
        return;
    const Vector2 offset = last->GetPixelOffset();
    const float rest = last->GetPixelScale().y * 0.5f;
    // With a pixel scale of 200 the line is at 100: an offset of 98 is put back to 100, while the
    // other images keep their overshoot of 2.
    if (offset.y <= rest) {
        last->SetPixelOffset(Vector2{offset.x, rest});
        m_scrolling = false;
        Publish(LEVEL_EVENT_END, m_eventDispatchId);
    }
}
