#pragma once
// Copies the level's book tuning from the scene data into BookOptions in its creation hook.

#include "platform/core/Component.h"
#include "settings/BookOptions.h"

namespace game {

class BookOptionsLoader : public platform::Component {
public:
    void DeclareFields(platform::FieldVisitor& v) override;
    void OnCreate() override;

    // True once any BookOptionsLoader has filled the record in this process.
    static bool HasLoaded() { return _loadedOnce; }

private:
    static inline bool _loadedOnce = false;

    float _bookIdleRotation = 0;
    float _deactivatingDuration = 0;
    float _rotateAcceleration = 0;
    float _animationSpeed = 0;
    float _animLengthMult = 0;
};

}  // namespace game
