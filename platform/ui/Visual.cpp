/*
 * Registers a drawn widget's tint and hit flag as fields, and settles which alpha an animation
 * changes.
 */
#include "platform/ui/Visual.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/WidgetGroup.h"
#include "platform/ui/WidgetRect.h"

namespace platform {

void Visual::DeclareFields(FieldVisitor& v) {
    v("colour", colour);
    v("raycastTarget", raycastTarget);
}

// With a group present the colour stays untouched, because WidgetGroup takes the same animated
// alpha itself and the two would multiply.
void Visual::OnAnimatedAlpha(float alpha) {
    if (!GetComponent<WidgetGroup>()) colour.a = alpha;
}

WidgetRect* Visual::GetWidgetRect() const { return GetComponent<WidgetRect>(); }

}  // namespace platform
