#pragma once
// A debug component for seeing the GUI by hand: gives a GUI button a hover area of its pixel size,
// tints it while the cursor is over it, and sweeps a progress bar between empty and full. Both
// are found by object name.
#include <string>

#include "engine/core/EngineComponent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Maths.h"

class GUIDemo : public GameComponent<GUIDemo, "GUIDemo"> {
public:
    static void RegisterProperties();
    void Update(float dt) override;

    std::string m_button;                  // object holding a GUIButtonComp
    std::string m_progressBar;             // object holding a GenericProgressBar
    Color m_idleColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color m_hoverColor{1.0f, 0.8f, 0.2f, 1.0f};
    float m_sweepSpeed = 0.5f;             // full sweeps per second

private:
    // The named object, found once and then held by handle.
    static GameObject* Find(ObjectHandle& handle, const std::string& name);

    float m_time = 0.0f;
    ObjectHandle m_buttonObject;
    ObjectHandle m_barObject;
};
