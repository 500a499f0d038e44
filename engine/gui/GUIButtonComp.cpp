/*
 * Creates a button through the element store at construction and adopts it, so that Button() can
 * look it up.
 */
#include "engine/gui/GUIButtonComp.h"

#include "engine/gui/GUIButton.h"

TW_REGISTER_COMPONENT(GUIButtonComp);

GUIButtonComp::GUIButtonComp()
{
    if (manager)
        AdoptElement(manager->CreateButton());
}

void GUIButtonComp::RegisterProperties() { AddProperties(&GUIComp::ImageProperties); }

GUIButton* GUIButtonComp::Button() const { return dynamic_cast<GUIButton*>(Element()); }
