/*
 * EarlyUpdate re-parents riders that have strayed from their tile. Update moves the cursor, finds
 * the tile under it and only then handles rotate, cancel and select, so a press acts on the tile
 * found in the same update. The state of holding a tile is spread over m_mode, m_held, the tile's
 * own m_held flag and m_preview; PickUp sets these together, while Drop and Swap clear them
 * together, and a change to one has to keep the others in step.
 */
#include "game/levels/DMController.h"

#include <algorithm>
#include <cmath>

#include "game/levels/Swappable.h"
#include "game/levels/TileLayout.h"

namespace {

// Both the sine and the cosine of 45 degrees.
constexpr float kHalfSqrt2 = 0.70710678f;
// The preview's depth in normalised device coordinates: just beyond the near plane.
constexpr float kPreviewDepth = 0.1f;

}  // namespace

void DMController::RegisterProperties()
{
    AddProperty<&DMController::m_controllerSpeed>("ControllerSpeed");
    AddProperty<&DMController::m_moveInput>("MoveInput");
    AddProperty<&DMController::m_selectInput>("SelectInput");
    AddProperty<&DMController::m_rotateInput>("RotateInput");
    AddProperty<&DMController::m_cancelInput>("CancelInput");
    AddProperty<&DMController::m_rotateAngle>("RotateAngle");
    AddProperty<&DMController::m_rotPosNormScreen>("RotPosNormScreen");
    AddProperty<&DMController::m_rotColor>("RotColor");
}

TW_REGISTER_COMPONENT(DMController);

void DMController::Start()
{
    m_cursor = CompHandle<Transform>(GetTransform());
    m_layout = CompHandle<TileLayout>(GetComponent<TileLayout>());
    if (!m_layout.Get())
        ReportMissing("no TileLayout beside it");
}

void DMController::AddTile(const Swappable* tile)
{
    if (tile)
        m_tiles.push_back(CompHandle<Swappable>(tile));
}

Swappable* DMController::HeldTile() const { return m_held.Get(); }

Swappable* DMController::HoveredTile() const { return m_hovered.Get(); }

void DMController::EarlyUpdate(float)
{
    const TileLayout* layout = m_layout.Get();
    if (!layout)
        return;
    // The limit lies slightly past the tile's edge at 0.5 of a cell, which stops a rider on the
    // border from changing tiles every frame. With cells of 10 it leaves at 5.2 from the old
    // centre, arrives at -4.8 from the new one, and has to go back past -5.2 to return.
    const Vector2 limit = layout->m_dimension * kRideMargin;
    for (const CompHandle<Transform>& handle : m_players) {
        Transform* rider = handle.Get();
        if (!rider)
            continue;
        const Vector3 local = rider->GetPosition();
        if (!(std::fabs(local.x) > limit.x || std::fabs(local.z) > limit.y))
            continue;
        // Read before the parent changes and written back afterwards, because the same local
        // offset would mean another place under the new tile. If no tile shares the rider's cell,
        // it keeps its old parent.
        const Vector3 world = rider->GetWorldPositionCached();
        for (const CompHandle<Swappable>& tileHandle : m_tiles) {
            const Swappable* tile = tileHandle.Get();
            const Transform* tileTransform = tile ? tile->GetTransform() : nullptr;
            if (!tileTransform || !layout->SameCell(tileTransform->GetWorldPositionCached(), world))
                continue;
            rider->SetParentObject(tile->GetGameObject());
            rider->SetWorldPosition(world);
            break;
        }
    }
}

void DMController::Update(float dt)
{
    m_purgeTimer += dt;
    MoveCursor(dt);
    // Subtracting the interval instead of zeroing the timer keeps the overshoot, so 5.02 leaves
    // 0.02 and the purges do not drift.
    if (m_purgeTimer >= kPurgeSeconds) {
        m_purgeTimer -= kPurgeSeconds;
        PurgePlayers();
    }
    if (const TileLayout* layout = m_layout.Get())
        UpdateHover(*layout);

    // The turn is only added up in m_rotation here, while the copy turns at once. The tile's own
    // transform stays as it is until Swap applies the sum, so two presses of 90 degrees become one
    // turn of 180.
    if (m_rotateInput.IsPressed(0)) {
        if (Swappable* held = m_held.Get())
            held->m_rotation += m_rotateAngle;
        if (Transform* preview = m_preview.Get())
            preview->RotateDeg(0.0f, m_rotateAngle, 0.0f);
    }
    // Cancel comes before select, so pressing both in one frame drops the held tile and then picks
    // up the hovered one.
    if (m_cancelInput.IsPressed(0))
        Drop();
    if (m_selectInput.IsPressed(0)) {
        Swappable* hovered = m_hovered.Get();
        Swappable* held = m_held.Get();
        if (m_mode == kNothingHeld && hovered)
            PickUp(*hovered);
        else if (m_mode == kTileHeld && hovered && held)
            Swap(*hovered, *held);
    }
}

