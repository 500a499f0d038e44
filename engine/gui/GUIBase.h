#pragma once
// The root of the GUI element classes and the transformed quad under images and system images.
//
// Placement: position is in screen ratios of the back buffer ((0, 0) top-left, (1, 1)
// bottom-right, y down) plus pixelOffset in pixels. Image elements add the offset downwards,
// text elements upwards. Scale is the element's full width and height in screen ratios, plus
// pixelScale in pixels. A larger zOrder draws later, that is on top.
//
// Elements belong to the GUI manager's element store (GUIMgr), which is the only code that
// deletes them; others keep a pointer or a GUIElementRef and ask the store for their removal.
//
// Class tree: GUIBase <- GUIDisplayElem <- GUIImage <- GUIButton
//                                       <- GUISysImage
//             GUIBase <- GUIText
#include <cstdint>
#include <iosfwd>
#include <string>

#include "engine/core/Maths.h"

// Kind codes shown by Print.
enum GUIType : int32_t {
    kGUITypeDisplay = 0,  // display, image and system-image elements
    kGUITypeButton = 1,
    kGUITypeText = 2,
    kGUITypeBase = 3,
};

class GUIBase {
public:
    GUIBase() = default;
    virtual ~GUIBase() = default;
    GUIBase(const GUIBase&) = delete;
    GUIBase& operator=(const GUIBase&) = delete;

    virtual void Update(float dt);
    // Runs just before the store deletes the element.
    virtual void OnRemove();
    virtual void Draw() = 0;
    // Inclusive box of 50 screen ratios around the position.
    virtual bool ContainsPoint(const Vector2& point) const;
    virtual void SetPosition(const Vector2& p);
    virtual void SetPixelOffset(const Vector2& offset);
    virtual Vector2 GetPixelOffset() const;
    // Adds v to the position.
    virtual void Move(const Vector2& v);
    // Debug description: kind, name, position and Z order.
    virtual void Print(std::ostream& out) const;
    virtual void UpdateTransform();

    // A copy of the name (the page table finds elements by it).
    std::string GetName() const { return name; }

    int32_t index = -1;               // slot in the store, set when added
    int32_t guiType = kGUITypeBase;
    std::string name = "GUIElement";  // "GUIElement_<index>" once added
    Vector2 position;
    Vector2 pixelOffset;
    uint8_t active = 1;               // updated and drawn
    uint8_t visible = 1;              // drawn
    uint8_t removalQueued = 0;        // the index is on the store's removal queue
    int32_t zOrder = 0;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    // Set by the store when the element is added: unique for the run, so a reference to a
    // deleted element never matches a later one in the same slot.
    uint32_t serial = 0;
};

// A GUIBase drawn as the GUI quad under a matrix built from position, size and rotation.
class GUIDisplayElem : public GUIBase {
public:
    GUIDisplayElem();

    // Recomputes the matrix when it is marked dirty.
    void Update(float dt) override;
    void SetPosition(const Vector2& p) override;
    void SetPixelOffset(const Vector2& offset) override;
    void Move(const Vector2& v) override;
    void UpdateTransform() override;
    virtual void SetScale(const Vector2& s);
    virtual void SetPixelScale(const Vector2& s);
    // Radians, counter-clockwise on the screen; marks the matrix dirty.
    void SetRotation(float radians);

    int32_t textureId = 0;
    Vector2 scale{1.0f, 1.0f};
    Vector2 pixelScale;
    Matrix4x4 matrix;
    float rotation = 0.0f;
    uint8_t transformDirty = 0;
};
