#pragma once
// Where the game's save files live and which saved values it accepts; shared by the components
// that write and read them (YelkSaveProgress, YelkLoadProgress).
//
// A save file is <documents>\QuendryStudios\<folder>\<file>, the documents folder being the one
// DirectoryMgr gives ($XDG_DATA_HOME, else ~/.local/share). Its one entry names a scene file to
// continue from, which is used as part of a scene path: the value is taken only when it is a bare
// file name ending in ".scn" (no separator, no "..") of a scene under Assets/Scenes; and only a
// scene with the level interface (a pause menu the player can leave by) is progress.
#include <string>
#include <string_view>

inline constexpr const char* kSaveStudioFolder = "QuendryStudios";

// "<documents>\QuendryStudios\" (with its trailing separator); empty when the documents folder is
// unknown (neither XDG_DATA_HOME nor HOME gives one), in which case nothing can be saved or read.
std::string SaveStudioFolder();

class GameplayComponent;

// One stderr line, naming the component, saying that progress is not saved or read because no
// documents folder is known.
void ReportNoDocumentsFolder(const GameplayComponent& component);

// Whether the text is a bare scene file name of the game's scenes (see above).
bool IsSavedSceneName(std::string_view name);

// The component type that makes a scene one a player can leave: the pause menu of the level
// interface, with its lost and won prompts. Only such a scene is progress to continue from.
inline constexpr const char* kLevelInterfaceType = "PauseMenuMgr";

// Whether the text names a scene to continue from: a saved scene name (IsSavedSceneName) whose
// scene carries the level interface.
bool IsContinuableScene(std::string_view name);
// Whether the running scene carries the level interface (the object "UI_PauseMenu" with its
// pause menu).
bool RunningSceneCarriesLevelInterface();
