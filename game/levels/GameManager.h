#pragma once
// The game manager: a gameplay component in each of the game's scenes whose one task is to enable,
// when it starts, the collision layer pairs the game uses (every level start leaves only the pair
// (0, 0) enabled). It publishes only the base properties "Active" and "Pausable".
#include <cstdint>

#include "game/Gameplay.h"

class GameManager : public GameComponent<GameManager, "GameManager"> {
public:
    struct LayerPair {
        int32_t a, b;
    };
    // The game's layer pairs, in the order they are enabled.
    static constexpr LayerPair kLayerPairs[] = {
        {0, 0},  {1, 4},   {3, 2},   {5, 5},   {1, 3},   {3, 3},  {3, 9},   {1, 6},  {3, 6},
        {2, 6},  {4, 6},   {4, 7},   {1, 8},   {3, 8},   {8, 8},  {14, 11}, {14, 2}, {10, 2},
        {10, 4}, {10, 11}, {3, 11},  {12, 3},  {12, 1},  {13, 12}, {15, 2},
    };

    void Start() override;
};
