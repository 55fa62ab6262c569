/*
 * Writes the "ui" section of the level report by looking up the screen components in the scene and
 * reading their public state, without changing them. WriteUi needs a UIMoveHandler and gives up
 * without one; the other components are optional, and a missing one gives null, false or 0. The
 * two small helpers do this for positions and label texts, so the keys are present either way.
 */
#include "screens/ScreensReport.h"

#include <string>

#include "books/UIBooksHandler.h"
#include "platform/core/Scene.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetRect.h"
#include "screens/DefeatMenu.h"
#include "screens/LevelNumber.h"
#include "screens/ProgressNotice.h"
#include "screens/TutorialUI.h"
#include "screens/UIMoveHandler.h"
#include "screens/VictoryMenu.h"
#include "screens/JoystickHandler.h"
#include "world/CoinsUI.h"

namespace game {

namespace {

using platform::ReportNode;
using platform::Scene;

// The node is passed by value, yet assigning to it writes into the report, as it refers to a place
// there.
void Anchored(ReportNode out, const platform::WidgetRect* rect) {
    if (rect) {
        out = rect->anchoredPosition;
    } else {
        out = nullptr;
    }
}

void TextOf(ReportNode out, const platform::Text* text) {
    if (text) {
        out = text->text;
    } else {
        out = nullptr;
    }
}

// The screen as a player sees it: an end screen once its menu shows, else the conductor's.
bool WriteUi(const Scene& scene, ReportNode out) {
    const UIMoveHandler* flow = scene.FindComponent<UIMoveHandler>();
    // Returns before anything is written, so a scene without the screen flow gets no partial
    // section.
    if (!flow) return false;
    std::string screen = flow->ScreenName();
    // An end screen replaces the flow's own name only while its object and its parents are active.
    // Victory is tested first and would win if both showed.
    if (const VictoryMenu* victory = scene.FindComponent<VictoryMenu>();
        victory && victory->Screen() && victory->Screen()->ActiveInHierarchy()) {
        screen = "victory";
    } else if (const DefeatMenu* defeat = scene.FindComponent<DefeatMenu>();
               defeat && defeat->Screen() && defeat->Screen()->ActiveInHierarchy()) {
        screen = "defeat";
    }
    out["screen"] = screen;
    Anchored(out["pauseButton"], flow->PauseButtonRect());
    Anchored(out["bookBar"], flow->BooksRect());
    const LevelNumber* level = scene.FindComponent<LevelNumber>();
    TextOf(out["levelLabel"], level ? level->GetComponent<platform::Text>() : nullptr);
    const TutorialUI* hint = scene.FindComponent<TutorialUI>(/*includeInactive=*/true);
    // A missing hint and a hidden one both report false.
    out["hintVisible"] = hint != nullptr && hint->Object().ActiveInHierarchy();
    // What the game tells the player about the saved progress: the text on screen, or null.
    const ProgressNotice* notice = scene.FindComponent<ProgressNotice>();
    if (notice && notice->ShownText()) {
        out["notice"] = notice->ShownText();
    } else {
        out["notice"] = nullptr;
    }
    // Found even when inactive; StickShown then decides by the stick's graphic, not by this
    // component's object.
    const JoystickHandler* stick = scene.FindComponent<JoystickHandler>(/*includeInactive=*/true);
    out["stickVisible"] = stick != nullptr && stick->StickShown();
    // The wallet label and the filled book slots.
    const CoinsUI* label = scene.FindComponent<CoinsUI>(/*includeInactive=*/true);
    // Inactive objects are included, so the label's text is reported even while it is hidden.
    TextOf(out["coinsLabel"], label ? label->Counter() : nullptr);
    const UIBooksHandler* bar = scene.FindComponent<UIBooksHandler>(/*includeInactive=*/true);
    // Without a bar the count is 0, the same as for a bar with no filled slot.
    out["bookSlots"] = bar ? bar->FilledSlots() : 0;
    return true;
}

}  // namespace

void AddScreensReport(platform::ComponentRegistry& registry) { registry.AddReportSection("ui", &WriteUi); }

}  // namespace game
