/*
 * Turns button events, the back key and the end menus' events into screen changes: handlers slide
 * the pause button and book bar, open or close the pause menu and record the screen through
 * SetScreen. Each sliding widget has two routine handles, one per direction, and Slide keeps at
 * most one of them set. OnStart must read the resting positions before it moves the widgets out,
 * because later slides return to them. Victory and defeat do not change the screen name, which
 * stays "play".
 */
#include "screens/UIMoveHandler.h"

#include "platform/core/EventLog.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/BackKey.h"
#include "platform/ui/WidgetRect.h"
#include "screens/DefeatMenu.h"
#include "screens/LoadLevelButton.h"
#include "screens/PauseMenu.h"
#include "screens/ScreenButtons.h"
#include "screens/VictoryMenu.h"

namespace game {

void UIMoveHandler::DeclareFields(platform::FieldVisitor& v) {
    v("_pauseMenu", _pauseMenu);
    v("_pauseButton", _pauseButton);
    v("_resumeButton", _resumeButton);
    v("_mainMenuButton", _mainMenuButton);
    v("_gameplaySubstrate", _gameplaySubstrate);
    v("_defeatMenu", _defeatMenu);
    v("_victoryMenu", _victoryMenu);
    v("_loadLevelButtons", _loadLevelButtons);
    v("_booksUI", _booksUI);
}

void UIMoveHandler::OnStart() {
    if (_pauseButton) _pauseButton->OnActivatingPause.Subscribe(this, &UIMoveHandler::ShowPauseMenu);
    if (_resumeButton) _resumeButton->OnDeactivatingPause.Subscribe(this, &UIMoveHandler::HidePauseMenu);
    if (_mainMenuButton) _mainMenuButton->OnActivatingMainMenu.Subscribe(this, &UIMoveHandler::TurnToMainMenu);
    if (_gameplaySubstrate) {
        _gameplaySubstrate->OnActivatingGameplay.Subscribe(this, &UIMoveHandler::TurnToGameplay);
    }
    if (_victoryMenu) _victoryMenu->OnVictory.Subscribe(this, &UIMoveHandler::HidePauseButton);
    if (_defeatMenu) _defeatMenu->OnDefeat.Subscribe(this, &UIMoveHandler::HidePauseButton);
    for (auto& button : _loadLevelButtons) {
        if (button) button->OnLoadLevel.Subscribe(this, &UIMoveHandler::HideBookUI);
    }

    if (_pauseButton) _pauseButtonRT = _pauseButton->GetComponent<platform::WidgetRect>();
    if (_pauseButtonRT) {
        _defaultPauseButtonPosition = _pauseButtonRT->anchoredPosition;
        // Only x is replaced: a button resting at (40, -20) hides at (-60, -20). The book bar
        // below keeps its x and changes y instead.
        _positionToSlidePauseButton = {kPauseButtonHiddenX, _defaultPauseButtonPosition.y};
    }
    if (platform::WidgetRect* books = _booksUI.Get()) {
        _defaultBooksPosition = books->anchoredPosition;
        _positionToSlideBooks = {_defaultBooksPosition.x, kBooksHiddenY};
        // Placed directly, without a slide, so the bar is already out when the level appears.
        books->anchoredPosition = _positionToSlideBooks;
    }
    if (_pauseButtonRT) _pauseButtonRT->anchoredPosition = _positionToSlidePauseButton;
    SetScreen("main");
}

// Mirrors OnStart; a subscription added there needs its removal here, or the event would keep a
// handler on a destroyed object.
void UIMoveHandler::OnDestroy() {
    // The buttons may outlive this conductor by a moment within the same teardown.
    if (_pauseButton) _pauseButton->OnActivatingPause.Unsubscribe(this, &UIMoveHandler::ShowPauseMenu);
    if (_resumeButton) _resumeButton->OnDeactivatingPause.Unsubscribe(this, &UIMoveHandler::HidePauseMenu);
    if (_mainMenuButton) _mainMenuButton->OnActivatingMainMenu.Unsubscribe(this, &UIMoveHandler::TurnToMainMenu);
    if (_gameplaySubstrate) {
        _gameplaySubstrate->OnActivatingGameplay.Unsubscribe(this, &UIMoveHandler::TurnToGameplay);
    }
    if (_victoryMenu) _victoryMenu->OnVictory.Unsubscribe(this, &UIMoveHandler::HidePauseButton);
    if (_defeatMenu) _defeatMenu->OnDefeat.Unsubscribe(this, &UIMoveHandler::HidePauseButton);
    for (auto& button : _loadLevelButtons) {
        if (button) button->OnLoadLevel.Unsubscribe(this, &UIMoveHandler::HideBookUI);
    }
}

// HidePauseButton clears _showingPauseButton through Slide. That handle is what tells running play
// from an end screen, since _screen reads "play" in both.
void UIMoveHandler::PauseForBackground() {
    // After an end screen the pause button is out and the screen is no longer play's.
    if (_screen == "play" && _showingPauseButton) ShowPauseMenu();
}

void UIMoveHandler::OnFrame() {
    const platform::BackKey* back = GetScene().FindService<platform::BackKey>();
    if (!back || !back->WentDown()) return;
    if (_screen == "paused") {
        HidePauseMenu();
    } else {
        PauseForBackground();
    }
}

void UIMoveHandler::SetScreen(const char* name) {
    // _screen already starts as "main", so the flag lets the first call from OnStart through to
    // the log; after that, repeats of the same name are dropped.
    if (_screenLogged && _screen == name) return;
    _screenLogged = true;
    _screen = name;
    platform::LogEvent(GetScene(), "screen", {{"name", name}});
}

void UIMoveHandler::TurnToGameplay() {
    // Every press on the substrate arrives here; only the first of an attempt (or the first
    // after an end screen) changes the screen.
    if (_screen == "main") SetScreen("play");
    // Safe to repeat on each press: Slide returns at once if showing was the last request. After a
    // load-level click has hidden the book bar, the next press brings it back.
    ShowPauseButton();
    ShowBookUI();
}

void UIMoveHandler::ShowPauseMenu() {
    // While paused, a press on the substrate would otherwise reach TurnToGameplay and slide the
    // pause button back in. HidePauseMenu switches it on again.
    if (_gameplaySubstrate) _gameplaySubstrate->Object().SetActive(false);
    HidePauseButton();
    if (_pauseMenu) _pauseMenu->CallPauseMenu();
    SetScreen("paused");
}

void UIMoveHandler::HidePauseMenu() {
    if (_gameplaySubstrate) _gameplaySubstrate->Object().SetActive(true);
    ShowPauseButton();
    if (_pauseMenu) _pauseMenu->DisablePauseMenu();
    SetScreen("play");
}

void UIMoveHandler::TurnToMainMenu() {
    HidePauseButton();
    HideBookUI();
    if (_pauseMenu) _pauseMenu->DisablePauseMenu();
    // The name changes before the delayed reload, so for that half second the back key does
    // nothing. The substrate is not switched on here, unlike in HidePauseMenu.
    SetScreen("main");
    StartRoutine(WaitAndReloadLevel(kReloadDelaySeconds));
}

platform::Routine UIMoveHandler::WaitAndReloadLevel(float duration) {
    co_await platform::WaitSeconds{duration};
    platform::Scene& scene = GetScene();
    if (!scene.ReloadRequested()) platform::LogEvent(scene, "reload");
    scene.RequestReload();
}

void UIMoveHandler::ShowPauseButton() {
    Slide(_pauseButtonRT, _showingPauseButton, _hidingPauseButton, _defaultPauseButtonPosition,
          kShowPauseButtonSpeed);
}

void UIMoveHandler::HidePauseButton() {
    Slide(_pauseButtonRT, _hidingPauseButton, _showingPauseButton, _positionToSlidePauseButton,
          kHidePauseButtonSpeed);
}

void UIMoveHandler::ShowBookUI() {
    Slide(_booksUI.Get(), _showingBookUI, _hidingBookUI, _defaultBooksPosition, kShowBooksSpeed);
}

void UIMoveHandler::HideBookUI() {
    Slide(_booksUI.Get(), _hidingBookUI, _showingBookUI, _positionToSlideBooks, kHideBooksSpeed);
}

// `own` is the handle of the requested direction and `opposite` that of the other. The opposite
// routine is stopped first, or both would write the same position; its handle is emptied so that a
// later request that way is accepted. The new slide starts from the current position, so a
// reversal halfway does not jump.
void UIMoveHandler::Slide(platform::WidgetRect* widget, platform::RoutineHandle& own,
                          platform::RoutineHandle& opposite, platform::Vec2 target, float speed) {
    if (own) return;
    if (opposite) {
        StopRoutine(opposite);
        opposite = {};
    }
    if (!widget) return;
    own = StartRoutine(SlideToPosition(widget, widget->anchoredPosition, target, speed));
}

platform::Routine UIMoveHandler::SlideToPosition(platform::WidgetRect* UIObject, platform::Vec2 from,
                                                 platform::Vec2 to, float speed) {
    // The widget lives in this level's scene as long as this conductor does: the routine ends
    // with the scene.
    platform::Ref<platform::WidgetRect> widget(UIObject);
    float step = 0.0f;
    for (;;) {
        if (!widget) co_return;
        widget->anchoredPosition = from + (to - from) * step;
        // At speed 4 and a time step of 0.02 s, step grows by 0.08: positions are written at 0,
        // 0.08 and so on up to 0.96, then step reaches 1.04 and the routine ends. Testing after
        // the increment means the target is never overshot.
        step += speed * Time().DeltaTime();
        co_await platform::NextPhysicsStep{};
        if (step >= 1.0f) co_return;
    }
}

}  // namespace game
