#pragma once
// A trap of the tile arena, marked for the placer's old trap hand (DMControllerOld): a grandchild
// of the object "TrapGroup" with a TrapType (0, 1 or 2). The hand lights it up (its Renderer's
// BlendState 2, the highlighted flag) or puts it out (BlendState 0).
#include <cstdint>

#include "game/Gameplay.h"
#include "game/levels/TrapType.h"

class TrapPlacement : public GameComponent<TrapPlacement, "TrapPlacement"> {
public:
    static constexpr int32_t kLitBlendState = 2;
    static constexpr int32_t kUnlitBlendState = 0;

    static void RegisterProperties();
    void Start() override;

    void SetHighlighted(bool lit);
    bool IsHighlighted() const { return m_highlighted; }
    Transform* OwnTransform() const { return m_transform.Get(); }

    TrapType m_trapType = kTrapType0;

private:
    CompHandle<Transform> m_transform;
    CompHandle<Renderer> m_renderer;
    bool m_highlighted = false;
};
