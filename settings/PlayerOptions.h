#pragma once
// Tuning record of the player, filled by PlayerOptionsLoader when a level scene is created and
// held by the scene (scene.Service<PlayerOptions>()), kept across a reload.

namespace game {

struct PlayerOptions {
    float PlayerMovementSpeed = 0;
    float PlayerMovementSpeedWithAllBooks = 0;
    float PlayerRotationSpeed = 0;
    float PlayerRotationSpeedWithAllBooks = 0;
};

}  // namespace game
