// What scene and prefab files see of the effects: each registered under its class name,
// with its published properties in order after the base's Active and Pausable, and their defaults.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/PublishedDefaults.h"
#include "game/behaviours/BehaviourFixture.h"

namespace {

// Checks, in a single table-driven test, that effect classes publish the expected property names,
// order and default texts. Each table row pairs a class name with its list. The loop makes an
// object for the row and hands object, name and list to ExpectPublishedDefaults. Lists that share
// the colour run are built from one copy first, so the table only has to spell out what differs.
// Rows do not depend on each other, so a new effect class needs just a new row.
class EffectRegistrationTest : public BehaviourFixture {};

using Defaults = PublishedDefaults;

TEST_F(EffectRegistrationTest, EachClassPublishesItsPropertiesInOrderWithTheirDefaults)
{
    // The three colours and the time that Effect_Flash and Effect_SparksOnCollide have in common.
    // A change to a default here changes what is expected of both classes.
    const Defaults colourRun = {{"NewStartColor", "0 0 0 0"}, {"NewMidColor", "0 0 0 0"},
                                {"NewEndColor", "0 0 0 0"}, {"InterpolationTime", "0.5"}};
    // Flash lists its own two switches after the shared run, so they are appended at the end.
    Defaults flash = colourRun;
    flash.insert(flash.end(), {{"StartOnAwake", "1"}, {"DestroyOnComplete", "1"}});
    // Sparks is the other way round: CollisionLayer comes first and the shared run follows it.
    // Since the order is part of what is checked, this list cannot start as a copy of colourRun.
    Defaults sparks = {{"CollisionLayer", "0"}};
    sparks.insert(sparks.end(), colourRun.begin(), colourRun.end());
    // An empty list, as for AutoSetColor and LaserBeamScale, stands for a class with no properties
    // of its own. SpawnEffect has the same four names as colourRun but is written out, because its
    // InterpolationTime defaults to 1 and not 0.5. Defaults are compared in their text form, so a
    // vector is written as numbers with spaces between them.
    const std::pair<const char*, Defaults> classes[] = {
        {"AutoSetColor", {}},
        {"Effect_Flash", flash},
        {"Effect_SparksOnCollide", sparks},
        {"SetAllRenderSameColor", {{"SameColor", "0 0 0 0"}, {"ParentName", ""}}},
        {"SpawnEffect",
         {{"NewStartColor", "0 0 0 0"}, {"NewMidColor", "0 0 0 0"}, {"NewEndColor", "0 0 0 0"},
          {"InterpolationTime", "1"}}},
        {"Effect_RendererFade", {{"MaxAlpha", "255"}, {"MinAlpha", "0"}, {"Duration", "0.5"}}},
        {"Effect_ScaleFadeDestroy",
         {{"StartScale", "1 1 1"}, {"EndScale", "1 1 1"}, {"StartAlpha", "1"}, {"EndAlpha", "1"},
          {"ScaleStartTime", "-1"}, {"ScaleEndTime", "-1"}, {"StartAlphaTime", "-1"}, {"EndAlphaTime", "-1"},
          {"DestroyTime", "-1"}, {"DestroyParent", "0"}}},
        {"Effect_SpawnScale",
         {{"StartScale", "1"}, {"MidScale", "1"}, {"EndScale", "1"}, {"MidTime", "0.4"}, {"InterpolationTime", "0.5"},
          {"StartOnAwake", "1"}, {"ActivateObjOnComplete", "1"}}},
        {"Effect_TimedScale", {{"StartScale", "1 1 1"}, {"EndScale", "0 0 0"}, {"Duration", "1"}}},
        {"Effect_TimedScaleFade",
         {{"StartScale", "1 1 1"}, {"EndScale", "0 0 0"}, {"ScaleDuration", "1"}, {"FadeDuration", "0.5"},
          {"StartAlpha", "1"}, {"EndAlpha", "0"}, {"PauseDuration", "0"}}},
        {"MusicEffect", {{"ExpireTime", "1.25"}, {"ScaleSpeed", "1"}}},
        {"ScaleAndFade", {{"NoFadeDuration", "1"}, {"FadeDuration", "2"}, {"ScaleRate", "30"}}},
        {"SineScaleEffect",
         {{"BaseValue", "1"}, {"ScaleFactor", "1"}, {"ScaleDuration", "1"}, {"ScaleTime", "0"}, {"Loop", "1"}}},
        {"LaserBeamScale", {}},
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
    // The class name serves twice: as the name of the fresh object and as the type whose
    // properties are looked up.
    for (const auto& [type, expected] : classes)
        ExpectPublishedDefaults(Make(type), type, expected);
}

}  // namespace
