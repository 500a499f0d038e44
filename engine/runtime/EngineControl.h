#pragma once
// What gameplay asks of the engine object itself, as free functions so that a caller needs no
// part of the composition root (engine/runtime/Engine.h): pausing the systems and ending the run.
// A scene change is the scene manager's (RequestSceneLoad, engine/core/SceneMgr.h).

// Pauses or resumes the engine: every system's paused byte.
void SetSystemsPaused(bool paused);
// Ends the run: the frame loop stops after the current frame (the engine's running flag). Nothing
// when there is no engine.
void QuitEngine();
