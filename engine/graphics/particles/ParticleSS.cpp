/*
 * Keeps the pool of particle systems and runs them once a frame. The constructor claims the
 * system-table row and the destructor gives it up; in between, AddComponent and Remove take and
 * return records, and UpdateAndDraw walks them.
 */
#include "engine/graphics/particles/ParticleSS.h"

#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/graphics/device/PipelineStates.h"

ParticleSS::ParticleSS()
{
    RegisterSystemRow(this, kTypeParticleSystem);
}

ParticleSS::~ParticleSS()
{
    ClearSystemRow(kTypeParticleSystem, this);
}

ParticleSystem* ParticleSS::AddComponent(int32_t owner)
{
    ParticleSystem* p = AddRecord();
    p->Init(owner);
    return p;
}

void ParticleSS::Remove(int32_t index)
{
    ParticleSystem* p = GetRecord(index);
    if (!p || !p->m_inUse)
        return;
    // The array is released while the record is still in use; a record already freed has returned
    // above, so a second Remove does nothing.
    p->FreeParticles();
    FreeRecord(index);
}

void ParticleSS::Clear()
{
    ClearRecords();
}

void ParticleSS::UpdateAndDraw(float dt)
{
    if (IsPaused())
        return;
    GraphicsMgr& gfx = GraphicsMgr::Instance();
    gfx.BeginParticles();
    // The quads are built to face the camera with the front winding; culling then never hides one.
    gfx.SetRasterizerState(static_cast<int32_t>(RasterizerState::Default));
    ForEachUpdatable([dt](ParticleSystem& p) { p.Update(dt); });
    if (gfx.device)
        gfx.device->SetTopology(PrimitiveTopology::TriangleList);
}
