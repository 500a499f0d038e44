/*
 * Runs one named step of a frame by calling the matching method of one system. The systems come in
 * as optional pointers, and a null one turns its step into nothing. The caller decides the order
 * of the steps; the end of the frame is a separate call.
 */
#include "engine/runtime/FrameSteps.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/EventSystem.h"
#include "engine/core/LogicSystem.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/TransformSystem.h"
#include "engine/graphics/animation/Animation3DSystem.h"
#include "engine/graphics/render/CameraSystem.h"
#include "engine/graphics/render/LightSystem.h"
#include "engine/graphics/water/WaterSurface.h"
#include "engine/gui/GUIMgr.h"
#include "engine/physics/Collision3DSystem.h"
#include "engine/physics/RigidBodySystem.h"

void RunFrameStep(FrameStep step, const FrameSystems& s, float dt)
{
    switch (step) {
    case FrameStep::SceneStart:
        if (s.scene)
            s.scene->PreUpdate();
        break;
    case FrameStep::Events:
        // The pause test is made here for events, collisions and the two body steps; the other
        // systems are called even while paused.
        if (s.events && !s.events->IsPaused())
            s.events->ProcessQueue();
        break;
    case FrameStep::LogicStart:
        if (s.logic)
            s.logic->StartAndEarlyUpdate(dt);
        break;
    case FrameStep::Collisions:
        if (s.collisions && !s.collisions->IsPaused())
            s.collisions->Update(dt);
        break;
    case FrameStep::BodyVelocities:
        if (s.bodies && !s.bodies->IsPaused())
            s.bodies->ApplyVelocity(dt);
        break;
    case FrameStep::Logic:
        if (s.logic)
            s.logic->Update(dt);
        break;
    case FrameStep::BodyForces:
        // Bodies take part in two steps, each with its own pause test, so a pause set between them
        // already stops this one.
        if (s.bodies && !s.bodies->IsPaused())
            s.bodies->ApplyForces(dt);
        break;
    case FrameStep::Transforms:
        if (s.transforms)
            s.transforms->Update();
        break;
    case FrameStep::Animation:
        if (s.animations)
            s.animations->Update(dt);
        break;
    case FrameStep::Audio:
        if (s.audio)
            s.audio->Update();
        break;
    case FrameStep::GUIPages:
        if (s.gui)
            s.gui->UpdatePages();
        break;
    case FrameStep::Cameras:
        if (s.cameras)
            s.cameras->Update();
        break;
    case FrameStep::Lights:
        if (s.lights)
            s.lights->Update(dt);
        break;
    case FrameStep::Water:
        if (s.water)
            s.water->Update(dt);
        break;
    }
}

void RunEndOfFrame(const FrameSystems& s)
{
    // Engine::UpdateFrame gets here after drawing, then compares the object count and checks for a
    // scene change, so both see the effects of PostUpdate.
    if (s.scene)
        s.scene->PostUpdate();
}
