/*
 * Keeps a chosen level between 1 and the level reached, and turns the chooser buttons' actions
 * into changes of it. Each LevelChooserButton passes its configured action to Act, which moves the
 * choice, shows or hides the panel, or stores the choice and reloads the scene. The level reached
 * is read once in OnStart, so the range stays fixed until OnStart runs again.
 */
#include "screens/LevelChooser.h"

#include <algorithm>
#include <string>

#include "platform/core/Scene.h"
#include "settings/SavePrefs.h"

namespace game {

void LevelChooser::DeclareFields(platform::FieldVisitor& v) {
    v("_openButton", _openButton);
    v("_panel", _panel);
    v("_levelText", _levelText);
    v("_gameplaySubstrate", _gameplaySubstrate);
}

void LevelChooser::OnStart() {
    _reached = SavePrefs::LevelReached();
    // A seed number above the level reached starts at the top: 7 with 5 reached gives 5.
    // std::clamp needs an upper bound of at least 1 here.
    _chosen = std::clamp(SavePrefs::SeedNumber, 1, _reached);
    if (_panel) _panel->SetActive(false);
    // A test launch plays its own level, and with one level reached there is nothing to choose.
    if (_openButton) _openButton->SetActive(!SavePrefs::IsTestLaunch() && _reached > 1);
    if (_gameplaySubstrate) _gameplaySubstrate->OnActivatingGameplay.Subscribe(this, &LevelChooser::HideForPlay);
}

void LevelChooser::OnDestroy() {
    // Undoes the subscription of OnStart, so that the event does not call a destroyed chooser.
    if (_gameplaySubstrate) _gameplaySubstrate->OnActivatingGameplay.Unsubscribe(this, &LevelChooser::HideForPlay);
}

void LevelChooser::HideForPlay() {
    if (_panel) _panel->SetActive(false);
    if (_openButton) _openButton->SetActive(false);
}

void LevelChooser::ShowChosen() {
    if (_levelText) _levelText->text = "LEVEL " + std::to_string(_chosen) + " OF " + std::to_string(_reached);
}

void LevelChooser::Act(LevelChooserAction action) {
    switch (action) {
        case LevelChooserAction::Open:
            if (_panel) _panel->SetActive(true);
            ShowChosen();
            break;
        case LevelChooserAction::Previous:
            // The choice stops at either end and does not wrap: Previous on 1 stays on 1, and Next
            // on the level reached stays there.
            _chosen = std::max(1, _chosen - 1);
            ShowChosen();
            break;
        case LevelChooserAction::Next:
            _chosen = std::min(_reached, _chosen + 1);
            ShowChosen();
            break;
        // With 5 levels reached, choosing 3 passes 3 and choosing 5 passes 0, which is free to
        // mean no replay because the choice starts at 1.
        case LevelChooserAction::Play:
            // The level reached is played as usual; an earlier one as a replay.
            SavePrefs::ChooseReplay(_chosen < _reached ? _chosen : 0);
            GetScene().RequestReload();
            break;
        case LevelChooserAction::Close:
            if (_panel) _panel->SetActive(false);
            break;
    }
}

void LevelChooserButton::DeclareFields(platform::FieldVisitor& v) {
    Button::DeclareFields(v);
    v("_chooser", _chooser);
    v("_action", _action);
}

void LevelChooserButton::OnClicked() {
    if (_chooser) _chooser->Act(_action);
}

}  // namespace game
