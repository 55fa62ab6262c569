/*
 * Gates routed clicks on interactable: a disabled button takes them but tells no one.
 */
#include "platform/ui/Button.h"

namespace platform {

void Button::DeclareFields(FieldVisitor& v) { v("interactable", interactable); }

void Button::OnPointerClick(const PointerEventData&) {
    if (!interactable) return;
    OnClick.Raise();
    OnClicked();
}

}  // namespace platform
