#pragma once
// Playthroughs of shipped scenes at the behaviour tests' step (BehaviourScene): the level events
// heard, stepping until something holds, and the trace of a scene's named starts and ends.
#include <string>
#include <vector>

#include "behaviours/BehaviourScene.h"
#include "support/EventRecorder.h"

class PlaythroughScene : public BehaviourScene {
protected:
    // Whether a LEVEL_EVENT_END of that name has been heard.
    bool Heard(const char* name) const { return trace.Find("level", LEVEL_EVENT_END, name) != nullptr; }
    // The named LEVEL_EVENT_START and LEVEL_EVENT_END events in the order heard, as "START name" and
    // "END name" (events without a name, and other kinds, left out).
    std::vector<std::string> NamedStartsAndEnds() const
    {
        std::vector<std::string> out;
        for (const auto& e : trace.Entries()) {
            if (!e.hasName || e.name.empty())
                continue;
            if (e.id == LEVEL_EVENT_START)
                out.push_back("START " + e.name);
            else if (e.id == LEVEL_EVENT_END)
                out.push_back("END " + e.name);
        }
        return out;
    }

    EventRecorder trace{harness};
};
