#pragma once
// Copies the level's player tuning from the scene data into PlayerOptions in its creation hook.

#include "platform/core/Component.h"
#include "settings/PlayerOptions.h"

namespace game {

class PlayerOptionsLoader : public platform::Component {
public:
    void DeclareFields(platform::FieldVisitor& v) override;
    void OnCreate() override;

    // True once any PlayerOptionsLoader has filled the record in this process.
    static bool HasLoaded() { return _loadedOnce; }

private:
    static inline bool _loadedOnce = false;

    float _playerMovementSpeed = 0;
    float _playerRotationSpeed = 0;
    float _playerMovementSpeedWithAllBooks = 0;
    float _playerRotationSpeedWithAllBooks = 0;
};

}  // namespace game
