#pragma once
// A clickable widget: at each pointer click on it (a press and a release over it, see
// UiSystem) while interactable it raises OnClick, then runs OnClicked. It needs a
// raycast-target visual on its object or a child for the pointer to find it. It takes its
// press whether or not it is interactable, so a touch on a button never reaches what lies
// behind it.
//
// A button type of the game derives from it and does its own work in OnClicked:
//
//   class ResumeButton : public platform::Button {
//   protected:
//       void OnClicked() override { OnDeactivatingPause.Raise(); }
//   };
//
// A derived type that declares fields of its own calls Button::DeclareFields first.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/PointerTaker.h"

namespace platform {

class Button : public Component, public PointerTaker {
public:
    bool interactable = true;
    // Raised once per click, subscribers in subscription order, before OnClicked.
    Event<> OnClick;

    void DeclareFields(FieldVisitor& v) override;
    unsigned TakenPointerEvents() const override { return PointerClick; }
    void OnPointerClick(const PointerEventData& data) final;

protected:
    // What a button type of its own does at each click it reacts to.
    virtual void OnClicked() {}
};

}  // namespace platform
