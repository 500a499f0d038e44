// What scene and prefab files see of the level-event classes: each registered under its class
// name, with its published properties in order after the base's Active and Pausable, and their
// defaults.
#include <gtest/gtest.h>

#include <utility>

#include "game/GameFixture.h"
#include "game/PublishedDefaults.h"

namespace {

// Creates objects of the level-event classes from their names as text and compares what they
// publish with one table of expected names and default values. A row pairs a class name with its
// property list, and a single loop takes the rows in turn, so covering another class needs only
// another row.
class LevelEventsRegistrationTest : public GameFixture {};

TEST_F(LevelEventsRegistrationTest, EachClassPublishesItsPropertiesInOrderWithTheirDefaults)
{
    // The defaults are written as text, with a vector's components parted by spaces, as in "0 25
    // -5". Rows hold only a class's own properties, so Active and Pausable are left out. The order
    // within a row is part of what is expected: a property added, renamed or moved in a class
    // needs the same change here.
    const std::pair<const char*, PublishedDefaults> classes[] = {
        {"YelkEventSpawner",
         {{"CompileDelay", "0"}, {"Compiled", "0"}, {"SpawnOnCompile", "0"}, {"DestroyOnComplete", "1"},
          {"LevelName", "GeneratedLevel"}, {"PlayerShipName", ""}, {"PlayerShipCameraName", ""},
          {"PlayerShipCameraLookAt", ""}, {"PlayerShipCameraPivot", ""}, {"PlayerShipSpawnDelay", "2"},
          {"PlayerShipCamDelay", "1"}, {"IntroEventName", "IntroCineEvt"}, {"IntroCinematicObject", "IntroCine"},
          {"IntroLookAt", "IntroLookAt"}, {"IntroCam", "IntroCam"}, {"IntroCineStartObj", "CineStart"},
          {"IntroCineEndObj", "CineEnd"}, {"IntroStartDelay", "1"}, {"IntroEventInterval", "1"},
          {"IntroTransitInterval", "1"}, {"IntroLookAtInterval", "1"}, {"IntroDefaultOffset", "0 25 -5"},
          {"IntroDefaultCamPlanes", "0.85 3000"}, {"IntroRelativeLookFrom", "1"}, {"IntroRelativeOffset", "125 50"},
          {"IntroQuadraticTransit", "1"}, {"IntroCircularTranslation", "1"}, {"OutroCinematicObject", "OutroCineEvt"},
          {"GeneratedWorldCenter", "0 0 0"}, {"InnerBoundObjectName", ""}, {"OuterBoundObjectName", ""},
          {"InnerBoundOffset", "0"}, {"OuterBoundOffset", "100"}, {"BoundMaskLayer", "0"},
          {"SpecialBoundPrefab", ""}}},
        {"YelkEventSpecs",
         {{"Radius", "1"}, {"Difficulty", "0"}, {"NonRepeatable", "0"}, {"FaceWorldCenter", "0"}, {"IntroLookAt", ""},
          {"IntroLookFrom", ""}}},
        {"YelkEventRestart", {{"LastCompleted", "LastCompleted"}}},
        {"YelkShipStartPoint", {{"TargetName", ""}, {"FrameDelay", "0"}, {"HighPriority", "0"}}},
        {"YelkWorldBoundWarning",
         {{"WarnInterval", "10"}, {"WarnTimer", "0"}, {"WarnEventIdOne", ""}, {"WarnEventIdTwo", ""}}},
        {"EventCameraLookAtController",
         {{"LookAtTargetName", "LookTarget"}, {"CameraName", "ShipCamera"}, {"CameraAngle", "20"},
          {"EventEndStr", "HarvestEventEnd"}}},
    };
    // The same string creates the object and names it in the check, so the two can't drift apart.
    // For "YelkEventSpecs" the object made under that name is held against six pairs, from Radius
    // "1" to IntroLookFrom.
    for (const auto& [type, expected] : classes)
        ExpectPublishedDefaults(GetSceneMgr()->CreateObject(type), type, expected);
}

}  // namespace
