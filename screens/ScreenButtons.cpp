/*
 * Play starts on the press itself; quitting waits for a full click.
 */
#include "screens/ScreenButtons.h"

#include "platform/core/Scene.h"

namespace game {

void SubstrateToActivateGameplay::OnPointerDown(const platform::PointerEventData&) {
    OnActivatingGameplay.Raise();
}

void ExitButton::OnClicked() { GetScene().RequestQuit(); }

}  // namespace game
