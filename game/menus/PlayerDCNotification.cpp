/*
 * Keeps a bit mask of the playing pads seen connected, and pulses the image along a sine while one
 * of them is missing.
 */
#include "game/menus/PlayerDCNotification.h"

#include <cmath>

#include "game/levels/PersistentStore.h"

void PlayerDCNotification::RegisterProperties()
{
    AddProperty<&PlayerDCNotification::m_pulseFreq>("PulseFreq");
    AddProperty<&PlayerDCNotification::m_minAlpha>("MinAlpha");
}

TW_REGISTER_COMPONENT(PlayerDCNotification);

void PlayerDCNotification::Start()
{
    int32_t players = 0;
    if (PersistentStore::Instance().TryGetInt("NoOfPlayersPlaying", players))
        m_players = players;
    m_image = CompHandle<GUIImageComp>(GetComponent<GUIImageComp>());
}

void PlayerDCNotification::Update(float dt)
{
    GUIImageComp* image = m_image.Get();
    if (!image)
        return;
    bool missing = false;
    const PadStates& pads = Input().Pads();
    for (int32_t pad = 0; pad < m_players && pad < kMaxPads; ++pad) {
        if (pads.Connected(pad))
            m_seenPads |= 1u << pad;
        else if (m_seenPads & (1u << pad))
            missing = true;
    }
    if (!missing) {
        image->SetActive(false);
        return;
    }
    // Not reset when the pad comes back, so the next notice goes on from the same point of the
    // pulse.
    m_pulseTime += dt;
    image->SetActive(true);
    // Half the swing: a MinAlpha of 0.5 gives 0.25, so the alpha moves by 0.25 either way around
    // 0.75, from 0.5 to 1.
    const float half = (1.0f - m_minAlpha) * 0.5f;
    Color c = image->GetColor();
    c.a = std::sin(m_pulseFreq * m_pulseTime) * half + m_minAlpha + half;
    image->SetColor(c);
}
