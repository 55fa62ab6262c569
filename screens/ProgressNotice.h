#pragma once
// Tells the player what happened to the saved progress, on a panel of the screen: that it
// could not be read and was reset (shown on the main menu of the attempt that found it, and no
// more once play starts), or that it could not be saved (shown from the refused save until a
// later save has written it). The panel is hidden when there is nothing to tell.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

namespace game {

class UIMoveHandler;

class ProgressNotice : public platform::Component {
public:
    static constexpr const char* kResetText =
        "Saved progress could not be read and was reset; a copy was kept";
    static constexpr const char* kNotSavedText = "Progress could not be saved";

    void DeclareFields(platform::FieldVisitor& v) override;
    void OnStart() override;
    void OnFrame() override;

    // The text on screen, or null when the panel is hidden.
    const char* ShownText() const { return _shown; }

private:
    void Show(const char* text);

    platform::Ref<UIMoveHandler> _flow;           // whose screen says whether play has started
    platform::Ref<platform::SceneObject> _panel;  // shown while there is something to tell
    platform::Ref<platform::Text> _label;
    const char* _shown = nullptr;
};

}  // namespace game
