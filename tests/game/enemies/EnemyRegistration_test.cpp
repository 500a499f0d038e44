// What scene and prefab files see of the enemy classes and the level manager: each registered
// under its class name, with its published properties in order after the base's Active and
// Pausable, and their defaults.
#include <gtest/gtest.h>

#include <utility>

#include "game/PublishedDefaults.h"
#include "game/behaviours/BehaviourFixture.h"

namespace {

// Adds nothing to BehaviourFixture; the test needs only its Make, and the separate type gives it a
// suite name of its own.
class EnemyRegistrationTest : public BehaviourFixture {};

// One table drives the whole test, so a newly published property or a changed default needs its
// row edited here too.
TEST_F(EnemyRegistrationTest, EachClassPublishesItsPropertiesInOrderWithTheirDefaults)
{
    // Defaults are written as text, numbers included. The order inside a row matters, as with
    // EnemyShield's UpDuration "3" before DownDuration "5"; the order of the rows does not. An
    // empty list stands for a class with nothing of its own beyond the base's properties.
    const std::pair<const char*, PublishedDefaults> classes[] = {
        {"EnemyMoveToTrans", {{"Speed", "5"}}},
        {"Enemy_EventRaceBoss", {}},
        {"FlowField", {}},
        {"EnemyWaypointPatrol", {{"BaseWaypointName", "point"}, {"Allowance", "1"}}},
        {"Enemy_BasicShip", {{"AggroRange", "20"}}},
        {"EnemyEngageController", {{"WanderInterval", "5"}, {"WayPointPrefab", ""}}},
        {"PlayerEngageController",
         {{"TauntRange", "1"}, {"PrepRange", "1"}, {"AggroRange", "1"}, {"MaxAggroCount", "4"}}},
        {"EnemyStatsController", {}},
        {"ConditionalShipSpawner", {{"ShipSpawnObj", ""}, {"CheckDuration", "0.1"}}},
        {"LevelManager", {{"DMPrefab", ""}, {"PlayerPrefab", ""}, {"CameraPrefab", ""}, {"CapturePtPrefab", ""}}},
        {"EnemyKamikaze", {{"Speed", "10"}, {"Damage", "10"}, {"DeathPrefab", ""}}},
        {"EnemyOrbit", {{"Radius", "20"}, {"Speed", "10"}, {"ChangeDirectionInterval", "10"}}},
        {"EnemyShield", {{"UpDuration", "3"}, {"DownDuration", "5"}}},
        {"EnemyTurret",
         {{"StartUpDelay", "0"}, {"Damage", "1"}, {"Range", "5"}, {"AttackInterval", "1"}, {"NumOfShots", "1"},
          {"ShotInterval", "0.5"}, {"Projectile", ""}, {"FireFeedback", ""}, {"SmokeFeedback", ""},
          {"TargetComputation", ""}, {"AtkOnlyOnLockOn", "0"}}},
        {"RockFall", {{"MinHeight", "0"}, {"ImpactPrefab", ""}, {"AngularMinMax", "75"}}},
        {"ExplosionProjectile", {{"ExplosionDamage", "5"}}},
    };
    // The class name serves twice, as the name of a fresh object and as the type to check on it.
    // The loop steps no frames between rows.
    for (const auto& [type, expected] : classes)
        ExpectPublishedDefaults(Make(type), type, expected);
}

}  // namespace
