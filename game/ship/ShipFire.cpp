/*
 * Runs one compartment's fire as a single number that grows with time and shrinks with button
 * presses. Ignite sets the value and the Active flag; from then on Update either counts the
 * cool-down or calls Burn, which spreads, grows and reduces the fire in that order. ShowFlames
 * mirrors the result and is called after each change of value or state, since it reads both. The
 * occupant bits that Burn tests come from Ignite first and from OnOccupancy afterwards.
 */
#include "game/ship/ShipFire.h"

#include <algorithm>
#include <iostream>
#include <vector>

#include "game/ship/ShipCore.h"

// The cool-down length is not a property: it stays at kCooldownLength, and CopySettings carries it
// along.
void ShipFire::RegisterProperties()
{
    AddProperty<&ShipFire::m_smallFireGrowthPerSec>("SmallFireGrowthPerSec");
    AddProperty<&ShipFire::m_smallFireReduce>("SmallFireReduce");
    AddProperty<&ShipFire::m_smallFireMaxN>("SmallFireMaxN");
    AddProperty<&ShipFire::m_bigFireGrowthPerSec>("BigFireGrowthPerSec");
    AddProperty<&ShipFire::m_bigFireReduce>("BigFireReduce");
    AddProperty<&ShipFire::m_bigFireMaxN>("BigFireMaxN");
    AddProperty<&ShipFire::m_fireStartingValue>("FireStartingValue");
    AddProperty<&ShipFire::m_fireExtinguishInput>("FireExtinguishInput");
    AddProperty<&ShipFire::m_fireSpreadDelay>("FireSpreadDelay");
    AddProperty<&ShipFire::m_fireExtinguishCheatInput>("FireExtinguishCheatInput");
}

TW_REGISTER_COMPONENT(ShipFire);

namespace {

constexpr const char* kFlamesName = "ShipFireFlames";
constexpr float kSparkScale = 1.0f / 3.0f;  // the flames' size at a value of 0

}  // namespace

void ShipFire::Start()
{
    ObserveGlobalEvent(ShipEventType::MakeKey(kShipOccupancyEvent), &ShipFire::OnOccupancy);
    m_core.Forget();
    m_cooldown = 0.0f;
}

void ShipFire::OnOccupancy(const EventType& event)
{
    ReadOccupancy(event, m_compartment, m_occupants);
}

void ShipFire::Ignite(uint32_t occupants)
{
    m_value = m_fireStartingValue;
    // This has to come before ShowFlames, whose IsBurning test reads the Active flag; the other
    // way round the flames would stay hidden on this call.
    SetActive(true);
    m_spreadTimer = 0.0f;
    m_occupants = occupants;
    std::cout << "Fire activated at: " << m_compartment << std::endl;
    ShowFlames();
}

void ShipFire::CopySettings(ShipFire& target) const
{
    target.m_smallFireGrowthPerSec = m_smallFireGrowthPerSec;
    target.m_smallFireReduce = m_smallFireReduce;
    target.m_smallFireMaxN = m_smallFireMaxN;
    target.m_bigFireGrowthPerSec = m_bigFireGrowthPerSec;
    target.m_bigFireReduce = m_bigFireReduce;
    target.m_bigFireMaxN = m_bigFireMaxN;
    target.m_fireStartingValue = m_fireStartingValue;
    target.m_fireExtinguishInput = m_fireExtinguishInput;
    target.m_fireSpreadDelay = m_fireSpreadDelay;
    target.m_cooldownLength = m_cooldownLength;
    target.m_cooldown = m_cooldown;
}

void ShipFire::Update(float dt)
{
    // A fire that is cooling down returns here, so it neither grows, spreads nor takes presses
    // until it has switched itself off.
    if (m_cooldown > 0.0f) {
        m_cooldown -= dt;
        if (m_cooldown <= 0.0f) {
            SetActive(false);
            std::cout << "End activated at: " << m_compartment << std::endl;
        }
        return;
    }
    Burn(dt);
}

void ShipFire::Burn(float dt)
{
    m_spreadTimer += dt;
    if (m_spreadTimer > m_fireSpreadDelay) {
        if (ShipCore* core = m_core.Get())
            core->SpreadFire(m_compartment);
        // The timer restarts at 0 whether or not a core was found, and the time past the delay is
        // dropped.
        m_spreadTimer = 0.0f;
    }
    float reduce;
    // The size is judged once, before growth, and decides both the growth rate and what a press
    // takes off in this frame. With the default settings and dt 0.1, a value of 49.9 grows to
    // 50.1, yet a press still takes the small 0.5 and leaves 49.6.
    if (m_value < m_smallFireMaxN) {
        reduce = m_smallFireReduce;
        m_value += m_smallFireGrowthPerSec * dt;
    } else {
        reduce = m_bigFireReduce;
        m_value += m_bigFireGrowthPerSec * dt;
    }
    for (int p = 0; p < ShipCore::kPlayers; ++p) {
        if (!(m_occupants & (1u << p)))
            continue;
        if (m_fireExtinguishInput.IsPressed(p))
            m_value -= reduce;
        // Sets a value far below zero, so the test after the loop puts the fire out even if later
        // players' presses lower it further.
        if (m_fireExtinguishCheatInput.IsPressed(p))
            m_value = kPutOutValue;
    }
    m_value = std::min(m_value, m_bigFireMaxN);
    // A value of exactly 0 still burns; only a negative one is out. Setting the cool-down here
    // makes IsBurning false, so the ShowFlames call below hides the flames in this same frame.
    if (m_value < 0.0f) {
        m_cooldown = m_cooldownLength;
        m_value = 0.0f;
    }
    ShowFlames();
}

void ShipFire::ShowFlames()
{
    // The flames object is looked up on first use and its scale at that moment is kept as the full
    // size. While none is found, each call searches again.
    Transform* flames = m_flames.Get();
    if (!flames) {
        GameObject* object = FindBelow(kFlamesName);
        flames = object ? object->GetTransform() : nullptr;
        if (!flames)
            return;
        m_flames = CompHandle<Transform>(flames);
        m_flamesScale = flames->GetScale();
    }
    const bool burning = IsBurning();
    if (burning) {
        // Half of BigFireMaxN gives 1/3 + 2/3 * 0.5 = 2/3 of the full size. A maximum of 0 or less
        // shows the flames at full size instead of dividing by it.
        const float full = m_bigFireMaxN > 0.0f ? std::clamp(m_value / m_bigFireMaxN, 0.0f, 1.0f) : 1.0f;
        flames->SetScale(m_flamesScale * (kSparkScale + (1.0f - kSparkScale) * full));
    }
    // The scale follows the value on each call, but the walk through the subtree is needed only
    // when burning starts or stops.
    if (burning == m_flamesShown)
        return;
    m_flamesShown = burning;
    // The list begins with the flames object itself, so its own particles and renderer are
    // switched along with those below it.
    m_flameParts.assign(1, flames);
    flames->CollectDescendants(m_flameParts);
    for (Transform* t : m_flameParts) {
        GameObject* object = t->GetGameObject();
        if (!object)
            continue;
        if (auto* particles = object->GetComponent<ParticleSystem>())
            particles->SetActive(burning);
        if (auto* renderer = object->GetComponent<Renderer>())
            renderer->SetActive(burning);
    }
}
