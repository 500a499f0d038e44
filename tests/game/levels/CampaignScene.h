#pragma once
// Playthroughs of the campaign's levels: the helm's autopilot (HelmScene), the level events heard
// by name, the quest the quest log shows, and a clean slate after each (the pause holders, the
// progress the level stored).
#include <string>

#include "engine/core/AppShell.h"
#include "game/levels/HelmScene.h"
#include "game/levels/PersistentStore.h"
#include "game/menus/GamePause.h"
#include "game/menus/QuestLogMgr.h"

class CampaignScene : public HelmScene {
protected:
    void TearDown() override
    {
        ResetAppShellForTests();
        game_pause::ReleaseAll();
        PersistentStore::Instance().Erase("Progress");
        HelmScene::TearDown();
    }
    // How many LEVEL_EVENT_END of that name have been heard.
    int HeardCount(const std::string& name) const { return trace.Count("level", LEVEL_EVENT_END, name); }
    bool Heard(const std::string& name) const { return HeardCount(name) > 0; }
    // Steps until a LEVEL_EVENT_END of that name is heard, for at most that many seconds.
    bool Wait(const char* name, int seconds) { return StepUntil([&] { return Heard(name); }, seconds * kStepsPerSecond); }
    std::string Quest() const { return Get<QuestLogMgr>("QuestLog")->ShownQuest(); }
    // The quest log shows the quest once the one before has been ticked and faded.
    bool Shows(const std::string& quest)
    {
        return StepUntil([&] { return Quest() == quest; }, 6 * kStepsPerSecond);
    }
};
