#pragma once
// Which pointer handlers a component takes. The widget pointer routing (UiSystem) delivers an
// event only to components that implement PointerTaker and name the event's kind, so an
// object without takers lets the event pass on to its parent widget.
//
//   class PauseButton : public platform::Component, public platform::PointerTaker {
//       unsigned TakenPointerEvents() const override { return platform::PointerClick; }
//       void OnPointerClick(const platform::PointerEventData&) override { ... }
//   };
namespace platform {

enum PointerEventKind : unsigned {
    PointerDown = 1u << 0,
    PointerUp = 1u << 1,
    PointerClick = 1u << 2,
    PointerDrag = 1u << 3,
    PointerEndDrag = 1u << 4,
};

class PointerTaker {
public:
    virtual ~PointerTaker() = default;
    // A set of PointerEventKind bits; read at every event, so it may change at run time.
    virtual unsigned TakenPointerEvents() const = 0;
    // Whether a press this taker receives is its alone (Pointer::Claimed). A full-screen touch
    // area whose press also steers says false.
    virtual bool ClaimsPress() const { return true; }
};

}  // namespace platform
