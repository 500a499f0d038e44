#pragma once
// Shared pieces of the effect tests: colour comparison and mixing, and the Renderer of a named
// object.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Maths.h"
#include "engine/core/SceneMgr.h"
#include "engine/graphics/render/Renderer.h"

inline void ExpectColour(const Color& c, const Color& want, const std::string& what = "", float tol = 1e-5f)
{
    EXPECT_NEAR(c.r, want.r, tol) << what;
    EXPECT_NEAR(c.g, want.g, tol) << what;
    EXPECT_NEAR(c.b, want.b, tol) << what;
    EXPECT_NEAR(c.a, want.a, tol) << what;
}

inline Color Between(const Color& a, const Color& b, float f)
{
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

inline Renderer* RendererOf(const char* name)
{
    GameObject* object = FindGameObject(name);
    return object ? object->GetRenderer() : nullptr;
}
