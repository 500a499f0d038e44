/*
 * Publishes an event template's placement values as named properties, so that scene data can fill
 * the fields the spawner's compile step reads.
 */
#include "game/levels/YelkEventSpecs.h"

void YelkEventSpecs::RegisterProperties()
{
    AddProperty<&YelkEventSpecs::m_radius>("Radius");
    AddProperty<&YelkEventSpecs::m_difficulty>("Difficulty");
    AddProperty<&YelkEventSpecs::m_nonRepeatable>("NonRepeatable");
    AddProperty<&YelkEventSpecs::m_faceWorldCenter>("FaceWorldCenter");
    AddProperty<&YelkEventSpecs::m_introLookAt>("IntroLookAt");
    AddProperty<&YelkEventSpecs::m_introLookFrom>("IntroLookFrom");
}

TW_REGISTER_COMPONENT(YelkEventSpecs);
