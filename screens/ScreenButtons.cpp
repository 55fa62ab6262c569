#include "screens/ScreenButtons.h"

#include "platform/core/Scene.h"

namespace game {

void PauseMenuButton::OnPointerClick(const platform::PointerEventData&) {
    if (OnActivatingPause.HasSubscribers()) OnActivatingPause.Raise();
}

void ResumeButton::OnPointerClick(const platform::PointerEventData&) {
    if (OnDeactivatingPause.HasSubscribers()) OnDeactivatingPause.Raise();
}

void MainMenuButton::OnPointerClick(const platform::PointerEventData&) {
    if (OnActivatingMainMenu.HasSubscribers()) OnActivatingMainMenu.Raise();
}

void SubstrateToActivateGameplay::OnPointerDown(const platform::PointerEventData&) {
    if (OnActivatingGameplay.HasSubscribers()) OnActivatingGameplay.Raise();
}

void ExitButton::OnPointerClick(const platform::PointerEventData&) {
    GetScene().RequestQuit();
}

}  // namespace game
