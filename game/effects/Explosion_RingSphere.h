#pragma once
// One explosion made of three parts found below its object by name: a flat ring "exp_ring" that
// widens (x and z) and fades, and two shells "exp_inner" and "exp_outer" that grow on every axis,
// turn about their vertical axis (degrees per second) and fade. Alphas stay within [0, 1]; a
// negative fade speed brightens. DestroyTime counts down in place; when it runs out the object is
// destroyed (at the end of that frame, after the frame's animation step). A missing part is left
// alone.
#include "game/Gameplay.h"

class Explosion_RingSphere : public GameComponent<Explosion_RingSphere, "Explosion_RingSphere"> {
public:
    static constexpr const char* kRingName = "exp_ring";
    static constexpr const char* kInnerName = "exp_inner";
    static constexpr const char* kOuterName = "exp_outer";

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    float m_ringScaleSpeed = 0.0f;
    float m_ringFadeSpeed = 0.0f;
    float m_innerScaleSpeed = 0.0f;
    float m_innerFadeSpeed = 0.0f;
    float m_innerRotateSpeed = 0.0f;
    float m_outerScaleSpeed = 0.0f;
    float m_outerFadeSpeed = 0.0f;
    float m_outerRotateSpeed = 0.0f;
    float m_destroyTime = 0.0f;

private:
    // Grows the part's scale on the axes given (1 grows, 0 keeps), turns it and fades its renderer.
    static void Animate(const ObjectHandle& part, const Vector3& growth, float turnDeg, float fade);

    ObjectHandle m_ring;
    ObjectHandle m_inner;
    ObjectHandle m_outer;
};
