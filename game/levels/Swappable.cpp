/*
 * Registers a tile with the placer and makes its two highlight boxes on demand. Both setters go
 * through ShowBox, which gets the handle by reference and so fills in the right member.
 */
#include "game/levels/Swappable.h"

#include "game/levels/DMController.h"
#include "game/ship/DefaultPrefab.h"

namespace {
constexpr const char* kHoverDefault = "HoverBox.pf";
constexpr const char* kSelectedDefault = "SelectedBox.pf";
}  // namespace

Swappable::Swappable()
    : m_hoverPrefab(FindDefaultPrefab(kHoverDefault)), m_selectedPrefab(FindDefaultPrefab(kSelectedDefault))
{
}

void Swappable::RegisterProperties()
{
    AddProperty<&Swappable::m_hoverPrefab, kPropPrefab>("HoverPrefab");
    AddProperty<&Swappable::m_selectedPrefab, kPropPrefab>("SelectedPrefab");
}

TW_REGISTER_COMPONENT(Swappable);

void Swappable::Start()
{
    // Both prefabs go through this step before AddTile hands the tile to the placer, which may
    // then ask for boxes.
    ResolveDefaultPrefab(m_hoverPrefab, kHoverDefault);
    ResolveDefaultPrefab(m_selectedPrefab, kSelectedDefault);
    const ObjectRef dm("DM");
    if (const GameObject* placer = Require(dm))
        if (DMController* controller = placer->GetComponent<DMController>())
            controller->AddTile(this);
}

void Swappable::SetHoverBox(bool show) { ShowBox(m_hoverBox, m_hoverPrefab, show); }

void Swappable::SetSelectedBox(bool show) { ShowBox(m_selectedBox, m_selectedPrefab, show); }

void Swappable::ShowBox(ObjectHandle& box, int32_t prefab, bool show)
{
    GameObject* object = box.Resolve();
    // Hiding a box that does not exist makes nothing; a handle that no longer resolves gets a new
    // box at the next show.
    if (!object && show) {
        object = Instantiate(prefab);
        box = ObjectHandle(object);
    }
    if (!object)
        return;
    if (Transform* t = object->GetTransform())
        t->SetParentObject(GetGameObject());
    // Switching the renderer rather than destroying the object keeps the box for the next show.
    if (Renderer* renderer = object->GetComponent<Renderer>())
        renderer->SetActive(show);
}
