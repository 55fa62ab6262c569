/*
 * Makes a button look pressed by shifting its widget and swapping its sprite, through the image
 * and rectangle looked up at start; either may be missing.
 */
#include "screens/ButtonClickEffect.h"

#include "platform/audio/Audio.h"
#include "platform/ui/Image.h"
#include "platform/ui/WidgetRect.h"

namespace game {

void ButtonClickEffect::DeclareFields(platform::FieldVisitor& v) { v("_clickedSprite", _clickedSprite); }

void ButtonClickEffect::OnStart() {
    _buttonImage = GetComponent<platform::Image>();
    if (_buttonImage) _defaultSprite = _buttonImage->sprite;
    _selfRTransform = GetComponent<platform::WidgetRect>();
    _heightDifference = kHeightDifference;
}

void ButtonClickEffect::OnPointerDown(const platform::PointerEventData&) {
    platform::PlaySound(GetScene(), "click");
    // The shift is relative, so each press needs one matching release: y goes from 20 to 15.5 and
    // back to 20.
    if (_selfRTransform) _selfRTransform->anchoredPosition.y -= _heightDifference;
    if (_buttonImage) _buttonImage->sprite = _clickedSprite;
}

void ButtonClickEffect::OnPointerUp(const platform::PointerEventData&) {
    if (_selfRTransform) _selfRTransform->anchoredPosition.y += _heightDifference;
    if (_buttonImage) _buttonImage->sprite = _defaultSprite;
}

}  // namespace game
