#pragma once
// The settings screen, opened from the main menu's settings button and the pause menu: the
// sound-effects and music volumes in steps of 10, vibration on or off, the sun's shadows on or
// off, and a reset of the progress that asks first. Every change is stored and applied at once
// (PlayerSettings; DisplaySettings, which the renderer reads each frame); a confirmed reset
// stores level 1 with an empty wallet and loads the level afresh (from the pause menu once the
// menu has closed and play resumed, as its main-menu button does).
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace game {

class PauseMenu;
class UIMoveHandler;

class SettingsMenu : public platform::Component {
public:
    static constexpr int kVolumeStep = 10;

    void DeclareFields(platform::FieldVisitor& v) override;
    void OnStart() override;
    void OnDestroy() override;
    // Shows the main menu's settings button only on the main menu, while the screen is closed.
    void OnFrame() override;

    bool IsOpen() const;
    void Open();
    void Close();

private:
    void SfxDown() { StepSfx(-kVolumeStep); }
    void SfxUp() { StepSfx(kVolumeStep); }
    void MusicDown() { StepMusic(-kVolumeStep); }
    void MusicUp() { StepMusic(kVolumeStep); }
    void StepSfx(int by);
    void StepMusic(int by);
    void ToggleVibration();
    void ToggleShadows();
    void AskReset();
    void CancelReset();
    void ConfirmReset();
    // Loads the level afresh; from the pause menu the menu closes and play resumes first, as
    // its main-menu button does.
    void ReloadLevel();
    platform::Routine WaitAndReload(float seconds);
    void Refresh();
    void Wire(bool subscribe);

    platform::Ref<platform::SceneObject> _screen;
    platform::Ref<platform::SceneObject> _mainMenuButtonObject;
    platform::Ref<UIMoveHandler> _flow;
    platform::Ref<PauseMenu> _pauseMenu;
    platform::RefList<platform::Button> _openButtons;
    platform::Ref<platform::Button> _backButton;
    platform::Ref<platform::Button> _sfxDownButton;
    platform::Ref<platform::Button> _sfxUpButton;
    platform::Ref<platform::Button> _musicDownButton;
    platform::Ref<platform::Button> _musicUpButton;
    platform::Ref<platform::Button> _vibrationButton;
    platform::Ref<platform::Button> _shadowsButton;
    platform::Ref<platform::Button> _resetButton;
    platform::Ref<platform::Button> _resetYesButton;
    platform::Ref<platform::Button> _resetNoButton;
    platform::Ref<platform::Text> _sfxValue;
    platform::Ref<platform::Text> _musicValue;
    platform::Ref<platform::Text> _vibrationValue;
    platform::Ref<platform::Text> _shadowsValue;
    platform::Ref<platform::SceneObject> _resetRow;
    platform::Ref<platform::SceneObject> _confirmRow;
};

}  // namespace game
