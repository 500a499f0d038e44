#pragma once
// The headless engine with a scene written by the test (BehaviourScene), for the effect classes:
// Random reseeded to a fixed state before every test, prefab indexes by name, and the replay of
// Random's draws a test expects a component to make.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/behaviours/BehaviourFixture.h"
#include "engine/core/PrefabMgr.h"
#include "engine/core/Random.h"

class EffectScene : public BehaviourFixture {
protected:
    static constexpr uint32_t kSeed = 20261227u;

    void SetUp() override
    {
        BehaviourFixture::SetUp();
        Random::Generator().seed(kSeed);
    }
    // The registry index of a shipped prefab, loaded when it is not yet.
    static int32_t PrefabIndex(const char* name)
    {
        PrefabMgr& prefabs = PrefabMgr::Instance();
        prefabs.Preload(name);
        return prefabs.FindIndex(name);
    }
    // The next n values Random::Next will give, without using them up.
    static std::vector<int> NextDraws(int n)
    {
        std::mt19937 copy = Random::Generator();
        std::vector<int> out;
        for (int i = 0; i < n; ++i)
            out.push_back(static_cast<int>(copy() & 0x7FFF));
        return out;
    }
    static float Fraction(int draw) { return static_cast<float>(draw) / 32767.0f; }
};
