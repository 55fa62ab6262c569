/*
 * Ties each speed of the player's record to a scene-data key and an allowed range. The all-books
 * pair repeats the default pair's ranges, and nothing here compares one pair with the other.
 */
#include "settings/PlayerOptionsLoader.h"

namespace game {

using platform::Heading;
using platform::Range;

void DeclareOptionFields(platform::FieldVisitor& v, PlayerOptions& o) {
    v("_playerMovementSpeed", o.PlayerMovementSpeed, Range{0.1, 2},
      Heading{"Player Movement Settings", "Default movement"});
    v("_playerRotationSpeed", o.PlayerRotationSpeed, Range{0.1, 25});
    v("_playerMovementSpeedWithAllBooks", o.PlayerMovementSpeedWithAllBooks, Range{0.1, 2},
      Heading{"Movement with all books"});
    v("_playerRotationSpeedWithAllBooks", o.PlayerRotationSpeedWithAllBooks, Range{0.1, 25});
}

}  // namespace game
