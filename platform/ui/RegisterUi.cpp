/*
 * Binds the widget types to their scene names, adds checks on values that must be positive, and
 * hands entries of the "sprites" section to ParseSprite. A check changes nothing in the component;
 * it only appends problems that name the field, the value found and what was expected.
 */
#include "platform/ui/RegisterUi.h"

#include <string>

#include "platform/data/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetGroup.h"
#include "platform/ui/WidgetRect.h"

namespace platform {

namespace {

// Formats a pair for a problem message with trailing zeros trimmed: (540, 0.5) gives "[540,0.5]".
// The decimal point stops the trimming, so the zero of 540 survives.
std::string Pair(Vec2 v) {
    auto number = [](float f) {
        std::string s = std::to_string(f);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    };
    return "[" + number(v.x) + "," + number(v.y) + "]";
}

}  // namespace

void RegisterUi(ComponentRegistry& registry, const std::string& dataFolder) {
    registry.Register<Canvas>("Canvas");
    registry.Register<WidgetRect>("WidgetRect");
    registry.Register<WidgetGroup>("WidgetGroup");
    registry.Register<Image>("Image");
    registry.Register<Text>("Text");
    registry.Register<Button>("Button");
    // Sizes the layout divides by must be positive; single-field ranges cannot say so for a
    // pair of numbers.
    registry.AddValueCheck("Canvas", [](const Component& values, auto& problems) {
        const auto& canvas = static_cast<const Canvas&>(values);
        // Written as a negated "greater than" so that NaN is reported too.
        if (!(canvas.referenceResolution.x > 0.0f && canvas.referenceResolution.y > 0.0f))
            problems.push_back({"referenceResolution", Pair(canvas.referenceResolution), "2 numbers > 0"});
        if (!(canvas.scaleFactor > 0.0f))
            problems.push_back({"scaleFactor", std::to_string(canvas.scaleFactor), "a number > 0"});
    });
    registry.AddValueCheck("Text", [](const Component& values, auto& problems) {
        const auto& text = static_cast<const Text&>(values);
        if (!(text.fontSize > 0.0f))
            problems.push_back({"fontSize", std::to_string(text.fontSize), "a number > 0"});
    });
    // dataFolder is captured by value, since the parser can be called after RegisterUi has
    // returned.
    registry.RegisterAssetKind<Sprite>(
        "sprites", [dataFolder](const nlohmann::json& value, const std::string& jsonPath, Faults& faults) {
            return ParseSprite(value, jsonPath, faults, dataFolder);
        });
}

}  // namespace platform
