#include "game/debug/ProgressKey.h"

#include <algorithm>

namespace {
// Steps of a fifth do not sum to exactly 0; a bar within this of empty counts as empty.
constexpr float kEmpty = 1e-4f;
}  // namespace

void ProgressKey::RegisterProperties()
{
    AddProperty<&ProgressKey::m_bar>("Bar");
    AddProperty<&ProgressKey::m_key>("Key");
    AddProperty<&ProgressKey::m_step>("Step");
    AddProperty<&ProgressKey::m_fillRate>("FillRate");
}

TW_REGISTER_COMPONENT(ProgressKey);

void ProgressKey::Start()
{
    Require(m_bar);
}

void ProgressKey::Update(float dt)
{
    UIBarProgress* bar = Require(m_bar);
    if (!bar)
        return;
    float fraction = bar->Progress();
    if (m_key.IsPressed(0)) {
        fraction = fraction <= kEmpty ? 1.0f : std::max(0.0f, fraction - m_step);
        bar->m_flickerTimeLeft = 0.3f;
        bar->m_flickerPeriod = 0.1f;
    } else if (m_fillRate > 0.0f) {
        fraction = fraction >= 1.0f ? 0.0f : std::min(1.0f, fraction + m_fillRate * dt);
        bar->m_regenPending = fraction > 0.0f;
    }
    bar->SetProgress(fraction);
}
