/*
 * Puts a new image into the element store at construction and adopts it for the shared accessors.
 */
#include "engine/gui/GUIImageComp.h"

#include "engine/gui/GUIImage.h"

TW_REGISTER_COMPONENT(GUIImageComp);

GUIImageComp::GUIImageComp()
{
    if (!manager)
        return;
    auto* image = new GUIImage();
    manager->AddElement(image);
    AdoptElement(image);
}

void GUIImageComp::RegisterProperties() { AddProperties(&GUIComp::ImageProperties); }
