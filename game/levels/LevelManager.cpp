/*
 * Prepares the arena once and then keeps the lists through which players and enemies find each
 * other. Start works in a fixed order: the start tile and the placer are looked up first because
 * players are parented to the one and registered with the other, and the camera follows because it
 * is handed their list. Afterwards TauntNearbyEnemies moves enemies from idle to chase and
 * AssignAggroSlots from wait to attack, until ReleaseAggroSlot frees the slot. The lists hold
 * handles, so an entry can outlive its object and is resolved before use.
 */
#include "game/levels/LevelManager.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "engine/gui/GUIImage.h"
#include "engine/gui/GUIScreen.h"
#include "game/behaviours/CharacterController.h"
#include "game/behaviours/GameCamera.h"
#include "game/enemies/EnemyEngageController.h"
#include "game/enemies/PlayerEngageController.h"
#include "game/levels/DMController.h"
#include "game/levels/SaveFolder.h"
#include "game/ship/WeaponController.h"

namespace {

// The zero scale leaves the size to the pixel scale alone. Alpha starts at 0, so the image stays
// unseen until Update writes the fade's alpha into it.
GUIImage* MakeImage(GUIMgr& gui, const char* texture, const Vector2& pixels, int32_t zOrder)
{
    auto* image = new GUIImage();
    gui.AddElement(image);
    image->SetTexture(texture);
    image->SetPosition(Vector2{0.5f, 0.5f});
    image->SetScale(Vector2{0.0f, 0.0f});
    image->SetPixelScale(pixels);
    image->color.a = 0.0f;
    image->zOrder = zOrder;
    return image;
}

const std::vector<CompHandle<Transform>> kNoEntries;

}  // namespace

void LevelManager::RegisterProperties()
{
    AddProperty<&LevelManager::m_dmPrefab, kPropPrefab>("DMPrefab");
    AddProperty<&LevelManager::m_playerPrefab, kPropPrefab>("PlayerPrefab");
    AddProperty<&LevelManager::m_cameraPrefab, kPropPrefab>("CameraPrefab");
    AddProperty<&LevelManager::m_capturePtPrefab, kPropPrefab>("CapturePtPrefab");
}

TW_REGISTER_COMPONENT(LevelManager);

void LevelManager::Start()
{
    // A level with the pause menu leaves through it (its Quit asks first); Escape is its key.
    m_escapeQuits = !RunningSceneCarriesLevelInterface();
    if (Collision3DSystem* collisions = Collisions()) {
        for (const auto& [a, b] : {std::pair{kLayerDefault, kLayerDefault},
                                   {kLayerHull, kLayerEnemyShot},
                                   {kLayerEnemy, kLayerShipShot},
                                   {kLayerPlatform, kLayerPlatform},
                                   {kLayerHull, kLayerEnemy},
                                   {kLayerEnemy, kLayerEnemy}})
            collisions->EnableLayerPair(a, b);
    }

    DMController* placer = nullptr;
    if (const GameObject* dm = FindObject("DM")) {
        m_placer = CompHandle(dm->GetTransform());
        placer = dm->GetComponent<DMController>();
    }

    GameObject* startTile = nullptr;
    if (const GameObject* group = FindObject("TileGroup"); group && group->GetTransform() && Transforms()) {
        for (const int32_t index : group->GetTransform()->m_children) {
            const Transform* tile = Transforms()->Get(index);
            // The comparison with zero is exact. With no match startTile stays null and the
            // players get no parent.
            if (tile && tile->GetPosition().x == 0.0f && tile->GetPosition().z == 0.0f) {
                startTile = tile->GetGameObject();
                break;
            }
        }
    }

    const PadStates& pads = Input().Pads();
    if (!pads.Connected(0) && m_playerPrefab >= 0) {
        if (GameObject* player = MakePlayer(1, startTile)) {
            Transform* t = player->GetTransform();
            // Lifted to 2 above where the prefab put it, in the start tile's frame.
            const Vector3 world = t->GetWorldPositionCached();
            // The start tile may have been laid this frame (a generated map): its world matrix
            // is brought up to date before the player is placed in its frame.
            if (startTile)
                startTile->GetTransform()->GetWorldPosition();
            t->SetWorldPosition({world.x, 2.0f, world.z});
            if (auto* character = player->GetComponent<CharacterController>()) {
                character->m_moveInput.SetName("KEYBOARD_IJKL");
                character->m_jumpBtn.SetName("\\");
                character->m_playerIndex = 1;
            }
            if (auto* weapon = player->GetComponent<WeaponController>()) {
                weapon->m_attackButton.SetName("ENTER");
                weapon->m_playerIndex = 1;
            }
            // The placer's bindings are changed only together with a keyboard player; with pad
            // players alone it keeps its own.
            if (placer) {
                placer->AddPlayer(CompHandle(t));
                placer->m_moveInput.SetName("KEYBOARD_WASD");
                placer->m_selectInput.SetName("T");
                placer->m_rotateInput.SetName("R");
                placer->m_cancelInput.SetName("Y");
            }
        }
    }
    for (int32_t pad = 1; pad <= 3; ++pad) {
        if (!pads.Connected(pad))
            continue;
        if (GameObject* player = MakePlayer(pad, startTile)) {
            if (auto* character = player->GetComponent<CharacterController>())
                character->m_playerIndex = static_cast<uint32_t>(pad);
            if (auto* weapon = player->GetComponent<WeaponController>())
                weapon->m_playerIndex = static_cast<uint32_t>(pad);
            if (placer)
                placer->AddPlayer(CompHandle(player->GetTransform()));
        }
    }

    // The camera gets a copy of the player list as it stands now, so this has to follow both
    // player blocks above; a player that joins later is not in that copy.
    if (const GameObject* camera = Instantiate(m_cameraPrefab)) {
        m_camera = CompHandle(camera->GetTransform());
        if (auto* tracking = camera->GetComponent<GameCamera>())
            tracking->SetTracked(GetPlayerTransforms());
    }
    if (const GameObject* capture = Instantiate(m_capturePtPrefab))
        m_capturePoint = CompHandle(capture->GetTransform());
    MakeScreenImages();
}

