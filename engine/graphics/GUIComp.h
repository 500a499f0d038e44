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
// A class:  class GUIImageComp : public GUICompType<GUIImageComp, "GUIImageComp"> { ... };
// and once in its source file:  TW_REGISTER_COMPONENT(GUIImageComp);
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/ComponentTypeRegistry.h"
#include "engine/core/EngineComponent.h"
#include "engine/core/HashName.h"
#include "engine/core/Maths.h"
#include "engine/core/Property.h"
#include "engine/graphics/GUIMgr.h"

class GUIBase;
class GUIDisplayElem;
class GUIImage;

class GUIComp : public LogicComponent {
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

protected:
    // Takes the new element (already in the store): its index, or -1 when it is queued for
    // removal.
    void AdoptElement(GUIBase* element);
};

// The class machinery of EngineComponent, for classes under GUIComp: property list, registry
// functions, factory and the Serializable operations.
template <class T, FixedName Name>
class GUICompType : public GUIComp {
public:
    using SystemType = LogicSystem;
    static constexpr int kTypeIndex = kTypeLogic;
    static constexpr bool kIsLogic = true;
    static constexpr const char* kTypeName = Name.value;

    static PropertyList& Properties()
    {
        static PropertyList list;
        return list;
    }
    static uint32_t TypeId() { return s_typeId; }

    template <auto Member, auto... More>
    static void AddProperty(const char* name)
    {
        Properties().push_back(MakeProperty<Member, More...>(name));
    }

    // "Active" (the element's active byte) and "Pausable", once.
    static void RegisterBaseProperties()
    {
        if (!s_basePropertiesPending)
            return;
        s_basePropertiesPending = false;
        Properties().push_back(MakeProperty<&GUIComp::IsActive, &GUIComp::SetActive, kPropBool>("Active"));
        Properties().push_back(MakeProperty<&LogicComponent::m_pausable, kPropBool>("Pausable"));
    }
    static void RegisterProperties() {}

    static Component* Create(int32_t owner)
    {
        T* c = new T();
        if (AddToLogicSystem(c) < 0) {
            delete c;
            return nullptr;
        }
        c->m_owner = owner;
        c->m_typeId = s_typeId;
        return c;
    }

    static uint32_t RegisterType()
    {
        const uint32_t id = HashName(Name.value);
        ComponentTypeRegistry::Register(id, &T::RegisterProperties, &T::RegisterBaseProperties, &T::Create,
                                        Name.value, &T::Properties);
        return id;
    }

    int PropertyCount() const override { return static_cast<int>(Properties().size()); }
    void WriteProperty(int index, std::string& out, std::stringstream& scratch) const override
    {
        PropertyInfo::WriteValue(Properties()[index], *this, out, scratch);
    }
    void ReadProperty(int index, const std::string& text, std::stringstream& scratch) override
    {
        PropertyInfo::ReadValue(Properties()[index], *this, text, scratch);
    }
    uint32_t PropertyHash(int index) const override { return Properties()[index].hash; }
    const char* PropertyName(int index) const override { return Properties()[index].name; }
    int32_t PropertyType(int index) const override { return Properties()[index].type; }
    const char* TypeName() const override { return Name.value; }
    void GetSerializable(Serializable*& out) override { out = this; }

    static inline uint32_t s_typeId = 0;
    static inline bool s_basePropertiesPending = true;

protected:
    // The display-element properties shared by buttons, images and system images, in their
    // published order up to "RotationDeg".
    static void AddPlacementProperties()
    {
        AddProperty<&GUIComp::GetZOrder, &GUIComp::SetZOrder>("ZOrder");
        AddProperty<&GUIComp::GetPosition, &GUIComp::SetPosition>("Position");
        AddProperty<&GUIComp::GetPixelOffset, &GUIComp::SetPixelOffset>("PixelOffset");
        AddProperty<&GUIComp::GetScale, &GUIComp::SetScale>("Scale");
        AddProperty<&GUIComp::GetPixelScale, &GUIComp::SetPixelScale>("PxOffsetScale");
        AddProperty<&GUIComp::GetRotationDeg, &GUIComp::SetRotationDeg>("RotationDeg");
    }
    // The image properties of buttons and images.
    static void AddImageProperties()
    {
        AddPlacementProperties();
        AddProperty<&GUIComp::GetTexture, &GUIComp::SetTexture>("Texture");
        AddProperty<&GUIComp::GetColor, &GUIComp::SetColor>("Color");
        AddProperty<&GUIComp::GetAnimFramesAlongX, &GUIComp::SetAnimFramesAlongX>("AnimFramesAlongX");
        AddProperty<&GUIComp::GetAnimFramesAlongY, &GUIComp::SetAnimFramesAlongY>("AnimFramesAlongY");
        AddProperty<&GUIComp::GetAnimFrames, &GUIComp::SetAnimFrames>("AnimFrames");
        AddProperty<&GUIComp::GetAnimPlay, &GUIComp::SetAnimPlay>("AnimPlay");
    }
};
