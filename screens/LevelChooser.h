#pragma once
// The main menu's level button and its list: the button opens a panel that steps through the
// levels reached so far (1 ... the stored level); playing a chosen earlier level reloads the
// scene on it as a replay (SavePrefs::ChooseReplay), with the wallet as it is and the stored
// level unchanged; choosing the level reached returns to it. The button shows only in a normal
// launch once a level beyond the first was reached, and goes away when play starts.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "screens/ScreenButtons.h"

namespace game {

enum class LevelChooserAction { Open, Previous, Next, Play, Close };

}  // namespace game

template <>
struct platform::EnumNames<game::LevelChooserAction> {
    static constexpr const char* values[] = {"Open", "Previous", "Next", "Play", "Close"};
};

namespace game {

class LevelChooser : public platform::Component {
public:
    void DeclareFields(platform::FieldVisitor& v) override;
    void OnStart() override;
    void OnDestroy() override;

    // A press on one of the chooser's buttons.
    void Act(LevelChooserAction action);
    // The level shown in the panel.
    int Chosen() const { return _chosen; }

private:
    void ShowChosen();
    void HideForPlay();

    platform::Ref<platform::SceneObject> _openButton;  // the level button
    platform::Ref<platform::SceneObject> _panel;       // the list, inactive until opened
    platform::Ref<platform::Text> _levelText;          // "LEVEL k OF n"
    platform::Ref<SubstrateToActivateGameplay> _gameplaySubstrate;
    int _chosen = 1;
    int _reached = 1;
};

// One button of the chooser, an engine button (platform::Button): a click (press and release
// on its widget) does its action.
class LevelChooserButton : public platform::Button {
public:
    void DeclareFields(platform::FieldVisitor& v) override;

protected:
    void OnClicked() override;

private:
    platform::Ref<LevelChooser> _chooser;
    LevelChooserAction _action = LevelChooserAction::Open;
};

}  // namespace game