void DMController::MoveCursor(float dt)
{
    Transform* cursor = m_cursor.Get();
    if (!cursor)
        return;
    const Vector2 axis = m_moveInput.GetAxis(0);
    // The rotation keeps the length of the input. Full input along x at speed 16 moves the cursor
    // about 11.3 units per second on x and on z, which is 16 along the diagonal.
    const float sx = axis.x * m_controllerSpeed;
    const float sy = axis.y * m_controllerSpeed;
    // Turned -45 degrees about y: the grid is seen corner-on.
    const Vector3 step{kHalfSqrt2 * (sx - sy) * dt, 0.0f, kHalfSqrt2 * (sx + sy) * dt};
    cursor->SetWorldPosition(cursor->GetWorldPositionCached() + step);
}

void DMController::PurgePlayers()
{
    // Live handles sort before dead ones, and live ones by descending index; two dead handles
    // count as equal. Indices 3, dead, 7 become 7, 3, dead.
    const auto before = [](const CompHandle<Transform>& a, const CompHandle<Transform>& b) {
        const bool aLive = a.Get() != nullptr;
        const bool bLive = b.Get() != nullptr;
        if (aLive != bLive)
            return aLive;
        return aLive && a.index > b.index;
    };
    // A stable insertion sort in place (std::stable_sort takes a buffer from the heap; the list
    // holds the few players of the arena).
    for (std::size_t i = 1; i < m_players.size(); ++i) {
        const CompHandle<Transform> moving = m_players[i];
        std::size_t j = i;
        for (; j > 0 && before(moving, m_players[j - 1]); --j)
            m_players[j] = m_players[j - 1];
        m_players[j] = moving;
    }
    // After the sort everything from the first dead handle on is dead, so one erase to the end is
    // enough. With none dead the range is empty and nothing is removed.
    const auto gone = std::find_if(m_players.begin(), m_players.end(), [](const CompHandle<Transform>& h) { return !h.Get(); });
    m_players.erase(gone, m_players.end());
}

void DMController::UpdateHover(const TileLayout& layout)
{
    const Transform* cursor = m_cursor.Get();
    if (!cursor)
        return;
    const Vector3 at = cursor->GetWorldPositionCached();
    // Hover is rebuilt from nothing at each call, so leaving all tiles clears it. If several tiles
    // share the cursor's cell, each is flagged as hovered and the last one in m_tiles becomes
    // m_hovered.
    m_hovered = {};
    for (const CompHandle<Swappable>& handle : m_tiles) {
        Swappable* tile = handle.Get();
        const Transform* t = tile ? tile->GetTransform() : nullptr;
        if (!t)
            continue;
        if (!layout.SameCell(t->GetWorldPositionCached(), at)) {
            tile->m_hovered = false;
            tile->SetHoverBox(false);
            continue;
        }
        tile->m_hovered = true;
        // The held tile is flagged as hovered like the others but does not show the hover box
        // while its selected box is on. ReleaseHeld later uses the flag to decide whether the
        // hover box comes back.
        if (!tile->m_held)
            tile->SetHoverBox(true);
        m_hovered = handle;
    }
}

void DMController::ReleaseHeld()
{
    if (Swappable* held = m_held.Get()) {
        held->m_held = false;
        held->SetHoverBox(held->m_hovered);
        held->SetSelectedBox(false);
    }
    m_held = {};
}

void DMController::Drop()
{
    m_mode = kNothingHeld;
    // The pending turn is discarded so that it cannot carry over to the next pick-up. This has to
    // precede ReleaseHeld, which empties the handle used to reach the tile.
    if (Swappable* held = m_held.Get())
        held->m_rotation = 0.0f;
    ReleaseHeld();
    DestroyPreview();
}

void DMController::DestroyPreview()
{
    // The queue check avoids asking for the same object's destruction twice.
    if (Transform* preview = m_preview.Get())
        if (GameObject* object = preview->GetGameObject(); object && !object->IsDestroyQueued())
            object->Destroy();
    m_preview = {};
}

void DMController::PickUp(Swappable& tile)
{
    // Reached only with nothing held. Both ways back to that mode, Drop and Swap, destroy the
    // preview, so MakePreview can overwrite m_preview without leaving an old copy behind.
    m_mode = kTileHeld;
    tile.m_hovered = false;
    tile.SetHoverBox(false);
    MakePreview(tile);
    m_held = CompHandle<Swappable>(&tile);
    tile.m_held = true;
    tile.SetHoverBox(false);
    tile.SetSelectedBox(true);
}

