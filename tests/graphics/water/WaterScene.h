#pragma once
// Shared by the water and sky tests on GL: the engine running headless with a window (from a
// level start without a scene), a camera and unlit boxes made by hand, and frames kept for a look.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Maths.h"
#include "engine/core/SceneReader.h"
#include "engine/core/Transform.h"
#include "engine/graphics/render/Camera.h"
#include "engine/graphics/render/Renderer.h"
#include "tests/support/EngineOnScreen.h"

namespace watertest {

using onscreen::kHeight;
using onscreen::kWidth;
using onscreen::Rgb8;

class EngineScene : public onscreen::EngineOnScreenTest {
protected:
    void SetUp() override
    {
        EngineOnScreenTest::SetUp();
        if (IsSkipped())
            return;
        // The level starts without a scene: no settings left from a scene an earlier test read.
        SceneReader::ResetSettings();
        harness().Step();  // level start
    }

    // A camera at eye looking along forward, its up as near to upHint as forward allows; it
    // becomes the current camera when it is the first.
    Camera* AddCamera(const Vector3& eye, const Vector3& forward, const Vector3& upHint = {0, 1, 0},
                      float fieldOfViewDeg = 60.0f, float nearClip = 0.5f, float farClip = 300.0f)
    {
        GameObject* o = engine().Scene().CreateObject("Test Camera");
        const Vector3 f = forward.Normalized();
        const Vector3 right = Vector3::Cross(upHint, f).Normalized();
        const Vector3 up = Vector3::Cross(f, right);
        o->GetTransform()->SetPosition(eye);
        o->GetTransform()->SetRotation(QuaternionFromAxes(right, up, f));
        Camera* c = o->AddEngineComponent<Camera>();
        if (c) {
            c->SetFieldOfVisionDeg(fieldOfViewDeg);
            c->SetNearClip(nearClip);
            c->SetFarClip(farClip);
        }
        return c;
    }

    // An unlit box of the built-in primitives.
    Renderer* AddBox(const char* name, const Vector3& position, const Vector3& scale, const Color& colour)
    {
        GameObject* o = engine().Scene().CreateObject(name);
        o->GetTransform()->SetPosition(position);
        o->GetTransform()->SetScale(scale);
        Renderer* r = o->AddRenderer();
        if (!r)
            return nullptr;
        r->SetShaderType(0);
        r->SetMeshPath("Primitives.obj");
        r->SetMeshNameText("Box");
        r->SetColor(colour);
        return r;
    }

    // The whole frame as a binary PPM under /tmp, for a look when a probe fails; its path.
    std::string KeepFrame(const char* name)
    {
        std::vector<uint8_t> rgba;
        if (!ReadFrame(rgba))
            return {};
        return onscreen::WriteFramePpm(rgba, "tw-water", name);
    }
};

}  // namespace watertest
