/*
 * Searches the camera pool in a ring from the current camera and switches to the first usable one;
 * when none is usable the current camera stays.
 */
#include "game/debug/CameraKey.h"

void CameraKey::RegisterProperties()
{
    AddProperty<&CameraKey::m_key>("Key");
}

TW_REGISTER_COMPONENT(CameraKey);

void CameraKey::Update(float)
{
    CameraSystem* cameras = Cameras();
    if (!cameras || !m_key.IsPressed(0))
        return;
    const int32_t count = cameras->PoolSize();
    const int32_t current = cameras->GetCurrentCameraIndex();
    // The last step comes back to the current camera itself. An empty pool skips the loop, so
    // there is no remainder by zero.
    for (int32_t step = 1; step <= count; ++step) {
        // With 3 cameras and index 2 current, step 1 gives (2 + 1 + 3) % 3 = 0; with none current
        // (-1) it also gives 0.
        const int32_t index = ((current < 0 ? -1 : current) + step + count) % count;
        const Camera* camera = cameras->Get(index);
        if (camera && camera->IsUpdatable()) {
            cameras->SetCurrentCameraIndex(index);
            return;
        }
    }
}
