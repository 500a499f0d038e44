#include "game/behaviours/InputObjMover.h"

namespace {

struct KeyVelocity {
    int32_t key;  // keyboard code
    Vector3 velocity;
};
// In the order the keys take precedence: T, F, G, H.
constexpr KeyVelocity kKeys[] = {
    {0x14, {0.0f, 10.0f, 0.0f}},
    {0x21, {0.0f, -10.0f, 0.0f}},
    {0x22, {-10.0f, 0.0f, 0.0f}},
    {0x23, {10.0f, 0.0f, 0.0f}},
};

}  // namespace

TW_REGISTER_COMPONENT(InputObjMover);

void InputObjMover::Start()
{
    if (Collision3DSystem* collisions = Collisions())
        collisions->EnableLayerPair(kLayerDefault, kLayerDefault);
}

void InputObjMover::Update(float)
{
    RigidBody* body = GetComponent<RigidBody>();
    if (!body)
        return;
    Vector3 velocity{};
    const KeyboardMouseDevices& keyboard = Input().KeyboardMouse();
    for (const KeyVelocity& k : kKeys) {
        if (keyboard.KeyDown(k.key)) {
            velocity = k.velocity;
            break;
        }
    }
    // World axes, however the body is turned.
    body->SetRelativeVelocity(velocity);
}
