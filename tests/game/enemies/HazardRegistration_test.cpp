// What scene and prefab files see of the hazards: each registered under its class name, with its
// published properties in order after the base's Active and Pausable, and their defaults.
#include <gtest/gtest.h>

#include <utility>

#include "../behaviours/BehaviourFixture.h"
#include "game/PublishedDefaults.h"

namespace {

class HazardRegistrationTest : public BehaviourFixture {};

TEST_F(HazardRegistrationTest, EachClassPublishesItsPropertiesInOrderWithTheirDefaults)
{
    const std::pair<const char*, PublishedDefaults> classes[] = {
        {"MineSpawner", {{"SplashPrefab", ""}, {"MinePrefab", ""}, {"CheckDuration", "0.1"}}},
        {"NavalMine",
         {{"Damage", "1"}, {"ExplosionAOE", "50"}, {"OnHitFeedback", ""}, {"AOEDamage", ""}, {"TriggerAOE", "7.2"},
          {"StartDetectionAOE", "20"}}},
        {"TimedAOEDamage", {{"StartTime", "0"}}},
        {"FireTrap",
         {{"Damage", "1"}, {"KnockbackForce", "400"}, {"KnockbackHeight", "2"}, {"Interval", "1"},
          {"ChargeDuration", "1"}, {"Duration", "3"}, {"VibrateInterval", "0.1"}, {"VibratePower", "1"},
          {"Height", "8"}, {"FlyDuration", "0.2"}}},
        {"ObjectKnockBack", {{"Damage", "1"}, {"KnockBackForce", "100"}, {"KnockBackDuration", "1"}}},
        {"StunOnTrigger", {{"Duration", "2"}, {"BitMask", "-1"}}},
    };
    for (const auto& [type, expected] : classes)
        ExpectPublishedDefaults(Make(type), type, expected);
}

}  // namespace
