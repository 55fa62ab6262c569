/*
 * Chooses at most one text per frame from the state of Prefs and hands it to Show, which touches
 * the widgets only on a change. A failing save takes precedence, and the reset flag stays set
 * meanwhile.
 */
#include "screens/ProgressNotice.h"

#include "platform/store/Prefs.h"
#include "screens/UIMoveHandler.h"

namespace game {

void ProgressNotice::DeclareFields(platform::FieldVisitor& v) {
    v("_flow", _flow);
    v("_panel", _panel);
    v("_label", _label);
}

void ProgressNotice::OnStart() { OnFrame(); }

void ProgressNotice::OnFrame() {
    const char* text = nullptr;
    if (platform::Prefs::SaveFailing()) {
        text = kNotSavedText;
    } else if (platform::Prefs::ProgressWasReset()) {
        // Told once: the first attempt's main menu shows it, play dismisses it for good.
        if (!_flow || _flow->ScreenName() == "main") {
            text = kResetText;
        } else {
            platform::Prefs::SetProgressWasReset(false);
        }
    }
    Show(text);
}

void ProgressNotice::Show(const char* text) {
    // Comparing pointers is enough, because the texts passed in are the class's own constants or
    // null.
    if (text == _shown) return;
    _shown = text;
    if (_label && text) _label->text = text;
    if (_panel) _panel->SetActive(text != nullptr);
}

}  // namespace game
