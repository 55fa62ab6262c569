#pragma once
// A widget picture: its sprite stretched over the rectangle (nine-sliced when the sprite has
// a border), multiplied by the colour; a plain colour rectangle without a sprite.
#include "platform/core/Fields.h"
#include "platform/ui/Visual.h"
#include "platform/ui/Sprite.h"

namespace platform {

class Image : public Visual {
public:
    AssetRef<Sprite> sprite;  // may be unset

    void DeclareFields(FieldVisitor& v) override;
};

}  // namespace platform
