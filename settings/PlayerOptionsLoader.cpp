#include "settings/PlayerOptionsLoader.h"

#include "settings/LevelBand.h"

namespace game {

using platform::Heading;
using platform::Range;

void PlayerOptionsLoader::DeclareFields(platform::FieldVisitor& v) {
    v("_playerMovementSpeed", _playerMovementSpeed, Range{0.1, 2},
      Heading{"Player Movement Settings", "Default movement"});
    v("_playerRotationSpeed", _playerRotationSpeed, Range{0.1, 25});
    v("_playerMovementSpeedWithAllBooks", _playerMovementSpeedWithAllBooks, Range{0.1, 2},
      Heading{"Movement with all books"});
    v("_playerRotationSpeedWithAllBooks", _playerRotationSpeedWithAllBooks, Range{0.1, 25});
}

void PlayerOptionsLoader::OnCreate() {
    ApplyLevelBand(*this);
    PlayerOptions::PlayerMovementSpeed = _playerMovementSpeed;
    PlayerOptions::PlayerRotationSpeed = _playerRotationSpeed;
    PlayerOptions::PlayerMovementSpeedWithAllBooks = _playerMovementSpeedWithAllBooks;
    PlayerOptions::PlayerRotationSpeedWithAllBooks = _playerRotationSpeedWithAllBooks;
    _loadedOnce = true;
}

}  // namespace game
