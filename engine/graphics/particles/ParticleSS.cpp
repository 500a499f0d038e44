#include "engine/graphics/particles/ParticleSS.h"

#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/graphics/device/PipelineStates.h"

namespace {

void RowRemove(void* system, int32_t index) { static_cast<ParticleSS*>(system)->Remove(index); }
Component* RowGet(void* system, int32_t index) { return static_cast<ParticleSS*>(system)->Get(index); }
void RowNothing(void*) {}
void RowClear(void* system) { static_cast<ParticleSS*>(system)->Clear(); }
void RowSetPaused(void* system, bool paused) { static_cast<ParticleSS*>(system)->SetPaused(paused); }

}  // namespace

ParticleSS::ParticleSS()
{
    RegisterSystemOps(this, &RowRemove, &RowGet, &RowNothing, &RowNothing, &RowNothing, &RowClear, &RowSetPaused,
                      kTypeParticleSystem);
}

ParticleSS::~ParticleSS()
{
    ClearSystemOps(kTypeParticleSystem, this);
}

ParticleSS* GetParticleSS()
{
    return static_cast<ParticleSS*>(GetSystemTable()[kTypeParticleSystem].system);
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
