#pragma once
// The particle system component (type index 7): emits, moves, fades and draws small camera-facing
// quads from its object's position (spray, smoke, sparks, splashes).
//
// Each system owns a fixed array of at most 300 particles; the live ones are the first `count`
// entries. Every emitRate seconds it emits a batch in one of five shapes around its object's
// Transform, moves every particle under drag and a constant world force, blends colour and size
// through start, middle and end values over each particle's life and draws its live particles as
// instanced quads (one draw, or one per instance-buffer load when they do not fit one).
//
// Emission shapes (T the owner's world position, S its local scale, U its up axis; D1 a random
// direction across U and D2 = U x D1, both drawn once per emission):
//   0 from T in every direction               1 from T into a cone of coneAngle around U
//   2 from T in a ring across U               3 from an ellipse across U (radii S.x, S.y) into the cone
//   4 from the surface of an ellipsoid with radii S, outwards
//
// Effect components switch emission and change settings through the setters below; scene and
// prefab files go through the same setters by property name.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/EngineComponent.h"
#include "engine/core/Maths.h"

class ParticleSS;
class Transform;

inline constexpr uint32_t kMaxParticlesLimit = 300;
inline constexpr uint32_t kDefaultMaxParticles = 30;
// The middle point of a particle's life is kept inside (0, 1): these are its bounds.
inline constexpr float kMinMidColorPercentage = 1.1920929e-7f;   // 2^-23
inline constexpr float kMaxMidColorPercentage = 0.99999988f;
// "ConeAngle" starts just under 60 degrees.
inline constexpr float kDefaultEmitConeAngle = 1.0471871f;
// A texture name that is empty or does not load gives this id.
inline constexpr int32_t kParticleFallbackTextureId = 1;

enum ParticleEmitShape : int32_t {
    kEmitSphere = 0,
    kEmitCone = 1,
    kEmitRing = 2,
    kEmitEllipse = 3,
    kEmitEllipsoid = 4,
    kEmitShapeCount = 5,
};

struct Particle {
    Vector3 position;  // world space
    float rotation = 0.0f;  // radians
    Color color{0.0f, 0.0f, 0.0f, 0.0f};
    float life = 0.0f;       // seconds left
    float totalLife = 0.0f;  // seconds
    Vector3 velocity;
    float size = 0.0f;
};

// What the particle quad program reads per particle (48 bytes).
struct ParticleInstance {
    float position[3];
    float halfSize;
    float color[4];
    float rotation;
    float unused[3];
};
static_assert(sizeof(ParticleInstance) == 48);

class ParticleSystem
    : public EngineComponent<ParticleSystem, ParticleSS, "ParticleSystem", kTypeParticleSystem> {
public:
    static void RegisterProperties();
    // ParticleSS::AddComponent for the owner; null without a particle system.
    static Component* Create(int32_t owner);

    // The defaults of the property table, owner and type id, emit timer and count 0, the owner's
    // Transform handle (null when it has none) and 30 zeroed particles.
    void Init(int32_t owner);

    // One frame: at most one emission, then every live particle ages, moves, takes its colour and
    // size for its age and (with a graphics device) is staged and drawn. ParticleSS calls it
    // between GraphicsMgr::BeginParticles and the return to triangle lists.
    void Update(float dt);
    // One batch of up to perEmit particles in the emission shape; a one-shot system waits until
    // all its particles have died.
    void Emit();
    // Drops every live particle (the array stays).
    void KillAll() { m_count = 0; }
    // Frees the particle array; the system then emits and draws nothing until "MaxParticles" is set.
    void FreeParticles();

    // ---- properties ----------------------------------------------------------------------------
    // "MaxParticles": kills every particle and makes a new zeroed array of min(value, 300).
    uint32_t GetMaxParticles() const { return m_maxParticles; }
    void SetMaxParticles(uint32_t value);
    // "MidColorPercentage": stored within [2^-23, 0.99999988]; reads as 0 at the lower bound.
    float GetMidColorPercentage() const;
    void SetMidColorPercentage(float value);
    // "TextureName": loads a 2-D texture; an empty name or a failed load gives texture id 1.
    // Reads as the texture table's name of the id, empty for -1.
    std::string GetTextureName() const;
    void SetTextureName(const std::string& name);
    // "IsOneShot": kills every particle and primes the timer so that the next update emits.
    bool GetIsOneShot() const { return m_isOneShot != 0; }
    void SetIsOneShot(bool oneShot);
    // "AngularVelocity" and "ConeAngle" are published in degrees and stored in radians.
    float GetAngularVelocityDeg() const { return m_angularVelocity * kRadToDeg; }
    void SetAngularVelocityDeg(float degrees);
    float GetConeAngleDeg() const { return m_coneAngle * kRadToDeg; }
    void SetConeAngleDeg(float degrees);
    // "ParticlesPerEmit": the batch size of a continuous system.
    uint32_t GetParticlesPerEmit() const { return static_cast<uint32_t>(m_particlesPerEmit); }
    void SetParticlesPerEmit(uint32_t value);

    uint32_t Count() const { return m_count; }
    uint32_t PerEmit() const { return m_perEmit; }
    // The live particles are [0, Count()); null when the system has no array.
    const Particle* Particles() const { return m_particles.get(); }
    Particle* Particles() { return m_particles.get(); }
    Transform* GetTransform() const;

    // ---- state (effect components read and write these directly) ------------------------------
    uint32_t m_maxParticles = 0;
    uint32_t m_count = 0;
    float m_emitRate = 0.05f;  // seconds between two emissions
    float m_minLifeTime = 2.0f;
    float m_maxLifeTime = 2.0f;
    Color m_startColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color m_midColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color m_endColor{1.0f, 1.0f, 1.0f, 1.0f};
    float m_midColorPercentage = kMaxMidColorPercentage;
    float m_minSpeed = 1.0f;
    float m_maxSpeed = 1.0f;
    float m_startSize = 1.0f;
    float m_midSize = 1.0f;
    float m_endSize = 1.0f;
    float m_emitTimer = 0.0f;
    float m_angularVelocity = 0.0f;  // radians per second
    int32_t m_textureId = kParticleFallbackTextureId;
    int32_t m_blendState = 1;
    int32_t m_emitShape = kEmitSphere;
    uint8_t m_isOneShot = 0;
    uint32_t m_perEmit = 1;
    int32_t m_particlesPerEmit = 1;
    float m_coneAngle = kDefaultEmitConeAngle;  // radians, the cone's full opening
    float m_drag = 0.0f;                    // fraction of the velocity removed per second
    Vector3 m_worldForce;                   // world units per second squared
    std::unique_ptr<Particle[]> m_particles;
    CompHandle<Transform> m_transform;

private:
    // Makes a new particle at index m_count from the emission frame.
    void Spawn(const Vector3& origin, const Vector3& scale, const Vector3& up, const Vector3& d1, const Vector3& d2);
};

// GameObject::GetParticleSystem and CompHandle<ParticleSystem> resolve through the particle
// system; including it here lets a file that uses particle systems include this header alone.
#include "engine/graphics/particles/ParticleSS.h"