// Everything that can fail comes first, so a prefab without a transform leaves the count and both
// lists untouched.
GameObject* LevelManager::MakePlayer(int32_t number, GameObject* startTile)
{
    GameObject* player = Instantiate(m_playerPrefab);
    Transform* t = player ? player->GetTransform() : nullptr;
    if (!t)
        return nullptr;
    // Counts only players made here; JoinPlayer lists a player without raising it.
    ++m_playerCount;
    if (startTile)
        t->SetParentObject(startTile);
    m_players.push_back({CompHandle(t), number, {}});
    m_players.back().aggro.reserve(m_enemies.capacity());
    m_playerTransforms.push_back(CompHandle(t));
    if (PlayerEngageController* engage = player->GetComponent<PlayerEngageController>())
        engage->m_playerNumber = number;
    return player;
}

void LevelManager::MakeScreenImages()
{
    GUIMgr* gui = GUI();
    if (!gui)
        return;
    const Vector2 screen = GUIScreenSize();
    // References are kept instead of pointers, and Update resolves them each time, so an image
    // that is gone is skipped.
    m_fade = gui->RefOf(MakeImage(*gui, "blackpixel.png", screen, 1));
    m_banner = gui->RefOf(MakeImage(*gui, "banner_dorvash.png", screen * 0.3f, 2));
}

void LevelManager::Update(float dt)
{
    PruneEnemies();
    if (m_escapeQuits && Input().DevicePressed(kInputKey, kEscapeKey, 0))
        m_fadeSpeed = kFadeSpeed;
    if (m_fadeSpeed != 0.0f) {
        m_fadeAlpha += m_fadeSpeed * dt;
        // At 0.3 seconds a frame alpha grows by 0.06: it is 0.96 after 16 frames and passes 1 on
        // the 17th. There it is clamped, the quit delay starts and the speed drops to 0, which
        // ends the fade block.
        if (m_fadeAlpha > 1.0f) {
            m_fadeAlpha = 1.0f;
            m_quitTimer = kQuitDelay;
            m_fadeSpeed = 0.0f;
        }
        if (GUIMgr* gui = GUI()) {
            for (const GUIElementRef& ref : {m_fade, m_banner})
                if (GUIBase* image = gui->Resolve(ref))
                    image->color.a = m_fadeAlpha;
        }
    }
    // Zero means no countdown is running. The timer is put back to exactly 0 before quitting,
    // because a negative rest would pass this test next frame and call QuitEngine again.
    if (m_quitTimer != 0.0f) {
        m_quitTimer -= dt;
        if (m_quitTimer <= 0.0f) {
            m_quitTimer = 0.0f;
            QuitEngine();
        }
    }
}

std::vector<CompHandle<Transform>> LevelManager::GetPlayerTransforms() const { return m_playerTransforms; }

ObjectHandle LevelManager::SpawnEnemy(int32_t prefab)
{
    GameObject* enemy = Instantiate(prefab);
    if (!enemy || !enemy->GetTransform())
        return {};
    m_enemies.push_back(CompHandle(enemy->GetTransform()));
    return ObjectHandle(enemy);
}

bool LevelManager::IsWithinRange(const CompHandle<Transform>& a, const CompHandle<Transform>& b, float range)
{
    const Transform* ta = a.Get();
    const Transform* tb = b.Get();
    // Squares are compared to spare the square root: for a range of 5 the squared distance must be
    // under 25, so exactly 5 apart is out of range. If either transform is gone the answer is
    // false.
    return ta && tb && Vector3DistanceSquared(ta->GetWorldPositionCached(), tb->GetWorldPositionCached()) < range * range;
}

// The pointer leads into m_players, so it holds only until that vector grows in MakePlayer or
// JoinPlayer.
LevelManager::Player* LevelManager::FindPlayer(int32_t number)
{
    for (Player& p : m_players)
        if (p.number == number)
            return &p;
    return nullptr;
}

