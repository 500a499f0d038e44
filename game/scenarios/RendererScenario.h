#pragma once
// Changes the tint colour and the first texture of an object's Renderer: the object TargetName
// (the newest in the scene), or this step's own object when the name is empty or finds nothing.
//
// At its trigger (or at Start when armed in the scene) the step decides what changes, unless the
// scene fixed it already in InternalStates (byte 0 IsOffset, byte 1 the texture, byte 2 a third
// state nothing decides, byte 3 the colour; 2 undecided, 1 changes, 0 does not): the texture
// changes when StartTexOne is set and differs from EndTexOne (StartTexOne is applied at once), the
// colour when StartColor and EndColor differ; with IsOffset both colours are then offsets, and the
// renderer's colour at that moment is added to them. A negative Duration applies the end values at
// once (an empty EndTexOne clears the texture); otherwise the colour blends linearly from
// StartColor to EndColor over Duration and EndTexOne (unless empty) is applied at the end. Either
// way the step then publishes its end and clears its Active flag. With nothing to change (all
// three states 0) it clears its Active flag without an end event; without a Renderer it ends at
// once.
#include <cstdint>

#include "game/scenarios/ScenarioStep.h"

class RendererScenario : public GameComponent<RendererScenario, "RendererScenario", ScenarioStep> {
public:
    enum State : uint8_t { kUnchanged = 0, kChanges = 1, kUndecided = 2 };

    static void RegisterProperties();
    void Update(float dt) override;

    bool IsOffset() const { return m_states[0] != 0; }
    void SetIsOffset(bool offset) { m_states[0] = offset ? 1 : 0; }
    uint32_t GetInternalStates() const;
    void SetInternalStates(uint32_t states);
    uint8_t TextureState() const { return m_states[1]; }
    uint8_t ThirdState() const { return m_states[2]; }
    uint8_t ColourState() const { return m_states[3]; }

    float m_duration = -1.0f;
    float m_timer = 0.0f;
    std::string m_startTexOne;
    Color m_startColor;
    std::string m_endTexOne;
    Color m_endColor;
    std::string m_targetName;

protected:
    void StartArmed() override { Prepare(); }
    void OnTriggered() override { Prepare(); }

private:
    void Prepare();
    void Finish(Renderer& renderer);

    uint8_t m_states[4] = {0, kUndecided, kUndecided, kUndecided};
    CompHandle<Renderer> m_renderer;
};
