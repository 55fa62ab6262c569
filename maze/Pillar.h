#pragma once
// A decorative pillar whose height (local y scale) is drawn between its bounds at level start.

#include "platform/core/Component.h"

namespace game {

class Pillar : public platform::Component {
public:
    void DeclareFields(platform::FieldVisitor& v) override {
        v("_maxHeight", _maxHeight);
        v("_minHeight", _minHeight);
    }

    float MaxHeight() const { return _maxHeight; }
    float MinHeight() const { return _minHeight; }

private:
    float _maxHeight = 0;
    float _minHeight = 0;
};

}  // namespace game
