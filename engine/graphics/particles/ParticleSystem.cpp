/*
 * Simulates a particle system and draws it in the same pass. Update runs the emit timer, which
 * triggers Emit, which has Spawn append particles at m_count; it then walks the live particles
 * backwards, ages and moves them, and hands each survivor to a ParticleDraw that batches instance
 * records for the device. The setters keep m_perEmit in step with the one-shot flag, the array
 * size and the requested batch size, so writing those fields directly leaves it stale.
 */
#include "engine/graphics/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "engine/core/TransformSystem.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/graphics/device/GraphicsResources.h"
#include "engine/graphics/particles/ParticleSS.h"
#include "engine/graphics/device/Shaders.h"
#include "engine/graphics/device/Textures.h"

TW_REGISTER_COMPONENT(ParticleSystem);

namespace {

constexpr uint32_t kParticleSystemTypeId = HashName(ParticleSystem::kTypeName);
// Values of "MidColorPercentage" above this are stored as the upper bound.
constexpr float kMidColorUpperInput = 0.9999999f;
// How far past the emission interval "IsOneShot" sets the timer: 2^-23 seconds.
constexpr float kTimerNudge = 1.1920929e-7f;

// Where one system's instance records go and how many fit one draw; no device gives capacity 0,
// and the particles are then updated without being staged.
struct ParticleDraw {
    GraphicsMgr* gfx = nullptr;
    GraphicsDevice* device = nullptr;
    uint8_t* staging = nullptr;
    int32_t capacity = 0;

    // Each early return leaves capacity 0 and the pointers null, so callers must test capacity
    // before using anything here. Past the size test, capacity is at least 1.
    ParticleDraw()
    {
        GraphicsMgr& mgr = GraphicsMgr::Instance();
        if (!mgr.device || !mgr.device->IsStarted())
            return;
        const VertexShaderEntry* vs = mgr.device->GetVertexShader(mgr.particleVertexShader);
        if (!vs || vs->instanceBufferBytes < kParticleInstanceBytes)
            return;
        gfx = &mgr;
        device = mgr.device;
        capacity = vs->instanceBufferBytes / kParticleInstanceBytes;
        staging = mgr.Scratch(static_cast<size_t>(capacity) * sizeof(ParticleInstance));
        gfx->instanceCount = 0;
    }

    void Append(const Particle& p)
    {
        ParticleInstance record{};
        record.position[0] = p.position.x;
        record.position[1] = p.position.y;
        record.position[2] = p.position.z;
        record.halfSize = p.size * 0.5f;
        record.color[0] = p.color.r;
        record.color[1] = p.color.g;
        record.color[2] = p.color.b;
        record.color[3] = p.color.a;
        record.rotation = p.rotation;
        std::memcpy(staging + static_cast<size_t>(gfx->instanceCount) * sizeof(ParticleInstance), &record,
                    sizeof record);
        // Drawing as soon as the buffer is full keeps the next write inside staging: with capacity
        // 32, 70 particles go out as 32, 32 and 6.
        if (++gfx->instanceCount >= capacity)
            Flush();
    }

