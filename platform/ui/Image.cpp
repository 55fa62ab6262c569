#include "platform/ui/Image.h"

namespace platform {

void Image::DeclareFields(FieldVisitor& v) {
    v("sprite", sprite);
    Graphic::DeclareFields(v);
}

}  // namespace platform
