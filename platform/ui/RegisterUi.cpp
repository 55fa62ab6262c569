#include "platform/ui/RegisterUi.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetRect.h"

namespace platform {

void RegisterUi(ComponentRegistry& registry, const std::string& dataFolder) {
    registry.Register<Canvas>("Canvas");
    registry.Register<WidgetRect>("WidgetRect");
    registry.Register<Image>("Image");
    registry.Register<Text>("Text");
    registry.Register<Button>("Button");
    registry.RegisterAssetKind<Sprite>(
        "sprites", [dataFolder](const nlohmann::json& value, const std::string& jsonPath, Faults& faults) {
            return ParseSprite(value, jsonPath, faults, dataFolder);
        });
}

}  // namespace platform
