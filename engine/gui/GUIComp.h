#pragma once
// The GUI components: logic components that each wrap one element of the GUI manager's element
// store, so that scene and prefab files can place GUI and gameplay can move, tint and hide it.
// Each creates its element in its constructor (before any property is applied), publishes the
// element's settings as properties and forwards its accessors to the element; none has
// per-frame work.
//
//   GUIButtonComp    a GUIButton      GUIImageComp     a GUIImage
//   GUISysImageComp  a GUISysImage    GUITextComp      a GUIText
//
// The element is found through the store by index and serial, so once it is removed (by
// OnDestroy, a page removal or the level's end) every setter does nothing and every getter gives
// its type's zero value, even when a later element takes the same slot.
//
// The base property "Active" is the element's active byte (GUIComp::IsActive and SetActive), not
// the component's own active flag: writing 0 hides the element.
//
// A class:  class GUIImageComp : public GameComponent<GUIImageComp, "GUIImageComp", GUIComp> { ... };
// and once in its source file:  TW_REGISTER_COMPONENT(GUIImageComp);
// Its RegisterProperties places the shared groups: AddProperties(&GUIComp::ImageProperties).
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/GameplayComponent.h"
#include "engine/core/Maths.h"
#include "engine/core/Property.h"
#include "engine/gui/GUIMgr.h"

class GUIBase;
class GUIDisplayElem;
class GUIImage;

class GUIComp : public GameplayComponent {
public:
    GUIComp();
    ~GUIComp() override;

    // Asks the store to remove the element (once) and forgets it.
    void OnDestroy() override;

    // The element's active byte (not the component's own flag).
    virtual void SetActive(bool on);
    virtual bool IsActive() const;
    // The component's own OnDestroy.
    virtual void RemoveElement();

    void SetZOrder(int32_t z);
    int32_t GetZOrder() const;
    void SetPosition(Vector2 p);
    Vector2 GetPosition() const;
    void SetPixelOffset(Vector2 offset);
    Vector2 GetPixelOffset() const;
    void SetColor(Color c);
    Color GetColor() const;

    // Display elements (buttons, images, system images); nothing on a text element.
    void SetScale(Vector2 s);
    Vector2 GetScale() const;
    void SetPixelScale(Vector2 s);
    Vector2 GetPixelScale() const;
    // Degrees x 0.01745329 into the rotation; the matrix is rebuilt at the next update.
    void SetRotationDeg(float degrees);
    float GetRotationDeg() const;

    // Images and buttons.
    void SetTexture(std::string name);
    std::string GetTexture() const;
    void SetTextureId(int32_t id);
    void SetAnimFrames(int32_t frames);
    int32_t GetAnimFrames() const;
    void SetAnimFramesAlongX(int32_t columns);
    int32_t GetAnimFramesAlongX() const;
    void SetAnimFramesAlongY(int32_t rows);
    int32_t GetAnimFramesAlongY() const;
    // Once an animation is set: loop (true) or pause (false).
    void SetAnimPlay(bool play);
    bool GetAnimPlay() const;

    // The element, or null once it is gone.
    GUIBase* Element() const;
    GUIDisplayElem* DisplayElement() const;
    GUIImage* ImageElement() const;
    bool HasElement() const { return Element() != nullptr; }

    GUIMgr* manager = nullptr;
    int32_t elementIndex = -1;
    uint32_t elementSerial = 0;

    // The display-element properties shared by buttons, images and system images, in their
    // published order up to "RotationDeg".
    static void PlacementProperties(PropertyAdder& add)
    {
        add.Add<&GUIComp::GetZOrder, &GUIComp::SetZOrder>("ZOrder")
            .Add<&GUIComp::GetPosition, &GUIComp::SetPosition>("Position")
            .Add<&GUIComp::GetPixelOffset, &GUIComp::SetPixelOffset>("PixelOffset")
            .Add<&GUIComp::GetScale, &GUIComp::SetScale>("Scale")
            .Add<&GUIComp::GetPixelScale, &GUIComp::SetPixelScale>("PxOffsetScale")
            .Add<&GUIComp::GetRotationDeg, &GUIComp::SetRotationDeg>("RotationDeg");
    }
    // The image properties of buttons and images.
    static void ImageProperties(PropertyAdder& add)
    {
        PlacementProperties(add);
        add.Add<&GUIComp::GetTexture, &GUIComp::SetTexture>("Texture")
            .Add<&GUIComp::GetColor, &GUIComp::SetColor>("Color")
            .Add<&GUIComp::GetAnimFramesAlongX, &GUIComp::SetAnimFramesAlongX>("AnimFramesAlongX")
            .Add<&GUIComp::GetAnimFramesAlongY, &GUIComp::SetAnimFramesAlongY>("AnimFramesAlongY")
            .Add<&GUIComp::GetAnimFrames, &GUIComp::SetAnimFrames>("AnimFrames")
            .Add<&GUIComp::GetAnimPlay, &GUIComp::SetAnimPlay>("AnimPlay");
    }

protected:
    // Takes the new element (already in the store): its index, or -1 when it is queued for
    // removal.
    void AdoptElement(GUIBase* element);
};
