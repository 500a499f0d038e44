#pragma once
// The water projector component (type index 9): marks an object whose Renderer is drawn, once per
// frame and seen from straight above, into the water-projector target that the water program
// lays onto the sea (glows, wakes and markings on the water). It has no properties beyond
// "Active"; gameplay switches it on and off through that flag.
#include <cstdint>

#include "engine/core/EngineComponent.h"

class TexWaterProjectorSystem;

class TexWaterProjector
    : public EngineComponent<TexWaterProjector, TexWaterProjectorSystem, "TexWaterProjector", kTypeTexWaterProjector> {
};

// GameObject::GetTexWaterProjector and CompHandle<TexWaterProjector> resolve through the system;
// including it here lets a file that uses projectors include this header alone.
#include "engine/graphics/water/TexWaterProjectorSystem.h"
