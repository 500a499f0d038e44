/*
 * Creates a GUISysImage, gives it to the manager's store and adopts it, so the properties read and
 * write that element; without one, setting does nothing and reading gives 0.
 */
#include "engine/gui/GUISysImageComp.h"

#include "engine/gui/GUISysImage.h"

TW_REGISTER_COMPONENT(GUISysImageComp);

GUISysImageComp::GUISysImageComp()
{
    if (!manager)
        return;
    auto* image = new GUISysImage();
    manager->AddElement(image);
    AdoptElement(image);
}

void GUISysImageComp::RegisterProperties()
{
    AddProperties(&GUIComp::PlacementProperties);
    AddProperty<&GUISysImageComp::GetSysTexture, &GUISysImageComp::SetSysTexture>("SysTexture");
    AddProperty<&GUIComp::GetColor, &GUIComp::SetColor>("Color");
}

void GUISysImageComp::SetSysTexture(int32_t selector)
{
    // 2 is kept, while 3 becomes -1, which GUISysImage::Draw skips.
    if (GUIDisplayElem* e = DisplayElement())
        e->textureId = selector < 3 ? selector : -1;
}

int32_t GUISysImageComp::GetSysTexture() const
{
    const GUIDisplayElem* e = DisplayElement();
    return e ? e->textureId : 0;
}
