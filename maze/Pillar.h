#pragma once
// A decorative pillar whose height (local y scale) is drawn between its bounds at level start.

#include "platform/core/Component.h"

namespace game {

class Pillar : public platform::Component {
public:
    // Heights are local y scales, bounded like every scale of the scene.
    static constexpr platform::Range kHeightRange{0.0, platform::kMaxScale};

    void DeclareFields(platform::FieldVisitor& v) override {
        v("_maxHeight", _maxHeight, kHeightRange);
        v("_minHeight", _minHeight, kHeightRange);
    }

    float MaxHeight() const { return _maxHeight; }
    float MinHeight() const { return _minHeight; }

private:
    float _maxHeight = 0;
    float _minHeight = 0;
};

}  // namespace game
