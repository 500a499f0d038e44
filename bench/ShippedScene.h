// A shipped scene of the game's working folder, loaded headless for a benchmark: the engine over
// the backend that records the draws and draws nothing, and scripted devices for the input.
#pragma once

#include "engine/core/Maths.h"
#include "tests/support/FakeGraphicsBackend.h"

namespace benchmark {
class State;
}
class ScriptedDevices;

namespace bench {

// One frame of play at 60 frames a second.
void StepFrame();

// The scene (a file under Assets\Scenes of the working folder) loaded, then played for
// settleFrames frames; false when the engine did not start or the scene never reached a running
// frame. devices, when given, is set to the input devices the engine now owns.
bool StartShippedScene(const char* scene, FakeGraphicsBackend::Counters& counters, int settleFrames,
                       ScriptedDevices** devices = nullptr);

// An instance of the prefab at radius from around (on the water's plane) in the direction angle
// (radians from +X toward +Z), at the height the prefab gives it.
void PlaceOnRing(const char* prefab, const Vector3& around, float radius, float angle);

// One frame per iteration of the state, then the counters of a measured frame: the draws, the heap
// allocations and the objects made per frame; the engine is shut down after.
void MeasureFrames(benchmark::State& state, const FakeGraphicsBackend::Counters& counters);

}  // namespace bench
