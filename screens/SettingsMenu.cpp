/*
 * Connects the settings buttons to handlers that change PlayerSettings or DisplaySettings and then
 * call Refresh, which writes the labels from the values those classes now hold; no copy of a
 * setting is kept here. The reset takes two clicks: AskReset swaps in the confirm row, and only
 * ConfirmReset erases progress, closes the screen and reloads. Scene references are tested before
 * use, so a scene that leaves one unset loses only that part.
 */
#include "screens/SettingsMenu.h"

#include "platform/core/EventLog.h"
#include "platform/core/Fields.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "screens/PauseMenu.h"
#include "screens/UIMoveHandler.h"
#include "settings/DisplaySettings.h"
#include "settings/PlayerSettings.h"
#include "settings/SavePrefs.h"

namespace game {

void SettingsMenu::DeclareFields(platform::FieldVisitor& v) {
    v("_screen", _screen);
    v("_mainMenuButtonObject", _mainMenuButtonObject);
    v("_flow", _flow);
    v("_pauseMenu", _pauseMenu);
    v("_openButtons", _openButtons);
    v("_backButton", _backButton);
    v("_sfxDownButton", _sfxDownButton);
    v("_sfxUpButton", _sfxUpButton);
    v("_musicDownButton", _musicDownButton);
    v("_musicUpButton", _musicUpButton);
    v("_vibrationButton", _vibrationButton);
    v("_shadowsButton", _shadowsButton);
    v("_resetButton", _resetButton);
    v("_resetYesButton", _resetYesButton);
    v("_resetNoButton", _resetNoButton);
    v("_sfxValue", _sfxValue);
    v("_musicValue", _musicValue);
    v("_vibrationValue", _vibrationValue);
    v("_shadowsValue", _shadowsValue);
    v("_resetRow", _resetRow);
    v("_confirmRow", _confirmRow);
}

void SettingsMenu::Wire(bool subscribe) {
    // Both directions run through the same list below, so each subscription made in OnStart has
    // its matching removal in OnDestroy. A button the scene leaves unset is skipped.
    auto wire = [&](platform::Ref<platform::Button>& button, void (SettingsMenu::*method)()) {
        if (!button) return;
        if (subscribe) {
            button->OnClick.Subscribe(this, method);
        } else {
            button->OnClick.Unsubscribe(this, method);
        }
    };
    for (std::size_t i = 0; i < _openButtons.size(); ++i) wire(_openButtons[i], &SettingsMenu::Open);
    wire(_backButton, &SettingsMenu::Close);
    wire(_sfxDownButton, &SettingsMenu::SfxDown);
    wire(_sfxUpButton, &SettingsMenu::SfxUp);
    wire(_musicDownButton, &SettingsMenu::MusicDown);
    wire(_musicUpButton, &SettingsMenu::MusicUp);
    wire(_vibrationButton, &SettingsMenu::ToggleVibration);
    wire(_shadowsButton, &SettingsMenu::ToggleShadows);
    wire(_resetButton, &SettingsMenu::AskReset);
    wire(_resetYesButton, &SettingsMenu::ConfirmReset);
    wire(_resetNoButton, &SettingsMenu::CancelReset);
}

void SettingsMenu::OnStart() {
    Wire(true);
    Refresh();
}

void SettingsMenu::OnDestroy() { Wire(false); }

void SettingsMenu::OnFrame() {
    if (!_mainMenuButtonObject) return;
    // With _flow unset this is false and the button stays hidden.
    const bool show = _flow && _flow->ScreenName() == "main" && !IsOpen();
    if (_mainMenuButtonObject->ActiveSelf() != show) _mainMenuButtonObject->SetActive(show);
}

bool SettingsMenu::IsOpen() const { return _screen && _screen->ActiveSelf(); }

void SettingsMenu::Open() {
    // A repeated open is ignored, so it neither logs a second event nor drops a reset question
    // already on screen.
    if (!_screen || IsOpen()) return;
    _screen->SetActive(true);
    // Close leaves the rows as they were, so a question left unanswered last time is put away
    // here.
    CancelReset();
    Refresh();
    platform::LogEvent(GetScene(), "settingsOpened");
}

void SettingsMenu::Close() {
    if (!IsOpen()) return;
    _screen->SetActive(false);
    platform::LogEvent(GetScene(), "settingsClosed");
}

void SettingsMenu::StepSfx(int by) {
    // No limit is applied here: from 50, a step of -10 asks for 40, and the setter decides what is
    // kept. Refresh reads the value back, so the label shows the outcome and not the request.
    PlayerSettings::SetSfxVolume(GetScene(), PlayerSettings::SfxVolume() + by);
    Refresh();
}

void SettingsMenu::StepMusic(int by) {
    PlayerSettings::SetMusicVolume(GetScene(), PlayerSettings::MusicVolume() + by);
    Refresh();
}

void SettingsMenu::ToggleVibration() {
    PlayerSettings::SetVibration(GetScene(), !PlayerSettings::Vibration());
    Refresh();
}

void SettingsMenu::ToggleShadows() {
    DisplaySettings::SetShadows(!DisplaySettings::Shadows());
    Refresh();
}

void SettingsMenu::AskReset() {
    // Only the rows change; the progress is untouched until ConfirmReset runs.
    if (_resetRow) _resetRow->SetActive(false);
    if (_confirmRow) _confirmRow->SetActive(true);
}

void SettingsMenu::CancelReset() {
    if (_confirmRow) _confirmRow->SetActive(false);
    if (_resetRow) _resetRow->SetActive(true);
}

void SettingsMenu::ConfirmReset() {
    SavePrefs::ResetProgress();
    platform::LogEvent(GetScene(), "progressReset");
    Close();
    // The level number and wallet on screen belong to the old progress.
    if (GetScene().IsPaused() && _pauseMenu) {
        // Uses the same 0.5 s delay as UIMoveHandler's main-menu path, giving the pause menu time
        // to close before the scene goes. When the scene is not paused, or no pause menu is set,
        // there is nothing to wait for and the reload is requested directly.
        _pauseMenu->DisablePauseMenu();
        StartRoutine(WaitAndReload(UIMoveHandler::kReloadDelaySeconds));
    } else {
        ReloadLevel();
    }
}

platform::Routine SettingsMenu::WaitAndReload(float seconds) {
    co_await platform::WaitSeconds{seconds};
    ReloadLevel();
}

void SettingsMenu::ReloadLevel() {
    platform::Scene& scene = GetScene();
    // UIMoveHandler can request a reload too; the test keeps "reload" to one log entry however
    // many requests arrive.
    if (!scene.ReloadRequested()) platform::LogEvent(scene, "reload");
    scene.RequestReload();
}

void SettingsMenu::Refresh() {
    if (_sfxValue) _sfxValue->text = std::to_string(PlayerSettings::SfxVolume());
    if (_musicValue) _musicValue->text = std::to_string(PlayerSettings::MusicVolume());
    if (_vibrationValue) _vibrationValue->text = PlayerSettings::Vibration() ? "ON" : "OFF";
    if (_shadowsValue) _shadowsValue->text = DisplaySettings::Shadows() ? "ON" : "OFF";
}

}  // namespace game
