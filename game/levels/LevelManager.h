#pragma once
// The arena level's set-up and its broker between players and enemies.
//
// At start it enables the arena's collision-layer pairs, finds the placing player "DM" and the
// start tile (the first direct child of "TileGroup" at local x = z = 0), makes the players (the
// keyboard player, number 1, when pad 0 is not connected; one per connected pad 1 to 3, numbered
// by its slot) from PlayerPrefab below the start tile with their bindings, the camera and the
// capture point, and puts a hidden full-screen fade and a title banner on screen. Escape fades to
// black over five seconds and ends the program three seconds after, unless the level has the pause
// menu (SaveFolder.h): there Escape pauses, and the menu's Quit Game asks before it ends the game.
//
// While the level runs it keeps the players and the enemies (only those alive: one that is gone
// leaves the list), and the attack slots each player hands out: players taunt the idle enemies near them, and each player lets at most a given
// number of the enemies waiting for it attack at once. A player ship or an enemy placed in the
// scene itself (not made here or through SpawnEnemy) joins through its engagement controller.
// Players are found by their number (the first entry with it).
#include <cstdint>
#include <vector>

#include "engine/gui/GUIMgr.h"
#include "game/Gameplay.h"

class EnemyEngageController;
class PlayerEngageController;

class LevelManager : public GameComponent<LevelManager, "LevelManager"> {
public:
    static constexpr float kFadeSpeed = 0.2f;  // alpha per second
    static constexpr float kQuitDelay = 3.0f;  // seconds at full black
    static constexpr int32_t kEscapeKey = 1;

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    std::vector<CompHandle<Transform>> GetPlayerTransforms() const;
    // The same list without a copy, for the callers that read it every frame.
    const std::vector<CompHandle<Transform>>& PlayerTransforms() const { return m_playerTransforms; }
    // A new enemy from the prefab, listed; the null handle (nothing listed) for -1 or a failure.
    ObjectHandle SpawnEnemy(int32_t prefab);
    // The two transforms' cached world positions closer than range (strictly).
    static bool IsWithinRange(const CompHandle<Transform>& a, const CompHandle<Transform>& b, float range);
    // Every listed idle enemy within the player's TauntRange starts chasing that player. Returns
    // the player's PlayerEngageController (null for an unknown number or a player without one).
    PlayerEngageController* TauntNearbyEnemies(int32_t player);
    // Enemies waiting for the player, in a shuffled order, attack while the player's attack list
    // holds fewer than maxCount.
    void AssignAggroSlots(int32_t player, int32_t maxCount);
    // Drops every entry of the enemy from the player's attack list.
    void ReleaseAggroSlot(int32_t player, const CompHandle<Transform>& enemy);

    // A player that joins by itself: its number (the one it is listed with already, else a new
    // entry's, one more than the highest); 0 for a null transform.
    int32_t JoinPlayer(const Transform* player);
    // An enemy that joins by itself, listed once.
    void JoinEnemy(const Transform* enemy);

    // The enemies alive now, in the order they were listed.
    const std::vector<CompHandle<Transform>>& Enemies();
    // The player's attack list; empty for an unknown number.
    const std::vector<CompHandle<Transform>>& AggroList(int32_t player) const;
    uint32_t PlayerCount() const { return m_playerCount; }
    int32_t PlayerNumber(std::size_t entry) const { return entry < m_players.size() ? m_players[entry].number : 0; }
    // The alpha of the fade and the banner.
    float FadeAlpha() const { return m_fadeAlpha; }
    float QuitTimer() const { return m_quitTimer; }

    int32_t m_dmPrefab = -1;
    int32_t m_playerPrefab = -1;
    int32_t m_cameraPrefab = -1;
    int32_t m_capturePtPrefab = -1;

private:
    struct Player {
        CompHandle<Transform> transform;
        int32_t number = 0;
        std::vector<CompHandle<Transform>> aggro;
    };
    Player* FindPlayer(int32_t number);
    const Player* FindPlayer(int32_t number) const;
    // A player from the prefab below the start tile, numbered and listed; null when none results.
    GameObject* MakePlayer(int32_t number, GameObject* startTile);
    void MakeScreenImages();
    // Drops the enemies that are gone.
    void PruneEnemies();

    GUIElementRef m_fade;
    GUIElementRef m_banner;
    float m_fadeAlpha = 0.0f;
    float m_fadeSpeed = 0.0f;
    float m_quitTimer = 0.0f;
    bool m_escapeQuits = true;
    CompHandle<Transform> m_placer;
    CompHandle<Transform> m_camera;
    CompHandle<Transform> m_capturePoint;
    std::vector<Player> m_players;
    std::vector<CompHandle<Transform>> m_playerTransforms;  // m_players' transforms, in order
    std::vector<CompHandle<Transform>> m_enemies;
    std::vector<std::size_t> m_aggroOrder;  // AssignAggroSlots' shuffled order of m_enemies
    uint32_t m_playerCount = 0;
};
