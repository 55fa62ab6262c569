#pragma once
// A clickable widget: raises OnClick at each pointer click on it (a press and a release over
// it, see UiSystem) while interactable. It needs a raycast-target visual on its object or a
// child for the pointer to find it.
#include "platform/core/Event.h"
#include "platform/ui/PointerTaker.h"
#include "platform/core/Component.h"

namespace platform {

class Button : public Component, public PointerTaker {
public:
    bool interactable = true;
    // Raised once per click, subscribers in subscription order.
    Event<> OnClick;

    void DeclareFields(FieldVisitor& v) override;
    unsigned TakenPointerEvents() const override { return PointerClick; }
    void OnPointerClick(const PointerEventData& data) override;
};

}  // namespace platform
