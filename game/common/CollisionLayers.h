#pragma once
// The collision-layer plan: what each collider layer (a Collision3D's "MaskLayer", 0 to 15) stands
// for in the game. Code that tests, sets or pairs a layer names it from here; scene and prefab
// files write the numbers.
//
//     if (other->GetMaskLayer() == kLayerEnemy) ...
//     hull->SetMaskLayer(kLayerExposedHull);
//     uint32_t m_targetLayer = kLayerEnemy;          // a published "TargetLayer" default
//
// Which layers meet is the pair list GameManager enables at every level start.
#include <cstdint>

enum CollisionLayer : int32_t {
    kLayerDefault = 0,          // meets only itself; content leaves nothing on it
    kLayerHull = 1,             // the player ship
    kLayerShipShot = 2,         // the ship's shells and ram
    kLayerEnemy = 3,            // enemies, the boss hull while its lids are closed
    kLayerEnemyShot = 4,        // enemy projectiles: the only layer a raised shield reacts to
    kLayerPlatform = 5,         // meets only itself: a platform and what rides it
    kLayerHazard = 6,           // hazards: meet the hull, both kinds of shot and enemies
    kLayerShield = 7,           // shields, the guard of basic projectiles and kamikazes
    kLayerSpawnCheck = 8,       // the spot a conditional ship spawner checks
    kLayerTargeting = 9,        // targeting volumes
    kLayerDestructible = 10,    // damaged by every cannon shell and by basic projectiles
    kLayerCollisionSphere = 11, // the ship's collision spheres
    kLayerMine = 12,            // mines
    kLayerScanner = 13,         // the camera's scanner
    kLayerExposedHull = 14,     // the boss hull while its lids are open
    kLayerShellGuard = 15,      // the guard of cannon shells: guard feedback, no damage
};

// The layer a "CollisionLayer" or "HitLayer" property names when a scene gives none: no collider
// is on it.
inline constexpr uint32_t kNoLayer = 0xFFFFFFFFu;
