// What scene and prefab files see of the explosion, spawn and texture effects: each registered
// under its class name, with its published properties in order after Active and Pausable, and
// their defaults.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "EffectScene.h"
#include "engine/core/HashName.h"

namespace {

class EffectRegistrationTest : public EffectScene {};

using Defaults = std::vector<std::pair<std::string, std::string>>;

TEST_F(EffectRegistrationTest, EachClassPublishesItsPropertiesInOrderWithTheirDefaults)
{
    const std::pair<const char*, Defaults> classes[] = {
        {"Effect_ExplosionEffect",
         {{"SpawnObj", ""}, {"MinCount", "5"}, {"MaxCount", "10"}, {"MinForce", "1"}, {"MaxForce", "1.5"},
          {"ExplodeSound", ""}}},
        {"Effect_PrefabExplosion",
         {{"SpawnObj", ""}, {"Count", "1"}, {"MinForce", "1"}, {"MaxForce", "1"}, {"BitMask", "-1"},
          {"ActivateOnCollide", "1"}, {"ExplodeSound", ""}}},
        {"Effect_ManyExplosion",
         {{"SmallExplosionPrefab", ""}, {"SmallExplosionTotalDuration", "0"}, {"SmallExplosionInterval", "0"},
          {"BigExplosionStart", "0"}, {"BigExplosionPrefab", ""}, {"BigExplosionEnd", "0"}}},
        {"Explosion_RingSphere",
         {{"RingScaleSpeed", "0"}, {"RingFadeSpeed", "0"}, {"InnerScaleSpeed", "0"}, {"InnerFadeSpeed", "0"},
          {"InnerRotateSpeed", "0"}, {"OuterScaleSpeed", "0"}, {"OuterFadeSpeed", "0"}, {"OuterRotateSpeed", "0"},
          {"DestroyTime", "0"}}},
        {"Effect_SpawnPrefab", {{"SpawnPrefab", ""}, {"SpawnOnAwake", "1"}}},
        {"EnemySpawnEffect",
         {{"MinSpeed", "5"}, {"MaxSpeed", "10"}, {"SpreadAngle", "45"}, {"SpreadControl", "4"},
          {"CurrentDirection[READ-ONLY]", "0"}, {"Direction", "0 1 0"}, {"SpawnObjectPrefab", ""},
          {"SpawnPerSecond", "1"}}},
        {"Effect_AnimatedRenderer",
         {{"NumOfRow", "1"}, {"NumOfCol", "1"}, {"NumOfFrames", "1"}, {"ShowFrame", "1"}, {"Reverse", "0"}}},
        {"Effect_UVScroller", {{"ScrollAmount", "0 0"}}},
        {"Blinking", {{"Interval", "0.1"}}},
    };
    std::stringstream scratch;
    for (const auto& [type, expected] : classes) {
        GameObject* o = Make(type);
        Component* c = o->AddComponent(HashName(type));
        ASSERT_NE(c, nullptr) << type;
        EXPECT_STREQ(c->TypeName(), type);
        Defaults published;
        for (int i = 2; i < c->PropertyCount(); ++i) {
            std::string text;
            c->WriteProperty(i, text, scratch);
            published.emplace_back(c->PropertyName(i), text);
        }
        EXPECT_EQ(std::string(c->PropertyName(0)) + " " + c->PropertyName(1), "Active Pausable") << type;
        EXPECT_EQ(published, expected) << type;
    }
}

}  // namespace
