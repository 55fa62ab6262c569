#pragma once
// Tuning record of the player, filled by PlayerOptionsLoader when a level scene is created.

namespace game {

struct PlayerOptions {
    static inline float PlayerMovementSpeed = 0;
    static inline float PlayerMovementSpeedWithAllBooks = 0;
    static inline float PlayerRotationSpeed = 0;
    static inline float PlayerRotationSpeedWithAllBooks = 0;
};

}  // namespace game
