#include "platform/ui/Graphic.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/WidgetRect.h"

namespace platform {

void Graphic::DeclareFields(FieldVisitor& v) {
    v("colour", colour);
    v("raycastTarget", raycastTarget);
}

WidgetRect* Graphic::GetWidgetRect() const { return GetComponent<WidgetRect>(); }

}  // namespace platform