    // One instanced draw of the staged records; the counter returns to 0.
    void Flush()
    {
        const int32_t n = gfx->instanceCount;
        gfx->instanceCount = 0;
        if (n <= 0)
            return;
        device->UploadInstanceData(gfx->particleVertexShader, staging, static_cast<size_t>(n) * sizeof(ParticleInstance));
        device->DrawQuadInstanced(n);
    }
};

Color Lerp(const Color& a, const Color& b, float t)
{
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

void ParticleSystem::RegisterProperties()
{
    AddProperty<&ParticleSystem::GetMaxParticles, &ParticleSystem::SetMaxParticles>("MaxParticles");
    AddProperty<&ParticleSystem::m_emitRate>("EmitRate");
    AddProperty<&ParticleSystem::m_minLifeTime>("MinLifeTime");
    AddProperty<&ParticleSystem::m_maxLifeTime>("MaxLifeTime");
    AddProperty<&ParticleSystem::m_startColor>("StartColor");
    AddProperty<&ParticleSystem::m_midColor>("MidColor");
    AddProperty<&ParticleSystem::m_endColor>("EndColor");
    AddProperty<&ParticleSystem::GetMidColorPercentage, &ParticleSystem::SetMidColorPercentage>("MidColorPercentage");
    AddProperty<&ParticleSystem::m_minSpeed>("MinSpeed");
    AddProperty<&ParticleSystem::m_maxSpeed>("MaxSpeed");
    AddProperty<&ParticleSystem::m_startSize>("StartSize");
    AddProperty<&ParticleSystem::m_midSize>("MidSize");
    AddProperty<&ParticleSystem::m_endSize>("EndSize");
    AddProperty<&ParticleSystem::GetTextureName, &ParticleSystem::SetTextureName>("TextureName");
    AddProperty<&ParticleSystem::m_blendState, kPropBlendState>("BlendState");
    AddProperty<&ParticleSystem::GetIsOneShot, &ParticleSystem::SetIsOneShot>("IsOneShot");
    AddProperty<&ParticleSystem::GetAngularVelocityDeg, &ParticleSystem::SetAngularVelocityDeg>("AngularVelocity");
    AddProperty<&ParticleSystem::m_emitShape, kPropEmitShape>("EmitShape");
    AddProperty<&ParticleSystem::GetConeAngleDeg, &ParticleSystem::SetConeAngleDeg>("ConeAngle");
    AddProperty<&ParticleSystem::m_worldForce>("WorldForce");
    AddProperty<&ParticleSystem::GetParticlesPerEmit, &ParticleSystem::SetParticlesPerEmit>("ParticlesPerEmit");
    AddProperty<&ParticleSystem::m_drag>("Drag");
}

Component* ParticleSystem::Create(int32_t owner)
{
    ParticleSS* sys = ParticleSS::Instance();
    return sys ? sys->AddComponent(owner) : nullptr;
}

// Pool records are reused, so every setting is written again. m_isOneShot has to be reset before
// SetMaxParticles at the end, which reads it: a leftover 1 would turn the batch size of 1 into 30.
void ParticleSystem::Init(int32_t owner)
{
    m_emitRate = 0.05f;
    m_minLifeTime = 2.0f;
    m_maxLifeTime = 2.0f;
    m_startColor = m_midColor = m_endColor = Color{1.0f, 1.0f, 1.0f, 1.0f};
    m_midColorPercentage = kMaxMidColorPercentage;
    m_minSpeed = m_maxSpeed = 1.0f;
    m_startSize = m_midSize = m_endSize = 1.0f;
    m_textureId = kParticleFallbackTextureId;
    m_blendState = 1;
    m_isOneShot = 0;
    m_angularVelocity = 0.0f;
    m_emitShape = kEmitSphere;
    m_coneAngle = kDefaultEmitConeAngle;
    m_worldForce = Vector3{};
    m_particlesPerEmit = 1;
    m_perEmit = 1;
    m_drag = 0.0f;
    m_emitTimer = 0.0f;

    m_owner = owner;
    m_typeId = kParticleSystemTypeId;
    m_transform.Clear();
    if (SceneMgr* scene = GetSceneMgr())
        if (GameObject* object = scene->ObjectAtIndex(owner))
            m_transform = CompHandle<Transform>::FromComponent(object->GetTransform());
    SetMaxParticles(kDefaultMaxParticles);
}

void ParticleSystem::FreeParticles()
{
    m_particles.reset();
    m_count = 0;
    m_maxParticles = 0;
}

// m_maxParticles is set only once the array exists, so a failed allocation, like a value of 0,
// leaves a system that emits and draws nothing. A value of 1000 gives room for 300.
void ParticleSystem::SetMaxParticles(uint32_t value)
{
    FreeParticles();
    const uint32_t n = std::min(value, kMaxParticlesLimit);
    if (n > 0) {
        m_particles.reset(new (std::nothrow) Particle[n]());
        if (m_particles)
            m_maxParticles = n;
    }
    // A one-shot burst is the whole array, whatever its size was when "IsOneShot" was set.
    if (m_isOneShot)
        m_perEmit = m_maxParticles;
}

float ParticleSystem::GetMidColorPercentage() const
{
    return m_midColorPercentage <= kMinMidColorPercentage ? 0.0f : m_midColorPercentage;
}

// Keeping the value off 0 and 1 keeps Update's divisions by m and 1 - m finite: 0 is stored as
// 2^-23 and 1 as 0.99999988. NaN changes nothing.
void ParticleSystem::SetMidColorPercentage(float value)
{
    if (std::isnan(value))
        return;
    if (value > kMidColorUpperInput)
        value = kMaxMidColorPercentage;
    else if (value < kMinMidColorPercentage)
        value = kMinMidColorPercentage;
    m_midColorPercentage = value;
}

std::string ParticleSystem::GetTextureName() const
{
    const GraphicsResources* r = GraphicsMgr::Instance().resources;
    if (!r || m_textureId < 0 || static_cast<size_t>(m_textureId) >= r->textures.size())
        return std::string();
    return r->textures[static_cast<size_t>(m_textureId)].name;
}

// Without a device or resources nothing is loaded and the fallback is taken; the name is not
// remembered for later.
void ParticleSystem::SetTextureName(const std::string& name)
{
    GraphicsMgr& gfx = GraphicsMgr::Instance();
    int32_t id = -1;
    if (!name.empty() && gfx.device && gfx.resources &&
        LoadTexture(*gfx.device, *gfx.resources, std::string_view(name), id, kTextureKind2D) && id >= 0)
        m_textureId = id;
    else
        m_textureId = kParticleFallbackTextureId;
}

// Either value kills the particles and primes the timer. The kill matters because Emit refuses a
// one-shot burst while any particle lives. The timer is primed for the current m_emitRate, so
// changing that field from 0.05 to 2 afterwards delays the burst by about 1.95 seconds.
void ParticleSystem::SetIsOneShot(bool oneShot)
{
    m_isOneShot = oneShot ? 1 : 0;
    m_perEmit = oneShot ? m_maxParticles : static_cast<uint32_t>(m_particlesPerEmit);
    KillAll();
    // Just past the interval, so the next update emits (the smallest step above it when adding
    // 2^-23 is lost to rounding).
    const float primed = m_emitRate + kTimerNudge;
    m_emitTimer = primed > m_emitRate ? primed : std::nextafter(m_emitRate, INFINITY);
}

void ParticleSystem::SetAngularVelocityDeg(float degrees)
{
    if (!std::isnan(degrees))
        m_angularVelocity = degrees * kDegToRad;
}

void ParticleSystem::SetConeAngleDeg(float degrees)
{
    if (!std::isnan(degrees))
        m_coneAngle = degrees * kDegToRad;
}

// The request is kept even in one-shot mode: 5 set on a one-shot system with 30 slots leaves
// m_perEmit at 30, and SetIsOneShot(false) then makes it 5.
void ParticleSystem::SetParticlesPerEmit(uint32_t value)
{
    m_particlesPerEmit = static_cast<int32_t>(value);
    m_perEmit = m_isOneShot ? m_maxParticles : value;
}

Transform* ParticleSystem::GetTransform() const
{
    return m_transform.Get();
}

void ParticleSystem::Emit()
{
    if (!m_particles)
        return;
    // Update takes one interval off the timer after Emit, so adding one here cancels that and the
    // timer stays due.
    if (m_isOneShot && m_count != 0) {
        // Tried again at the next update: a one-shot system bursts once all its particles died.
        m_emitTimer += m_emitRate;
        return;
    }
    // Spawn's default case would treat an unlisted shape as the ellipsoid, so values outside the
    // enum stop here.
    if (m_emitShape < 0 || m_emitShape >= kEmitShapeCount)
        return;
    const Transform* t = m_transform.Get();
    if (!t)
        return;

    const Vector3 origin = t->GetWorldPositionCached();
    const Vector3 scale = t->GetScale();
    const Vector3 up = t->GetUp();
    Vector3 d1, d2;
    if (m_emitShape == kEmitRing || m_emitShape == kEmitEllipse) {
        d1 = Random::PerpendicularDirection(up);
        d2 = Vector3::Cross(up, d1);
    }
    // Whatever does not fit is dropped: a batch of 5 with 28 of 30 slots taken makes 2.
    for (uint32_t n = 0; n < m_perEmit && m_count < m_maxParticles; ++n)
        Spawn(origin, scale, up, d1, d2);
}

// Needs a free slot and a valid shape, both ensured by Emit. The position is fixed in world space
// here, so particles already out do not follow the object.
void ParticleSystem::Spawn(const Vector3& origin, const Vector3& scale, const Vector3& up, const Vector3& d1,
                           const Vector3& d2)
{
    Vector3 position = origin;
    Vector3 direction;
    switch (m_emitShape) {
    case kEmitSphere:
        direction = Random::OnUnitSphere();
        break;
    case kEmitCone:
        direction = Random::SpreadDirection(up, m_coneAngle);
        break;
    case kEmitRing: {
        const Vector2 cs = Random::OnUnitCircle();
        direction = d1 * cs.x + d2 * cs.y;
        break;
    }
    case kEmitEllipse: {
        const Vector2 ab = Random::InsideUnitCircle();
        position = origin + d1 * (scale.x * ab.x) + d2 * (scale.y * ab.y);
        direction = Random::SpreadDirection(up, m_coneAngle);
        break;
    }
    // One unit vector gives both place and heading. Scale (2, 1, 1) with d (0.6, 0.8, 0) starts at
    // offset (1.2, 0.8, 0) and flies along d; the radii lie on the world axes, as no rotation is
    // applied.
    default: {  // kEmitEllipsoid
        const Vector3 d = Random::OnUnitSphere();
        position = origin + Vector3{d.x * scale.x, d.y * scale.y, d.z * scale.z};
        direction = d;
        break;
    }
    }
    // The slot may hold a dead particle's values, so every field is written.
    Particle& p = m_particles[m_count];
    p.position = position;
    p.life = Random::Range(m_minLifeTime, m_maxLifeTime);
    p.totalLife = p.life;
    p.size = m_startSize;
    p.rotation = 0.0f;
    p.color = m_startColor;
    p.velocity = direction * Random::Range(m_minSpeed, m_maxSpeed);
    ++m_count;
}

void ParticleSystem::Update(float dt)
{
    // An update either emits or adds dt. With a rate of 0.05 and dt 0.02, three updates bring the
    // timer from 0 to 0.06 and the fourth emits, leaving 0.01. One long frame of 0.12 is followed
    // by two updates that emit, taking the timer to 0.07 and then 0.02.
    if (m_emitTimer > m_emitRate) {
        Emit();
        m_emitTimer -= m_emitRate;
    } else {
        m_emitTimer += dt;
    }
    if (!m_particles)
        return;

    ParticleDraw draw;
    // Texture and blend state must be set before the loop, since Append may already draw inside
    // it.
    if (draw.capacity > 0) {
        if (m_textureId != -1 && draw.gfx->resources)
            draw.device->BindTextureView(kSlotMaterial0, TextureViewSlot(*draw.gfx->resources, m_textureId));
        draw.device->SetBlendState(m_blendState);
    }

    // A large drag would turn the velocity around within one frame; it stops the particle instead.
    const float keep = std::max(0.0f, 1.0f - dt * m_drag);
    const Vector3 push = m_worldForce * dt;
    // Clamped again because other code can write the field without the setter.
    const float m = std::clamp(m_midColorPercentage, kMinMidColorPercentage, kMaxMidColorPercentage);
    const float turn = dt * m_angularVelocity;

    // Last to first: a dead particle takes the last live one, which has had its update already.
    for (uint32_t i = m_count; i-- > 0;) {
        Particle& p = m_particles[i];
        p.life -= dt;
        // Written as a negated test so that a NaN life also counts as dead.
        if (!(p.life > 0.0f)) {
            --m_count;
            p = m_particles[m_count];
            continue;
        }
        p.velocity *= keep;
        p.velocity += push;
        p.position += p.velocity * dt;

        // u is the share of life used up. With 2 seconds in all, 0.5 left and m at 0.5, u is 0.75
        // and t is 0.5, halfway from middle to end. With the default m nearly the whole life runs
        // from start to middle.
        const float u = p.totalLife > 0.0f ? 1.0f - p.life / p.totalLife : 1.0f;
        if (u < m) {
            const float t = u / m;
            p.color = Lerp(m_startColor, m_midColor, t);
            p.size = m_startSize + (m_midSize - m_startSize) * t;
        } else {
            const float t = (u - m) / (1.0f - m);
            p.color = Lerp(m_midColor, m_endColor, t);
            p.size = m_midSize + (m_endSize - m_midSize) * t;
        }
        p.rotation += turn;

        if (draw.capacity > 0)
            draw.Append(p);
    }
    // Draws the remainder; ParticleDraw has no destructor to do it.
    if (draw.capacity > 0)
        draw.Flush();
}
