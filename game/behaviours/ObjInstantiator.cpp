/*
 * Emits tinted copies on a timer, choosing each colour from a set of slot flags. The two ship
 * events switch the flags, Update turns elapsed time into a number of copies, and MakeCopy asks
 * PickSlot for a colour before it instantiates anything.
 */
#include "game/behaviours/ObjInstantiator.h"

#include "game/common/OwedRepeats.h"

void ObjInstantiator::RegisterProperties()
{
    AddProperty<&ObjInstantiator::m_objToCreate, kPropPrefab>("ObjToCreate");
    AddProperty<&ObjInstantiator::m_intervalBtwCreation>("IntervalBtwCreation");
    AddProperty<&ObjInstantiator::m_intervalVariance>("IntervalVariance");
}

TW_REGISTER_COMPONENT(ObjInstantiator);

Color ObjInstantiator::SlotColour(int slot)
{
    static const Color colours[kSlots] = {
        {1, 0, 0, kTintAlpha}, {0, 1, 0, kTintAlpha}, {0, 0, 1, kTintAlpha}, {1, 1, 0, kTintAlpha}};
    // The double modulo brings negative slots into range too: -1 gives (-1 + 4) % 4 = 3, yellow.
    return colours[((slot % kSlots) + kSlots) % kSlots];
}

void ObjInstantiator::SetColourSlot(int slot, bool on)
{
    if (slot >= 0 && slot < kSlots)
        m_slots[static_cast<std::size_t>(slot)] = on;
}

void ObjInstantiator::Start()
{
    m_transform = CompHandle<Transform>(GetTransform());
    m_timer = 0.0f;
    // Value01 is stretched from 0..1 to -1..1: with the defaults, a draw of 0.25 gives 2 + 0.5 *
    // -0.5 = 1.75 seconds.
    m_intervalInUse = m_intervalBtwCreation + m_intervalVariance * (2.0f * Random::Value01() - 1.0f);
    ObserveGlobalEvent(ShipEventType::MakeKey(kShipSlotFilledEvent), &ObjInstantiator::OnSlotFilled);
    ObserveGlobalEvent(ShipEventType::MakeKey(kShipSlotEmptiedEvent), &ObjInstantiator::OnSlotEmptied);
}

void ObjInstantiator::OnSlotFilled(const EventType& event)
{
    // The cast relies on this handler being registered under a ShipEventType key only; an event
    // without ship data is ignored.
    if (const ShipEventData* data = static_cast<const ShipEventType&>(event).GetShipData())
        SetColourSlot(data->m_playerSlot, true);
}

void ObjInstantiator::OnSlotEmptied(const EventType& event)
{
    if (const ShipEventData* data = static_cast<const ShipEventType&>(event).GetShipData())
        SetColourSlot(data->m_playerSlot, false);
}

void ObjInstantiator::Update(float dt)
{
    m_timer += dt;
    if (!(m_timer >= m_intervalInUse))
        return;
    // The time spent is taken out of m_timer whether or not MakeCopy finds a set slot, so copies
    // skipped for want of one are not made up later.
    for (uint32_t n = TakeOwedRepeats(m_timer, m_intervalInUse, kMaxCreationsPerUpdate); n > 0; --n)
        MakeCopy();
}

int ObjInstantiator::PickSlot() const
{
    const int a = Random::Next();
    const int b = Random::Next();
    // An odd first draw counts up from 0 and an even one counts down: a second draw of 7 starts at
    // 3 or at (4 - 3) % 4 = 1. The outer modulo turns 4 back into 0.
    const int start = (a % 2 == 1) ? b % kSlots : (kSlots - b % kSlots) % kSlots;
    for (int i = 0; i < kSlots; ++i) {
        const int slot = (start + i) % kSlots;
        if (m_slots[static_cast<std::size_t>(slot)])
            return slot;
    }
    return -1;
}

void ObjInstantiator::MakeCopy()
{
    const int slot = PickSlot();
    Transform* own = m_transform.Get();
    if (slot < 0 || !own)
        return;
    GameObject* copy = Instantiate(m_objToCreate);
    if (!copy)
        return;
    Transform* t = copy->GetTransform();
    t->SetWorldPosition(own->GetWorldPosition());
    t->SetRotation(own->GetWorldRotation());
    if (Renderer* renderer = copy->GetRenderer())
        renderer->SetColor(SlotColour(slot));
}
