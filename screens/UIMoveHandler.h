#pragma once
// The conductor of a level's screens. It starts in the main menu with the pause button and the
// book bar slid out of view; the first press on the gameplay substrate slides them in (play);
// the pause button opens the pause menu, its resume button closes it, its main-menu button
// slides everything out and reloads the level 0.5 s later; a victory or a defeat slides the
// pause button out, and a load-level click slides the book bar out.
//
// Each slide moves an anchored position from where the widget is towards its target by
// speed x time step per physics step, ending short of the target by less than one step. A
// request in the direction last requested does nothing; a request in the other direction
// stops the running opposite slide first.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

#include "platform/ui/WidgetRect.h"
#include "screens/DefeatMenu.h"
#include "screens/LoadLevelButton.h"
#include "screens/PauseMenu.h"
#include "screens/ScreenButtons.h"
#include "screens/VictoryMenu.h"

namespace game {

class UIMoveHandler : public platform::Component {
public:
    // Slid-out places: only x changes for the pause button, only y for the book bar (canvas
    // units).
    static constexpr float kPauseButtonHiddenX = -60.0f;
    static constexpr float kBooksHiddenY = 30.0f;
    static constexpr float kShowPauseButtonSpeed = 4.0f;  // per second: a slide of ~0.25 s
    static constexpr float kHidePauseButtonSpeed = 8.0f;
    static constexpr float kShowBooksSpeed = 4.5f;
    static constexpr float kHideBooksSpeed = 4.0f;
    static constexpr float kReloadDelaySeconds = 0.5f;

    void DeclareFields(platform::FieldVisitor& v) override;
    void OnStart() override;
    void OnDestroy() override;
    // The back key (Escape, a phone's Back key) pauses play and, from the pause menu, resumes
    // it, as the pause and resume buttons do; on the main menu and the end screens it does
    // nothing.
    void OnFrame() override;

    // The window went to the background: during play the pause menu opens, as the pause
    // button would open it; in any other screen nothing changes.
    void PauseForBackground();

    // "main", "play" or "paused": the screen this conductor last turned to (the end screens
    // are their menus' own).
    const std::string& ScreenName() const { return _screen; }
    platform::WidgetRect* PauseButtonRect() const { return _pauseButtonRT; }
    platform::WidgetRect* BooksRect() const { return _booksUI.Get(); }

private:
    void ShowPauseMenu();
    void HidePauseMenu();
    void TurnToMainMenu();
    void TurnToGameplay();
    void ShowPauseButton();
    void HidePauseButton();
    void ShowBookUI();
    void HideBookUI();
    void SetScreen(const char* name);

    platform::Routine WaitAndReloadLevel(float duration);
    platform::Routine SlideToPosition(platform::WidgetRect* UIObject, platform::Vec2 from, platform::Vec2 to,
                                      float speed);
    // One slide request of the family described above.
    void Slide(platform::WidgetRect* widget, platform::RoutineHandle& own, platform::RoutineHandle& opposite,
               platform::Vec2 target, float speed);

    platform::Ref<PauseMenu> _pauseMenu;
    platform::Ref<PauseMenuButton> _pauseButton;
    platform::Ref<ResumeButton> _resumeButton;
    platform::Ref<MainMenuButton> _mainMenuButton;
    platform::Ref<SubstrateToActivateGameplay> _gameplaySubstrate;
    platform::Ref<DefeatMenu> _defeatMenu;
    platform::Ref<VictoryMenu> _victoryMenu;
    platform::RefList<LoadLevelButton> _loadLevelButtons;
    platform::Ref<platform::WidgetRect> _booksUI;

    platform::WidgetRect* _pauseButtonRT = nullptr;
    platform::Vec2 _defaultPauseButtonPosition{0.0f};
    platform::Vec2 _positionToSlidePauseButton{0.0f};
    platform::Vec2 _defaultBooksPosition{0.0f};
    platform::Vec2 _positionToSlideBooks{0.0f};
    platform::RoutineHandle _hidingPauseButton;
    platform::RoutineHandle _showingPauseButton;
    platform::RoutineHandle _hidingBookUI;
    platform::RoutineHandle _showingBookUI;
    std::string _screen = "main";
    bool _screenLogged = false;
};

}  // namespace game
