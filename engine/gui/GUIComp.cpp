/*
 * Forwards a component's accessors to one element in the GUI store. The constructor of a derived
 * class creates the element and hands it to AdoptElement, which keeps index and serial instead of
 * a pointer. Each accessor then resolves that pair again, so an element deleted elsewhere is seen
 * as gone. Accessors for scale or texture also cast to the class they need and do nothing on other
 * kinds.
 */
#include "engine/gui/GUIComp.h"

#include "engine/gui/GUIBase.h"
#include "engine/gui/GUIImage.h"

namespace {

constexpr float kCompDegToRad = 0.01745329f;

}  // namespace

// The manager is looked up once, here. Without one the component stays empty and its accessors
// take their null paths.
GUIComp::GUIComp() : manager(GUIMgr::Instance()) {}

// The element belongs to the store: at level unload the store deletes it itself, and during play
// a component goes through OnDestroy first.
GUIComp::~GUIComp() = default;

void GUIComp::AdoptElement(GUIBase* element)
{
    // The slot must hold this very element; one that is already queued is refused because it will
    // be deleted at the next removal pass.
    if (!manager || !element || element->removalQueued || manager->GetElement(element->index) != element) {
        elementIndex = -1;
        elementSerial = 0;
        return;
    }
    elementIndex = element->index;
    elementSerial = element->serial;
}

GUIBase* GUIComp::Element() const
{
    if (!manager || elementIndex < 0)
        return nullptr;
    return manager->Resolve(GUIElementRef{elementIndex, elementSerial});
}

GUIDisplayElem* GUIComp::DisplayElement() const { return dynamic_cast<GUIDisplayElem*>(Element()); }

GUIImage* GUIComp::ImageElement() const { return dynamic_cast<GUIImage*>(Element()); }

void GUIComp::OnDestroy()
{
    // A queued element still resolves until the store deletes it, hence the test of removalQueued.
    if (GUIBase* e = Element(); e && !e->removalQueued)
        manager->RequestRemoval(e);
    // Forgetting the pair at once cuts the component off before the deferred deletion, and makes a
    // second call do nothing.
    elementIndex = -1;
    elementSerial = 0;
}

void GUIComp::SetActive(bool on)
{
    if (GUIBase* e = Element())
        e->active = on ? 1 : 0;
}

bool GUIComp::IsActive() const
{
    const GUIBase* e = Element();
    return e && e->active != 0;
}

void GUIComp::RemoveElement() { OnDestroy(); }

void GUIComp::SetZOrder(int32_t z)
{
    if (GUIBase* e = Element())
        e->zOrder = z;
}

int32_t GUIComp::GetZOrder() const
{
    const GUIBase* e = Element();
    return e ? e->zOrder : 0;
}

void GUIComp::SetPosition(Vector2 p)
{
    if (GUIBase* e = Element())
        e->SetPosition(p);
}

Vector2 GUIComp::GetPosition() const
{
    const GUIBase* e = Element();
    return e ? e->position : Vector2{};
}

void GUIComp::SetPixelOffset(Vector2 offset)
{
    if (GUIBase* e = Element())
        e->SetPixelOffset(offset);
}

Vector2 GUIComp::GetPixelOffset() const
{
    const GUIBase* e = Element();
    return e ? e->GetPixelOffset() : Vector2{};
}

void GUIComp::SetColor(Color c)
{
    if (GUIBase* e = Element())
        e->color = c;
}

Color GUIComp::GetColor() const
{
    const GUIBase* e = Element();
    return e ? e->color : Color{};
}

void GUIComp::SetScale(Vector2 s)
{
    if (GUIDisplayElem* e = DisplayElement())
        e->SetScale(s);
}

Vector2 GUIComp::GetScale() const
{
    const GUIDisplayElem* e = DisplayElement();
    return e ? e->scale : Vector2{};
}

void GUIComp::SetPixelScale(Vector2 s)
{
    if (GUIDisplayElem* e = DisplayElement())
        e->SetPixelScale(s);
}

Vector2 GUIComp::GetPixelScale() const
{
    const GUIDisplayElem* e = DisplayElement();
    return e ? e->pixelScale : Vector2{};
}

void GUIComp::SetRotationDeg(float degrees)
{
    if (GUIDisplayElem* e = DisplayElement())
        e->SetRotation(degrees * kCompDegToRad);
}

float GUIComp::GetRotationDeg() const
{
    const GUIDisplayElem* e = DisplayElement();
    return e ? e->rotation * kRadToDeg : 0.0f;
}

void GUIComp::SetTexture(std::string name)
{
    if (GUIImage* e = ImageElement())
        e->SetTexture(name);
}

std::string GUIComp::GetTexture() const
{
    const GUIImage* e = ImageElement();
    return e ? e->textureName : std::string();
}

// Replaces only the id; textureName, and so GetTexture, keeps the earlier name.
void GUIComp::SetTextureId(int32_t id)
{
    if (GUIImage* e = ImageElement())
        e->textureId = id;
}

void GUIComp::SetAnimFrames(int32_t frames)
{
    // SetAnimation limits the count to columns x rows, so the sheet size has to be set first. On
    // the initial 1 x 1 sheet a count of 8 becomes 1; after 4 columns and 2 rows it stays 8.
    if (GUIImage* e = ImageElement())
        e->SetAnimation(frames, e->columns, e->rows);
}

int32_t GUIComp::GetAnimFrames() const
{
    const GUIImage* e = ImageElement();
    return e ? e->frameCount : 0;
}

void GUIComp::SetAnimFramesAlongX(int32_t columns)
{
    if (GUIImage* e = ImageElement())
        e->SetAnimation(e->frameCount, columns, e->rows);
}

int32_t GUIComp::GetAnimFramesAlongX() const
{
    const GUIImage* e = ImageElement();
    return e ? e->columns : 0;
}

void GUIComp::SetAnimFramesAlongY(int32_t rows)
{
    if (GUIImage* e = ImageElement())
        e->SetAnimation(e->frameCount, e->columns, rows);
}

int32_t GUIComp::GetAnimFramesAlongY() const
{
    const GUIImage* e = ImageElement();
    return e ? e->rows : 0;
}

void GUIComp::SetAnimPlay(bool play)
{
    GUIImage* e = ImageElement();
    // Before SetAnimation has run, the request is dropped. Afterwards either value replaces the
    // current loop mode, including play once and finished.
    if (e && e->animPlaying)
        e->loopMode = play ? kGUILoop : kGUIPaused;
}

bool GUIComp::GetAnimPlay() const
{
    const GUIImage* e = ImageElement();
    return e && e->loopMode == kGUILoop;
}
