#pragma once
// The particle system's system (system-table row 7): the pool of ParticleSystem components and
// their per-frame update and draw, which the frame's render block runs after the main pass and
// before the GUI pass. While paused it does nothing at all: particles neither move nor draw.
#include <cstdint>

#include "engine/core/System.h"
#include "engine/graphics/particles/ParticleSystem.h"

class ParticleSS : public System<ParticleSS, ParticleSystem> {
public:
    ParticleSS();
    ~ParticleSS() override;

    // A new particle system for owner (a freed index reused last-freed first), stamped and
    // initialised (ParticleSystem::Init).
    ParticleSystem* AddComponent(int32_t owner = -1);
    // The record at a pool index, null outside the pool.
    ParticleSystem* Get(int32_t index) { return GetRecord(index); }

    // System-table row operations.
    // Remove: frees the record's particle array, clears its in-use flag and frees the index.
    void Remove(int32_t index);
    // Clear (level unload): every record goes with its particles.
    void Clear();

    // Once per running frame: GraphicsMgr::BeginParticles, ParticleSystem::Update on every
    // in-use and Active record in pool order, then triangle lists again. Nothing while paused.
    void UpdateAndDraw(float dt);
};

