/*
 * Works out how far the enclosing groups fade a visual, by walking the transforms from the
 * visual's own object upwards.
 */
#include "platform/ui/WidgetGroup.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Visual.h"

namespace platform {

void WidgetGroup::DeclareFields(FieldVisitor& v) { v("alpha", alpha, Range{0.0, 1.0}); }

float GroupAlpha(const Visual& visual) {
    float product = 1.0f;
    for (const Transform* t = &visual.GetTransform(); t; t = t->Parent()) {
        const SceneObject& o = t->Object();
        // Nested groups multiply, so 0.5 inside 0.8 gives 0.4; clamping each factor keeps an
        // out-of-range alpha from brightening the result.
        for (const auto& c : o.Components())
            if (const auto* group = dynamic_cast<const WidgetGroup*>(c.get()); group && group->Enabled())
                product *= std::clamp(group->alpha, 0.0f, 1.0f);
        // Tested after the object's groups, so a group on the canvas object itself still counts.
        if (o.GetComponent<Canvas>()) break;
    }
    return product;
}

}  // namespace platform
