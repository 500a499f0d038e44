#pragma once
// The camera system (system-table row 1): the pool of cameras, the index of the current camera
// and the view state copied from it every frame, which the rest of the renderer reads (the
// render system's transparent distances, the water reflection, the shadow camera) and which is
// handed to the graphics manager once per frame by ApplyView.
//
// The current camera: the first camera added while there is none becomes current; gameplay may
// pick another (SetCurrentCameraIndex, SelectOtherCamera). When the current one is not in use and
// Active at the next update, the in-use and Active camera with the highest pool index takes
// over; with none the view state falls back to the default view (eye at the origin looking
// along +Z, +Y up), so drawing always has a view.
#include <cstdint>

#include "engine/core/Maths.h"
#include "engine/core/System.h"
#include "engine/graphics/render/Camera.h"

struct CameraView {
    Vector3 position{0.0f, 0.0f, 0.0f};
    Vector3 up{0.0f, 1.0f, 0.0f};
    Vector3 forward{0.0f, 0.0f, 1.0f};
    Vector3 right{1.0f, 0.0f, 0.0f};
    Quaternion rotation{};  // identity (w first)
    float fieldOfView = kDefaultFieldOfView;
    float nearZ = kDefaultNearClip;
    float farZ = kDefaultFarClip;
    Matrix4x4 world;

    // The default view: the fields above at their initial values.
    void Reset() { *this = CameraView{}; }
};

class CameraSystem : public System<CameraSystem, Camera> {
public:
    CameraSystem();
    ~CameraSystem() override;

    // A new camera for owner (a freed index reused last-freed first): default field of view and
    // clip distances, identity matrices, the owner's Transform handle (null when it has none).
    Camera* AddComponent(int32_t owner = -1);
    // AddComponent; the new camera becomes current when there is none.
    Camera* AddCamera(int32_t owner = -1);

    // Null when the current index is -1, or when it lies outside the pool.
    Camera* GetCurrentCamera();
    int32_t GetCurrentCameraIndex() const { return m_current; }
    // Any value is stored; one that names no usable camera is replaced by the next Update.
    void SetCurrentCameraIndex(int32_t index) { m_current = index; }
    // The current index becomes the highest pool index of an in-use and Active camera other than
    // exclude; -1 when there is none.
    void SelectOtherCamera(int32_t exclude);
    // The record at a pool index, null outside the pool.
    Camera* Get(int32_t index) { return GetRecord(index); }

    // Per frame, after transforms: every in-use and Active camera's Update in pool order, then the
    // current camera is settled and its Transform copied into the view state.
    void Update();
    // The view state's position and axes to the graphics manager's view, then its field of view
    // and clip distances to its projection.
    void ApplyView();

    const CameraView& View() const { return m_view; }

    // System-table row operations.
    // Remove: frees the record; when it was current, the highest pool index still in use (Active
    // or not) becomes current, or -1.
    void Remove(int32_t index);
    // Init (engine start): the view state's field of view, clip distances and matrix defaults.
    void Init();
    // Clear (level unload): every record goes; no current camera. The view state stays.
    void Clear();

private:
    // The highest pool index whose record passes the test, or -1.
    template <class Test>
    int32_t HighestIndex(Test&& test) const;

    CameraView m_view;
    int32_t m_current = -1;
};