const LevelManager::Player* LevelManager::FindPlayer(int32_t number) const
{
    return const_cast<LevelManager*>(this)->FindPlayer(number);
}

const std::vector<CompHandle<Transform>>& LevelManager::AggroList(int32_t player) const
{
    const Player* p = FindPlayer(player);
    return p ? p->aggro : kNoEntries;
}

PlayerEngageController* LevelManager::TauntNearbyEnemies(int32_t player)
{
    const Player* p = FindPlayer(player);
    const Transform* pt = p ? p->transform.Get() : nullptr;
    PlayerEngageController* engage = pt ? pt->GetGameObject()->GetComponent<PlayerEngageController>() : nullptr;
    if (!engage)
        return nullptr;
    PruneEnemies();
    for (const CompHandle<Transform>& handle : m_enemies) {
        const Transform* et = handle.Get();
        if (!et || !IsWithinRange(p->transform, handle, engage->m_tauntRange))
            continue;
        EnemyEngageController* enemy = et->GetGameObject()->GetComponent<EnemyEngageController>();
        if (!enemy || enemy->State() != EnemyEngageController::kIdle)
            continue;
        // Target, player number and ranges are written before the state changes, so the chase
        // starts with this player's values. The number is what AssignAggroSlots later matches on.
        enemy->m_chaseTarget = p->transform;
        enemy->m_playerNumber = player;
        enemy->m_tauntRange = engage->m_tauntRange;
        enemy->m_prepRange = engage->m_prepRange;
        enemy->m_aggroRange = engage->m_aggroRange;
        enemy->SetState(EnemyEngageController::kChase);
    }
    return engage;
}

void LevelManager::AssignAggroSlots(int32_t player, int32_t maxCount)
{
    Player* p = FindPlayer(player);
    if (!p)
        return;
    PruneEnemies();
    // The order is kept in a member, so a frame that assigns slots allocates nothing once it has
    // room for every enemy.
    std::vector<std::size_t>& order = m_aggroOrder;
    // Indices are shuffled rather than the handles, which keeps m_enemies itself in the order of
    // listing.
    order.resize(m_enemies.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    GameRand::Shuffle(order.begin(), order.end());
    for (const std::size_t i : order) {
        // The size is widened to a signed type so that a maxCount of 0 or below ends the loop at
        // once; unsigned, -1 would count as a huge limit. With maxCount 3 and 2 entries held, only
        // the first fitting enemy gets in.
        if (static_cast<int64_t>(p->aggro.size()) >= maxCount)
            return;
        const Transform* et = m_enemies[i].Get();
        EnemyEngageController* enemy = et ? et->GetGameObject()->GetComponent<EnemyEngageController>() : nullptr;
        if (!enemy || enemy->State() != EnemyEngageController::kWait || enemy->m_playerNumber != player)
            continue;
        // Once attacking, the enemy fails the kWait test above, so a later call does not list it
        // twice. PruneEnemies does not touch this list: the slot stays taken until
        // ReleaseAggroSlot.
        enemy->SetState(EnemyEngageController::kAttack);
        p->aggro.push_back(m_enemies[i]);
    }
}

void LevelManager::ReleaseAggroSlot(int32_t player, const CompHandle<Transform>& enemy)
{
    if (Player* p = FindPlayer(player))
        std::erase(p->aggro, enemy);
}

int32_t LevelManager::JoinPlayer(const Transform* player)
{
    if (!player)
        return 0;
    const CompHandle<Transform> handle = CompHandle(player);
    // Starting from 0, the first player in an empty list gets number 1; with 1 and 3 listed a
    // newcomer gets 4, so gaps are not filled and 0 stays free for the null case.
    int32_t highest = 0;
    for (const Player& p : m_players) {
        if (p.transform == handle)
            return p.number;
        highest = std::max(highest, p.number);
    }
    m_players.push_back({handle, highest + 1, {}});
    m_players.back().aggro.reserve(m_enemies.capacity());
    m_playerTransforms.push_back(handle);
    return highest + 1;
}

// The reference is to the live list: SpawnEnemy and JoinEnemy may reallocate it, so do not call
// them while iterating.
const std::vector<CompHandle<Transform>>& LevelManager::Enemies()
{
    PruneEnemies();
    return m_enemies;
}

void LevelManager::PruneEnemies()
{
    std::erase_if(m_enemies, [](const CompHandle<Transform>& enemy) { return !enemy.Get(); });
}

void LevelManager::JoinEnemy(const Transform* enemy)
{
    const CompHandle<Transform> handle = CompHandle(enemy);
    if (enemy && std::find(m_enemies.begin(), m_enemies.end(), handle) == m_enemies.end()) {
        m_enemies.push_back(handle);
        // Room for the frames that assign slots: each player's slots and the shuffled order can
        // hold every enemy.
        m_aggroOrder.reserve(m_enemies.capacity());
        for (Player& p : m_players)
            p.aggro.reserve(m_enemies.capacity());
    }
}
