/*
 * Polls each named binding for every player and prints presses, releases and axis movement to
 * stdout. The axis value last printed is kept per binding and player, so a stick at rest does not
 * fill the output with repeated lines.
 */
#include "game/debug/InputProbe.h"

#include <cmath>
#include <cstdio>

void InputProbe::RegisterProperties()
{
    AddProperty<&InputProbe::m_binding1>("Binding1");
    AddProperty<&InputProbe::m_binding2>("Binding2");
    AddProperty<&InputProbe::m_binding3>("Binding3");
    AddProperty<&InputProbe::m_binding4>("Binding4");
    AddProperty<&InputProbe::m_rumble>("Rumble");
}

const InputBinding* InputProbe::Binding(int index) const
{
    // The order fixes which property an index means; index must be from 0 to kBindings - 1, as it
    // is not checked.
    const InputBinding* bindings[kBindings] = {&m_binding1, &m_binding2, &m_binding3, &m_binding4};
    return bindings[index];
}

TW_REGISTER_COMPONENT(InputProbe);

void InputProbe::Update(float)
{
    for (int b = 0; b < kBindings; ++b) {
        const InputBinding& binding = *Binding(b);
        // A binding left without a name is not in use and is skipped.
        if (binding.GetName().empty())
            continue;
        for (int player = 0; player < kPlayers; ++player) {
            const char* name = binding.GetName().c_str();
            if (binding.IsPressed(player)) {
                std::printf("player %d: %s pressed\n", player + 1, name);
                // Only the first binding rumbles, and on the pressing player's own device. Players
                // count from 0 here but are printed from 1.
                if (b == 0 && m_rumble > 0.0f)
                    Input().AddVibration(VibrationRequest{m_rumble, m_rumble, 0.2f, 0.1f, player});
            }
            if (binding.IsReleased(player))
                std::printf("player %d: %s released\n", player + 1, name);
            const Vector2 axis = binding.GetAxis(player);
            Vector2& last = m_lastAxis[b][player];
            // Compared with the value last printed, not last frame's, so slow drift still shows:
            // from 0.00, a reading of 0.03 is silent and 0.06 prints.
            if (std::fabs(axis.x - last.x) > 0.05f || std::fabs(axis.y - last.y) > 0.05f) {
                std::printf("player %d: %s axis %.2f %.2f\n", player + 1, name, axis.x, axis.y);
                last = axis;
            }
        }
    }
    // Flushed once a frame, so lines appear promptly even when stdout goes to a pipe or a file.
    std::fflush(stdout);
}
