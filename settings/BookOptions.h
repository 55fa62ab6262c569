#pragma once
// Tuning record of the books, filled by BookOptionsLoader when a level scene is created and held
// by the scene (scene.Service<BookOptions>()), kept across a reload.

namespace game {

struct BookOptions {
    float BookIdleRotation = 0;
    float DeactivatingDuration = 0;  // seconds
    float RotateAcceleration = 0;
    float AnimationLengthMult = 0;
    float AnimationSpeed = 0;
};

}  // namespace game