void DMController::MakePreview(const Swappable& tile)
{
    const Transform* own = tile.GetTransform();
    const Transform* visual = own ? own->GetFirstChild() : nullptr;
    SceneMgr* scene = Scene();
    // A tile without a child can still be held and swapped; it just has no floating copy.
    if (!visual || !scene)
        return;
    GameObject* copy = scene->CloneObject(ObjectHandle(visual->GetGameObject()), ObjectHandle()).Resolve();
    Transform* preview = copy ? copy->GetTransform() : nullptr;
    if (!preview)
        return;
    // The tint reaches the children and grandchildren of the copy. The copy's root and deeper
    // levels keep their look.
    std::vector<Transform*> parts;
    if (TransformSystem* transforms = Transforms()) {
        for (const int32_t child : preview->m_children) {
            if (Transform* c = transforms->Get(child)) {
                parts.push_back(c);
                for (const int32_t grandchild : c->m_children)
                    if (Transform* g = transforms->Get(grandchild))
                        parts.push_back(g);
            }
        }
    }
    for (Transform* part : parts) {
        if (Renderer* renderer = part->GetGameObject()->GetComponent<Renderer>()) {
            renderer->SetBlendState(1);
            renderer->SetReceiveShadows(false);
            renderer->SetColor(m_rotColor);
        }
    }
    m_preview = CompHandle<Transform>(preview);

    // The screen point to the world, just beyond the near plane.
    const CameraSystem* cameras = Cameras();
    const CameraView view = cameras ? cameras->View() : CameraView{};
    // Maps 0..1 with y running down to -1..1 with y running up. The default point (0.5, 0.9)
    // becomes (0, -0.8), near the bottom centre of the screen.
    const float ndcX = 2.0f * m_rotPosNormScreen.x - 1.0f;
    const float ndcY = 1.0f - 2.0f * m_rotPosNormScreen.y;
    Matrix4x4 viewProjection;
    MultiplyMatrix4x4(PerspectiveMatrix(view.fieldOfView, Graphics().GetAspectRatio(), view.nearZ, view.farZ),
                      LookAtMatrix(view.position, view.position + view.forward, view.up), viewProjection);
    Matrix4x4 inverse;
    Vector3 point = visual->GetWorldPositionCached();
    // The inverse matrix takes the screen point back to the world, and dividing by w undoes the
    // perspective. If the matrix has no inverse or w is 0, the point stays at the tile's visible
    // part.
    if (InvertMatrix4x4(viewProjection, inverse)) {
        const Vector4 p = inverse.Transform(Vector4{ndcX, ndcY, kPreviewDepth, 1.0f});
        if (p.w != 0.0f)
            point = Vector3{p.x / p.w, p.y / p.w, p.z / p.w};
    }
    // The copy has no world matrix of its own yet: it stands where the tile's visible part stands.
    const float depth = Vector3::Dot(view.forward, visual->GetWorldPositionCached() - view.position);
    // Apparent size falls with distance, so scaling by nearZ / depth keeps it unchanged near the
    // camera: with nearZ 0.5 and depth 20 the copy shrinks to 1/40. A tile at or before the near
    // plane, or behind the camera, leaves the scale alone.
    if (depth > view.nearZ)
        preview->SetScale(preview->GetScale() * (view.nearZ / depth * m_previewScale));

    if (GameObject* rig = FindObject("GameCamera")) {
        // The conjugate of a unit quaternion is its inverse, so this rotation cancels the rig's
        // own.
        const Quaternion r = rig->GetTransform()->GetRotation();
        preview->SetRotation(Quaternion{r.w, -r.x, -r.y, -r.z});
        preview->SetParentObject(rig);
    } else {
        preview->SetParent(nullptr);
    }
    // Set last, in world terms, so the result does not depend on which parent was chosen above.
    preview->SetWorldPosition(point);
}

void DMController::Swap(Swappable& hovered, Swappable& held)
{
    Transform* h = hovered.GetTransform();
    Transform* s = held.GetTransform();
    if (h && s) {
        // Both positions are read before either is written, otherwise both tiles would end up in
        // one place. When the hovered tile is the held one, the two writes put it back where it
        // was and only the turn remains.
        const Vector3 hoveredAt = h->GetWorldPositionCached();
        const Vector3 heldAt = s->GetWorldPositionCached();
        if (held.m_rotation != 0.0f) {
            s->RotateDeg(0.0f, held.m_rotation, 0.0f);
            held.m_rotation = 0.0f;
        }
        h->SetWorldPosition(heldAt);
        s->SetWorldPosition(hoveredAt);
    }
    // ReleaseHeld may switch the hover box back on when both arguments are the same tile, so the
    // hover state is cleared after it. The next UpdateHover sets it afresh.
    ReleaseHeld();
    hovered.m_hovered = false;
    hovered.SetHoverBox(false);
    m_hovered = {};
    m_mode = kNothingHeld;
    DestroyPreview();
}
