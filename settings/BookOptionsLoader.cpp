/*
 * Ties each float of the books' record to a scene-data key and an allowed range; OptionsLoader
 * runs this function on the record it later hands to the scene.
 */
#include "settings/BookOptionsLoader.h"

namespace game {

using platform::Heading;
using platform::Range;

void DeclareOptionFields(platform::FieldVisitor& v, BookOptions& o) {
    v("_bookIdleRotation", o.BookIdleRotation, Range{0, 5}, Heading{"Book idle settings"});
    v("_deactivatingDuration", o.DeactivatingDuration, Range{0.2, 10},
      Heading{"Book deactivating settings"});
    v("_rotateAcceleration", o.RotateAcceleration, Range{0.01, 5});
    v("_animationSpeed", o.AnimationSpeed, Range{0.1, 5});
    v("_animLengthMult", o.AnimationLengthMult, Range{0.1, 5});
}

}  // namespace game
