/*
 * Builds the save folder's path and decides which scene names count as progress.
 * IsContinuableScene runs the text and existence checks of IsSavedSceneName first and looks inside
 * the scene file for the level interface only when they pass; RunningSceneCarriesLevelInterface
 * asks the same of the objects already loaded.
 */
#include "game/levels/SaveFolder.h"

#include <cstdio>

#include "engine/core/DirectoryMgr.h"
#include "engine/core/GameplayComponent.h"
#include "engine/core/Path.h"
#include "engine/core/GameObject.h"
#include "engine/core/HashName.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/SceneReader.h"

std::string SaveStudioFolder()
{
    const std::string documents = DirectoryMgr::GetDocumentsFolder();
    if (documents.empty())
        return std::string();
    return documents + "\\" + kSaveStudioFolder + "\\";
}

void ReportNoDocumentsFolder(const GameplayComponent& component)
{
    std::fprintf(stderr, "%s: no documents folder (neither XDG_DATA_HOME nor HOME is set); progress is not saved or read\n",
                 component.Describe().c_str());
}

bool IsSavedSceneName(std::string_view name)
{
    constexpr std::string_view kExtension = ".scn";
    // The <= also turns away a bare ".scn" with no name before it.
    if (name.size() <= kExtension.size() || !name.ends_with(kExtension))
        return false;
    // A null inside the name would end the path early wherever it is read as a C string, so the
    // ending just tested would not be the real one.
    if (name.find("..") != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return false;
    for (char c : name)
        if (IsPathSeparator(c))
            return false;
    return SceneFileExists(kSceneFolder + std::string(name));
}

bool IsContinuableScene(std::string_view name)
{
    return IsSavedSceneName(name) &&
           SceneReader::SceneFileHasComponent(kSceneFolder + std::string(name), HashName(kLevelInterfaceType));
}

bool RunningSceneCarriesLevelInterface()
{
    const GameObject* menu = FindGameObject("UI_PauseMenu");
    return menu && menu->GetLogicComponent(HashName(kLevelInterfaceType)) != nullptr;
}
