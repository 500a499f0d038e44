/*
 * Times and blends a run through the colour keys. TakeRenderer has to come before BeginRun, since
 * it copies the colours into the key table; a colour changed later is not seen until it is called
 * again.
 */
#include "game/effects/ColourRun.h"

#include <algorithm>

#include "game/common/Tween.h"

void ColourRun::RunProperties(PropertyAdder& add)
{
    add.Add<&ColourRun::m_newStartColor>("NewStartColor")
        .Add<&ColourRun::m_newMidColor>("NewMidColor")
        .Add<&ColourRun::m_newEndColor>("NewEndColor")
        .Add<&ColourRun::m_interpolationTime>("InterpolationTime");
}

void ColourRun::TakeRenderer()
{
    m_renderer = CompHandle<Renderer>(GetComponent<Renderer>());
    m_keys = {m_newStartColor, m_newMidColor, m_newEndColor, m_newMidColor, m_newStartColor};
}

void ColourRun::BeginRun()
{
    m_playing = true;
    // The index names the key being approached, so it starts at 1 and the blend reads the key
    // before it.
    m_keyIndex = 1;
    m_segmentTimer = 0.0f;
}

bool ColourRun::StepRun(float dt)
{
    if (!m_playing)
        return false;
    const float segment = m_interpolationTime * 0.25f;
    m_segmentTimer += dt;
    if (m_segmentTimer >= segment) {
        ++m_keyIndex;
        m_segmentTimer = 0.0f;
        if (m_keyIndex > kLastKey) {
            m_playing = false;
            m_keyIndex = 0;
            // Returning here also keeps the blend below from reading before the table, as the
            // index is now 0.
            return true;
        }
    }
    // A segment of no length steps in every update and, as a very short one would, shows its
    // from-colour.
    if (Renderer* renderer = m_renderer.Get()) {
        // InterpolationTime 0.5 gives segments of 0.125 s, so 0.05 s into one f is 0.4.
        const float f = segment > 0.0f ? std::min(m_segmentTimer, segment) / segment : 0.0f;
        renderer->SetColor(Mix(m_keys[m_keyIndex - 1], m_keys[m_keyIndex], f));
    }
    return false;
}
