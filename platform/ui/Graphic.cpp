/*
 * Declares the shared graphic fields, and writes animated alpha into the colour unless
 * GetComponent finds a WidgetGroup, in which case colour stays as it was.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/WidgetGroup.h"
#include "platform/ui/WidgetRect.h"

namespace platform {

void Graphic::DeclareFields(FieldVisitor& v) {
    v("colour", colour);
    v("raycastTarget", raycastTarget);
}

void Graphic::OnAnimatedAlpha(float alpha) {
    if (!GetComponent<WidgetGroup>()) colour.a = alpha;
}

WidgetRect* Graphic::GetWidgetRect() const { return GetComponent<WidgetRect>(); }

}  // namespace platform
