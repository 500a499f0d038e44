/*
 * Moves a cell counter by one in each update and writes that cell's corner as the texture offset.
 * The counter is moved first, then wrapped or turned round, and only then shown, so the starting 0
 * is not itself drawn before the first step.
 */
#include "game/effects/Effect_AnimatedRenderer.h"

void Effect_AnimatedRenderer::RegisterProperties()
{
    AddProperty<&Effect_AnimatedRenderer::m_numOfRow>("NumOfRow");
    AddProperty<&Effect_AnimatedRenderer::m_numOfCol>("NumOfCol");
    AddProperty<&Effect_AnimatedRenderer::m_numOfFrames>("NumOfFrames");
    AddProperty<&Effect_AnimatedRenderer::m_showFrame>("ShowFrame");
    AddProperty<&Effect_AnimatedRenderer::m_reverse, kPropBool>("Reverse");
}

TW_REGISTER_COMPONENT(Effect_AnimatedRenderer);

void Effect_AnimatedRenderer::Start()
{
    const GameObject* own = GetGameObject();
    m_renderer = CompHandle<Renderer>(own ? own->GetRenderer() : nullptr);
}

Vector2 Effect_AnimatedRenderer::CellOffset(uint32_t cell, int32_t cols, int32_t rows)
{
    const auto c = static_cast<uint32_t>(cols);
    // In a sheet of 4 columns and 2 rows, cell 6 is column 2, row 1, which gives (0.5, 0.5).
    return {static_cast<float>(cell % c) / static_cast<float>(cols),
            static_cast<float>(cell / c) / static_cast<float>(rows)};
}

void Effect_AnimatedRenderer::Update(float)
{
    if (!m_backwards)
        ++m_counter;
    else
        --m_counter;
    // Turning at 0 before the next step keeps the unsigned counter from wrapping below 0. The
    // count is compared in a signed 64-bit type, so a NumOfFrames of 0 or less is reached at once.
    if (m_backwards) {
        if (m_counter == 0)
            m_backwards = false;
    } else if (static_cast<int64_t>(m_counter) >= m_numOfFrames) {
        // A frame count lowered below the counter from outside ends the run the same way.
        if (m_reverse)
            m_backwards = true;
        else
            m_counter = 0;
    }
    if (m_numOfCol <= 0 || m_numOfRow <= 0)
        return;
    if (Renderer* renderer = m_renderer.Get())
        renderer->SetUV1(CellOffset(m_counter, m_numOfCol, m_numOfRow));
}
