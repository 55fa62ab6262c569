#pragma once
// The pressed look of a button: a press sinks its widget by 4.5 canvas units and shows the
// clicked sprite, the release raises it back and shows the sprite it had at start. Without an
// image only the position changes.
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/ui/PointerTaker.h"
#include "platform/ui/Sprite.h"

namespace platform {
class Image;
class WidgetRect;
}  // namespace platform

namespace game {

class ButtonClickEffect : public platform::Component, public platform::PointerTaker {
public:
    static constexpr float kHeightDifference = 4.5f;  // canvas units

    void DeclareFields(platform::FieldVisitor& v) override;
    void OnStart() override;
    unsigned TakenPointerEvents() const override { return platform::PointerDown | platform::PointerUp; }
    void OnPointerDown(const platform::PointerEventData&) override;
    void OnPointerUp(const platform::PointerEventData&) override;

private:
    platform::AssetRef<platform::Sprite> _clickedSprite;
    platform::AssetRef<platform::Sprite> _defaultSprite;
    platform::Image* _buttonImage = nullptr;
    platform::WidgetRect* _selfRTransform = nullptr;
    float _heightDifference = 0.0f;
};

}  // namespace game
