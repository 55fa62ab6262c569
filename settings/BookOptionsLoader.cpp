#include "settings/BookOptionsLoader.h"

#include "settings/LevelBand.h"

namespace game {

using platform::Heading;
using platform::Range;

void BookOptionsLoader::DeclareFields(platform::FieldVisitor& v) {
    v("_bookIdleRotation", _bookIdleRotation, Range{0, 5}, Heading{"Book idle settings"});
    v("_deactivatingDuration", _deactivatingDuration, Range{0.2, 10},
      Heading{"Book deactivating settings"});
    v("_rotateAcceleration", _rotateAcceleration, Range{0.01, 5});
    v("_animationSpeed", _animationSpeed, Range{0.1, 5});
    v("_animLengthMult", _animLengthMult, Range{0.1, 5});
}

void BookOptionsLoader::OnCreate() {
    ApplyLevelBand(*this);
    BookOptions::BookIdleRotation = _bookIdleRotation;
    BookOptions::DeactivatingDuration = _deactivatingDuration;
    BookOptions::RotateAcceleration = _rotateAcceleration;
    BookOptions::AnimationSpeed = _animationSpeed;
    BookOptions::AnimationLengthMult = _animLengthMult;
    _loadedOnce = true;
}

}  // namespace game
