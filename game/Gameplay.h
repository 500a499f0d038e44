#pragma once
// The one header a gameplay component includes: its base (GameComponent over GameplayComponent,
// engine/core/GameplayComponent.h, which lists what the base offers), the property values
// gameplay publishes, the engine's components and their systems, events, input, audio, prefabs,
// the GUI components, what gameplay asks of the engine object (engine/runtime/EngineControl.h:
// pausing, ending the run; a scene change is RequestSceneLoad), and the game's shared words from
// game/common: the collision layers (CollisionLayers.h), the ids of the generic, level and ship
// events (GenericEvents.h, LevelEvents.h, ShipEventType.h) and the helpers that raise level and
// ship events. game/common's other helpers (ContactRules.h, Tween.h, WaveSlope.h,
// WaypointChildren.h) are included where they are used.
//
//     #include "game/Gameplay.h"
//
//     class MountToTile : public GameComponent<MountToTile, "MountToTile"> {
//     public:
//         static void RegisterProperties();
//         void Start() override;
//
//         ObjectRef m_dungeonMaster{"DM"};   // "the object named DM", found once and kept
//     };
//
// and in its source file, once: TW_REGISTER_COMPONENT(MountToTile);
//
//     void MountToTile::Start() { Require(m_dungeonMaster); }  // where the class cannot do without it:
//                                                            // one stderr line when there is none
//
// Also here: GameRand, the stand-in for the C library's rand, srand and random shuffle.
#include <cstdint>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Callback.h"
#include "engine/core/Event.h"
#include "engine/core/EventSystem.h"
#include "engine/core/EventType.h"
#include "engine/core/FrameTimer.h"
#include "engine/core/GameObject.h"
#include "engine/core/GameplayComponent.h"
#include "engine/core/InputBinding.h"
#include "engine/core/InputMgr.h"
#include "engine/core/Maths.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/PrefabMgr.h"
#include "engine/core/Property.h"
#include "engine/core/Random.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "engine/core/TransformSystem.h"
#include "engine/graphics/animation/Animation3D.h"
#include "engine/graphics/animation/Animation3DSystem.h"
#include "engine/graphics/animation/AnimationDatabase.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/graphics/particles/ParticleSS.h"
#include "engine/graphics/particles/ParticleSystem.h"
#include "engine/graphics/render/Camera.h"
#include "engine/graphics/render/CameraSystem.h"
#include "engine/graphics/render/Light.h"
#include "engine/graphics/render/LightSystem.h"
#include "engine/graphics/render/OverlayPass.h"
#include "engine/graphics/render/RenderSystem.h"
#include "engine/graphics/render/Renderer.h"
#include "engine/graphics/water/SkyDome.h"
#include "engine/graphics/water/TexWaterProjector.h"
#include "engine/graphics/water/TexWaterProjectorSystem.h"
#include "engine/graphics/water/WaterSurface.h"
#include "engine/gui/FontLibrary.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIButtonComp.h"
#include "engine/gui/GUIImageComp.h"
#include "engine/gui/GUIMgr.h"
#include "engine/gui/GUISysImageComp.h"
#include "engine/gui/GUITextComp.h"
#include "engine/gui/GenericProgressBar.h"
#include "engine/physics/Collision3D.h"
#include "engine/physics/Collision3DSystem.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/RigidBodySystem.h"
#include "engine/runtime/EngineControl.h"
#include "game/GameRand.h"
#include "game/common/CollisionLayers.h"
#include "game/common/GenericEvents.h"
#include "game/common/LevelEvents.h"
#include "game/common/ShipEventType.h"
