/*
 * Declares the sprite field ahead of those inherited from Visual.
 */
#include "platform/ui/Image.h"

namespace platform {

void Image::DeclareFields(FieldVisitor& v) {
    v("sprite", sprite);
    Visual::DeclareFields(v);
}

}  // namespace platform
