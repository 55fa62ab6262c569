#pragma once
// Tuning record of the books, filled by BookOptionsLoader when a level scene is created.

namespace game {

struct BookOptions {
    static inline float BookIdleRotation = 0;
    static inline float DeactivatingDuration = 0;
    static inline float RotateAcceleration = 0;
    static inline float AnimationLengthMult = 0;
    static inline float AnimationSpeed = 0;
};

}  // namespace game
