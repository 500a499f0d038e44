#pragma once
// Scenario steps on the headless engine (GameTest): a scene written in the source form, the level
// events it hears recorded with frame numbers counted from the scene's first running frame (0),
// and events said by the test as a script would.
//
// Steps start last-added first (the logic system's order), so within one dispatch the observers
// of a scene's steps are called in that order, and their updates run in it.
//
// Frames: an event queued during frame N (by a step's update, or by Say before frame N runs) is
// heard in frame N + kEventDelay; one queued by an observer while frame N's events are dispatched
// is heard in frame N + 1. The frame time is kFrameDt, so timers end on whole frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "TraceTable.h"
#include "game/GameTest.h"
#include "game/Gameplay.h"
#include "support/EventRecorder.h"

// The id texts of the recorder's lines.
inline constexpr const char* kStart = "LEVEL_EVENT_START";
inline constexpr const char* kUpdate = "LEVEL_EVENT_UPDATE";
inline constexpr const char* kEnd = "LEVEL_EVENT_END";

class ScenarioFixture : public GameTest {
protected:
    explicit ScenarioFixture(const EngineHarness::Options& options = {})
        : GameTest(kFrameDt, options), recorder([this] { return harness.frame() - firstFrame; })
    {
    }

    // Loads the scene and starts recording; the next RunTo runs frame 0.
    void Load(const std::string& text)
    {
        GameTest::Load(text);
        if (HasFatalFailure())
            return;
        firstFrame = harness.frame() + 1;
        ASSERT_TRUE(recorder.ListenLevel());
    }
    // Runs frames until frame `last` has run.
    void RunTo(int last)
    {
        const int n = last - Frame();
        if (n > 0)
            Step(n);
    }
    // The frame that ran last (-1 before the first).
    int Frame() const { return harness.frame() - firstFrame; }

    // Queues a level event now, between frames, as a step's update would have in the frame that ran
    // last: it is heard in frame Frame() + kEventDelay.
    static void Say(int32_t id, const std::string& name)
    {
        GameplayComponent::QueueEvent(new LevelEventType(id, new LevelEventData(name)));
    }
    // Dispatches a level event at once to the global observers (the caller keeps it).
    static void Dispatch(int32_t id, const std::string& name)
    {
        if (EventSystem* events = EventSystem::Instance())
            events->Dispatch(LevelEventType(id, new LevelEventData(name)));
    }

    // The index of a published property by name, -1 when the class has none.
    static int PropertyIndex(const Serializable& s, const std::string& name)
    {
        for (int i = 0; i < s.PropertyCount(); ++i)
            if (s.PropertyName(i) == name)
                return i;
        return -1;
    }
    // Sets a published property from text, as a scene does.
    static void ReadProperty(Serializable& s, const std::string& name, const std::string& text)
    {
        std::stringstream scratch;
        const int index = PropertyIndex(s, name);
        ASSERT_GE(index, 0) << name;
        s.ReadProperty(index, text, scratch);
    }
    static std::string WriteProperty(const Serializable& s, const std::string& name)
    {
        std::stringstream scratch;
        std::string out;
        const int index = PropertyIndex(s, name);
        if (index >= 0)
            s.WriteProperty(index, out, scratch);
        return out;
    }

    // Positions and directions that floats carry through rotations.
    static void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 2e-5f)
    {
        EXPECT_NEAR(a.x, b.x, tolerance);
        EXPECT_NEAR(a.y, b.y, tolerance);
        EXPECT_NEAR(a.z, b.z, tolerance);
    }

    std::vector<std::string> Trace() const { return recorder.Lines(); }
    // Lines in frame order and, within a frame, in text order: for traces of several steps that
    // hear one event, whose handlers take it back (or end) while it is dispatched, which leaves the
    // order of the rest to the event system.
    static std::vector<std::string> ByFrame(std::vector<std::string> lines)
    {
        std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
            const int fa = std::stoi(a), fb = std::stoi(b);
            return fa != fb ? fa < fb : a < b;
        });
        return lines;
    }
    // One line of a trace as the recorder writes it (whole traces: TraceTable).
    static std::string Line(int frame, const char* id, const std::string& name) { return TraceLine(frame, id, name); }

    int firstFrame = 0;
    EventRecorder recorder;
};
