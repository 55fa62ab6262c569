#include "effects/GameFeedback.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <variant>

#include "platform/audio/Audio.h"
#include "platform/audio/Vibration.h"
#include "platform/core/EventLog.h"
#include "platform/core/Fields.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TimeScale.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/effects/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/WidgetRect.h"
#include "settings/PlayerSettings.h"

namespace game {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Vibration pulses, milliseconds.
constexpr int kCoinPulse = 25;
constexpr int kBookPulse = 60;
constexpr int kCaughtPulse = 300;
constexpr int kVictoryPulse = 150;
// A coin's flight rises this many screen pixels at its middle.
constexpr float kFlightArcPixels = 80.0f;

// Returns the text of the first field with this name, or null when the field is missing or holds
// another type. The pointer reaches into the event, so it must not be kept after the event is
// gone; callers copy the string when they store it.
const std::string* StringField(const platform::LoggedEvent& e, std::string_view name) {
    for (const platform::EventField& f : e.fields) {
        if (f.name == name) return std::get_if<std::string>(&f.value);
    }
    return nullptr;
}

// A field of the right name but another type is passed over, and 0 is the answer when no integer
// is found, so a caller cannot tell a missing field from a real 0.
int IntField(const platform::LoggedEvent& e, std::string_view name) {
    for (const platform::EventField& f : e.fields) {
        if (f.name != name) continue;
        if (const auto* i = std::get_if<std::int64_t>(&f.value)) return static_cast<int>(*i);
    }
    return 0;
}

// Smooth start and stop for t in [0, 1]: 0.25 gives 0.156, 0.5 gives 0.5, and the slope is zero at
// both ends. Outside that range the curve turns back, which is why callers clamp t first.
float EaseInOut(float t) { return t * t * (3.0f - 2.0f * t); }

// Overshoots past 1 and settles back: a card that lands with a bounce.
float EaseOutBack(float t) {
    // With these constants the curve starts at 0, peaks near 1.1 at about t = 0.58 and ends at
    // exactly 1.
    constexpr float c1 = 1.70158f;
    constexpr float c3 = c1 + 1.0f;
    const float u = t - 1.0f;
    return 1.0f + c3 * u * u * u + c1 * u * u;
}

// Searches depth first below the root, without testing the root itself. At each level the first
// child with the name decides the result, even when it carries no renderer and the answer is null.
platform::MeshRenderer* RendererNamed(platform::Transform& root, std::string_view name) {
    for (platform::Transform* child : root.Children()) {
        if (child->Object().Name() == name) return child->Object().GetComponent<platform::MeshRenderer>();
        if (auto* found = RendererNamed(*child, name)) return found;
    }
    return nullptr;
}

// Unlike RendererNamed, this does not stop at the first match: the action runs on every descendant
// with the name, a parent before its children.
void ForNamed(platform::Transform& root, std::string_view name, const auto& action) {
    for (platform::Transform* child : root.Children()) {
        if (child->Object().Name() == name) action(*child);
        ForNamed(*child, name, action);
    }
}

}  // namespace

// Only the settings and references are declared here; the running state, such as ages, flights and
// saved colours, starts from the defaults in the class.
void GameFeedback::DeclareFields(platform::FieldVisitor& v) {
    v("_visualEffects", _visualEffects);
    v("_walletIcon", _walletIcon);
    v("_walletLabel", _walletLabel);
    v("_walletCount", _walletCount);
    v("_walletCounter", _walletCounter);
    v("_coinFlyers", _coinFlyers);
    v("_alarmEdges", _alarmEdges);
    v("_bookSlots", _bookSlots);
    v("_camera", _camera);
    v("_victoryPanel", _victoryPanel);
    v("_victoryCoins", _victoryCoins);
    v("_victoryCounter", _victoryCounter);
    v("_defeatPanel", _defeatPanel);
    v("_afraidColour", _afraidColour);
}

// Settings are applied before the music is started. The audio and the log are both optional:
// without a log no listener is added, so no event is answered.
void GameFeedback::OnStart() {
    PlayerSettings::Apply(GetScene());
    if (auto* audio = GetScene().FindService<platform::Audio>()) audio->PlayMusic("musicMenu");
    if (auto* log = GetScene().FindService<platform::EventLog>()) {
        _listener = log->AddListener([this](const platform::LoggedEvent& e) { OnEvent(e); });
    }
}

// The listener captures this component, so it has to be removed before the component goes away.
// The time scale is put back to 1 as well, since destruction in the middle of slow motion would
// otherwise leave it at 0.3 with nobody to end it.
void GameFeedback::OnDestroy() {
    if (auto* log = GetScene().FindService<platform::EventLog>(); log && _listener) {
        log->RemoveListener(_listener);
    }
    _listener = 0;
    if (auto* scale = GetScene().FindService<platform::TimeScale>()) scale->scale = 1.0f;
}

int GameFeedback::CoinsInFlight() const { return static_cast<int>(_flights.size()); }

// Sounds and vibration come before the tests of _visualEffects, so they play with the screen
// effects off. Kinds not named here are ignored.
void GameFeedback::OnEvent(const platform::LoggedEvent& e) {
    platform::Scene& scene = GetScene();
    if (e.kind == "coin") {
        OnCoin(IntField(e, "wallet"));
    } else if (e.kind == "bookTaken") {
        platform::PlaySound(scene, "book");
        platform::Vibrate(scene, kBookPulse);
        const std::string* ghost = StringField(e, "from");
        // Slots fill in the order books are taken: the third book gets index 2. An entry is added
        // even when the event names no ghost or the bar has no slot left, which keeps the indices
        // of _slotGhosts and _bookSlots in step.
        const std::size_t slot = _slotGhosts.size();
        _slotGhosts.push_back(ghost ? *ghost : std::string());
        // The slot takes the colour of the ghost the book belongs to.
        platform::SceneObject* owner = ghost ? scene.FindById(*ghost) : nullptr;
        if (_visualEffects && owner && slot < _bookSlots.size() && _bookSlots[slot]) {
            auto* head = RendererNamed(owner->GetTransform(), "Head");
            auto* image = _bookSlots[slot]->Object().GetComponent<platform::Image>();
            // The head's colour is read at this moment. LookAfraid gives the head a paler
            // material, so a book logged after that would colour its slot with the paler shade.
            if (head && head->GetMaterial() && image) image->colour = head->GetMaterial()->colour;
        }
    } else if (e.kind == "bookVanished") {
        platform::PlaySound(scene, "vanish");
    } else if (e.kind == "stage") {
        const std::string* ghost = StringField(e, "ghost");
        const std::string* to = StringField(e, "to");
        if (ghost && to) OnStage(*ghost, *to);
    } else if (e.kind == "escapeSettings") {
        platform::PlaySound(scene, "flee");
        if (const std::string* ghost = StringField(e, "ghost")) {
            // Recorded even with the screen effects off, because OnStage needs it to keep the
            // curious and chase sounds silent for this ghost.
            _escaped.push_back(*ghost);
            if (_visualEffects) LookAfraid(*ghost);
        }
    } else if (e.kind == "caught") {
        platform::PlaySound(scene, "ghostCaught");
        const std::string* ghost = StringField(e, "ghost");
        for (std::size_t i = 0; ghost && i < _slotGhosts.size() && i < _bookSlots.size(); ++i) {
            if (_slotGhosts[i] == *ghost && _bookSlots[i]) {
                StartTween(&_bookSlots[i]->GetTransform(), Tween::Kind::Pop, kPopSeconds);
            }
        }
    } else if (e.kind == "playerCaught") {
        platform::PlaySound(scene, "playerCaught");
        platform::Vibrate(scene, kCaughtPulse);
        if (_visualEffects) {
            _shakeAge = 0.0f;
            if (auto* scale = scene.FindService<platform::TimeScale>()) {
                scale->scale = kSlowMotionScale;
                // The end is kept in game time, which runs at 0.3 of its usual speed meanwhile:
                // 0.5 wall seconds x 0.3 = 0.15 game seconds.
                _slowMotionUntil = scene.GetClock().TimePrecise() + kSlowMotionWallSeconds * kSlowMotionScale;
            }
        }
    } else if (e.kind == "screen") {
        if (const std::string* name = StringField(e, "name")) OnScreen(*name, IntField(e, "coins"));
    }
}

// Coins at 0, 1 and 2 seconds play coin0, coin1 and coin2. From the sixth coin of a pack on, the
// pitch stays at coin5, and a gap of 1.5 seconds or more starts again at coin0. The gap is
// measured from the previous coin, not from the start of the pack.
void GameFeedback::OnCoin(int wallet) {
    platform::Scene& scene = GetScene();
    const double now = scene.GetClock().TimePrecise();
    // Coins taken one after another form a pack, and each sounds a step higher than the last.
    _coinPitch = _lastCoinTime >= 0.0 && now - _lastCoinTime < kCoinPackSeconds
                     ? std::min(_coinPitch + 1, kCoinPitches - 1)
                     : 0;
    _lastCoinTime = now;
    platform::PlaySound(scene, "coin" + std::to_string(_coinPitch));
    platform::Vibrate(scene, kCoinPulse);
    if (!_visualEffects || !_camera) return;

    // An inactive image is a free one; UpdateFlights switches it off again on arrival. With all of
    // them busy this coin still sounds but has no flight.
    platform::Image* free = nullptr;
    for (std::size_t i = 0; i < _coinFlyers.size() && !free; ++i) {
        if (_coinFlyers[i] && !_coinFlyers[i]->Object().ActiveSelf()) free = _coinFlyers[i].Get();
    }
    platform::SceneObject* player = scene.FindWithTag("Player");
    auto* ui = scene.FindService<platform::UiSystem>();
    if (!free || !player || !ui) return;
    const platform::Vec3 screen =
        _camera->WorldToScreenPoint(player->GetTransform().Position(), ui->ScreenSize());
    // A depth of zero or less means the point is not in front of the camera, so it has no usable
    // place on the screen.
    if (screen.z <= 0.0f) return;
    free->Object().SetActive(true);
    // Only the first coin in the air sets the starting text: with a new total of 8 the counter
    // shows 7 until the coin lands. Later coins must leave it alone, as it still counts those that
    // have arrived.
    if (_walletCounter && _flights.empty()) _walletCounter->text = std::to_string(wallet - 1);
    _flights.push_back({free, platform::Vec2(screen.x, screen.y), 0.0f, wallet});
    ShowFlightCounter(true);
    // A step of zero time places the image at the player right away, rather than where its last
    // flight ended. The flight must already be in the list, since UpdateFlights hides the counter
    // when the list is empty.
    UpdateFlights(0.0f);
}

void GameFeedback::OnStage(const std::string& ghost, const std::string& to) {
    const bool escaping = std::find(_escaped.begin(), _escaped.end(), ghost) != _escaped.end();
    if (to == "curious" && !escaping) {
        platform::PlaySound(GetScene(), "curious");
    } else if (to == "chase" && !escaping) {
        platform::PlaySound(GetScene(), "sting");
        if (_visualEffects) {
            // A new chase during a flash restarts it from the beginning.
            _alarmAge = 0.0f;
            for (std::size_t i = 0; i < _alarmEdges.size(); ++i) {
                if (_alarmEdges[i]) _alarmEdges[i]->Object().SetActive(true);
            }
        }
    }
}

void GameFeedback::OnScreen(const std::string& name, int coins) {
    platform::Scene& scene = GetScene();
    if (auto* audio = scene.FindService<platform::Audio>()) {
        audio->PlayMusic(name == "play" ? "musicPlay" : "musicMenu");
    }
    if (name == "victory") {
        platform::PlaySound(scene, "victory");
        platform::Vibrate(scene, kVictoryPulse);
        if (_visualEffects && _victoryPanel) {
            StartTween(&_victoryPanel->GetTransform(), Tween::Kind::Bounce, kCardBounceSeconds);
            // The test for a running count matters: starting again would save the card's colour
            // with its alpha already at 0, and the count would stay invisible afterwards.
            if (_countAge < 0.0f && _victoryCoins && _victoryCounter) {
                // The card's own count keeps the value it was given and is hidden while a
                // counter of the same look counts up in its place.
                _countAge = 0.0f;
                _countTarget = coins;
                _countColour = _victoryCoins->colour;
                _victoryCounter->colour = _countColour;
                _victoryCoins->colour.a = 0.0f;
                _victoryCounter->Object().SetActive(true);
                // Writes "0" at once, so the counter does not show an old text before the next
                // update.
                UpdateCountUp(0.0f);
            }
        }
    } else if (name == "defeat") {
        platform::PlaySound(scene, "defeat");
        if (_visualEffects && _defeatPanel) {
            StartTween(&_defeatPanel->GetTransform(), Tween::Kind::Wobble, kCardShakeSeconds);
        }
    }
}

void GameFeedback::LookAfraid(const std::string& ghost) {
    platform::SceneObject* object = GetScene().FindById(ghost);
    if (!object) return;
    // Paler body and skirt, wide eyes with small pupils; each ghost gets materials of its own,
    // so the shared ones stay as they are for the others.
    for (std::string_view part : {"Head", "Skirt"}) {
        platform::MeshRenderer* renderer = RendererNamed(object->GetTransform(), part);
        if (!renderer || !renderer->GetMaterial()) continue;
        auto afraid = std::make_shared<platform::Material>(*renderer->GetMaterial());
        // Moves the colour 65% of the way to the afraid one: a channel at 1.0 with a target of
        // 0.72 becomes 0.818.
        afraid->colour = glm::mix(afraid->colour, _afraidColour, 0.65f);
        renderer->SetMaterial(std::move(afraid));
    }
    for (std::string_view eye : {"EyeLeft", "EyeRight"}) {
        // The factors here and below multiply the current scale, so they add up over repeated
        // calls for one ghost: two calls would make the eyes 1.69 times as wide.
        ForNamed(object->GetTransform(), eye, [](platform::Transform& t) { t.SetLocalScale(t.LocalScale() * 1.3f); });
    }
    for (std::string_view pupil : {"PupilLeft", "PupilRight"}) {
        ForNamed(object->GetTransform(), pupil, [](platform::Transform& t) { t.SetLocalScale(t.LocalScale() * 0.5f); });
    }
}

// A target has at most one tween; a new one replaces the old, whatever its kind. Two at once would
// overwrite each other's scale, and the first to end would reset the target under the other. The
// raw pointer must stay valid until the tween ends, and seconds must be above zero because the age
// is divided by it.
void GameFeedback::StartTween(platform::Transform* target, Tween::Kind kind, float seconds) {
    for (Tween& t : _tweens) {
        if (t.target == target) {
            t = {target, 0.0f, seconds, kind};
            return;
        }
    }
    _tweens.push_back({target, 0.0f, seconds, kind});
}

// Flights go before tweens, so the pop of a coin that lands in this frame already takes its first
// step. Slow motion takes no step, since it compares the clock with a stored end time.
void GameFeedback::OnAfterFrame() {
    const float dt = GetScene().GetClock().FrameDeltaTime();
    UpdateFlights(dt);
    UpdateTweens(dt);
    UpdateAlarm(dt);
    UpdateShake(dt);
    UpdateSlowMotion();
    UpdateCountUp(dt);
}

void GameFeedback::UpdateFlights(float dt) {
    // The wallet's place on screen is worked out only while a coin flies to it.
    platform::Vec2 to{0.0f};
    // Read anew each frame, so a flight follows the icon if it moves. Without an icon the target
    // stays at screen point (0, 0).
    if (_walletIcon && !_flights.empty()) to = _walletIcon->ScreenRect().Centre();
    for (Flight& f : _flights) {
        f.age += dt;
        // Halfway, at 0.225 s, t is 0.5: the coin is midway between start and wallet, lifted by
        // the full 80 pixels and drawn at 0.8 of its size. It lands at 0.6.
        const float t = std::min(1.0f, f.age / kCoinFlightSeconds);
        platform::Vec2 p = glm::mix(f.from, to, EaseInOut(t));
        p.y += kFlightArcPixels * std::sin(kPi * t);
        if (auto* rect = f.image->GetWidgetRect()) rect->MoveToScreenPoint(p);
        f.image->GetTransform().SetLocalScale(platform::Vec3(1.0f - 0.4f * t, 1.0f - 0.4f * t, 1.0f));
    }
    // A coin that reached the wallet goes back to the pool, and the counter ticks up and pops.
    std::erase_if(_flights, [this](const Flight& f) {
        if (f.age < kCoinFlightSeconds) return false;
        f.image->Object().SetActive(false);
        // The total stored with the flight is shown rather than the current one, so the counter
        // does not run ahead of coins still in the air. StartTween changes only _tweens, which
        // leaves the list being filtered here untouched.
        if (_walletCounter) _walletCounter->text = std::to_string(f.wallet);
        if (_walletLabel) StartTween(&_walletLabel->GetTransform(), Tween::Kind::Pop, kPopSeconds);
        return true;
    });
    if (_flights.empty()) ShowFlightCounter(false);
}

void GameFeedback::ShowFlightCounter(bool show) {
    // Calls that change nothing return here, which lets UpdateFlights ask for hiding every frame.
    // It also protects the saved colour: a second show would store the label's alpha of 0 and the
    // label would never reappear.
    if (!_walletCount || !_walletCounter || show == _counterShown) return;
    _counterShown = show;
    if (show) {
        _walletColour = _walletCount->colour;
        _walletCounter->colour = _walletColour;
        _walletCount->colour.a = 0.0f;
    } else {
        // Puts back the whole colour, so a change made to the label's colour during the flight is
        // lost.
        _walletCount->colour = _walletColour;
    }
    _walletCounter->Object().SetActive(show);
}

void GameFeedback::UpdateTweens(float dt) {
    for (Tween& tw : _tweens) {
        tw.age += dt;
        const float t = std::min(1.0f, tw.age / tw.seconds);
        switch (tw.kind) {
            case Tween::Kind::Pop: {
                // Swells from 1 to 1.35 at the middle and back to 1.
                const float s = 1.0f + 0.35f * std::sin(kPi * t);
                tw.target->SetLocalScale(platform::Vec3(s, s, 1.0f));
                break;
            }
            case Tween::Kind::Bounce: {
                // Grows from 0.4, overshoots to about 1.06 and settles at 1.
                const float s = 0.4f + 0.6f * EaseOutBack(t);
                tw.target->SetLocalScale(platform::Vec3(s, s, 1.0f));
                break;
            }
            case Tween::Kind::Wobble:
                // Five full swings about the z axis, with a reach of 7 degrees that shrinks evenly
                // to zero.
                tw.target->SetLocalEulerAngles(
                    platform::Vec3(0.0f, 0.0f, 7.0f * std::sin(2.0f * kPi * 5.0f * t) * (1.0f - t)));
                break;
        }
    }
    std::erase_if(_tweens, [](const Tween& tw) {
        if (tw.age < tw.seconds) return false;
        // Both scale and rotation are reset whatever the kind, which also clears a tilt left by a
        // wobble that another tween replaced. Targets are therefore expected to rest at scale 1
        // with no rotation.
        tw.target->SetLocalScale(platform::Vec3(1.0f));
        tw.target->SetLocalEulerAngles(platform::Vec3(0.0f));
        return true;
    });
}

void GameFeedback::UpdateAlarm(float dt) {
    if (_alarmAge < 0.0f) return;
    _alarmAge += dt;
    const bool done = _alarmAge >= kAlarmFlashSeconds;
    // Two pulses of the alarm colour, so the flash reads without telling colours apart.
    const float pulse = std::sin(2.0f * kPi * _alarmAge / kAlarmFlashSeconds);
    // The square makes both halves of the sine positive: over 0.8 s the alpha peaks at 0.85 at 0.2
    // s and 0.6 s, and is 0 at the start, middle and end.
    const float alpha = done ? 0.0f : 0.85f * pulse * pulse;
    for (std::size_t i = 0; i < _alarmEdges.size(); ++i) {
        if (!_alarmEdges[i]) continue;
        _alarmEdges[i]->colour.a = alpha;
        if (done) _alarmEdges[i]->Object().SetActive(false);
    }
    if (done) _alarmAge = -1.0f;
}

void GameFeedback::UpdateShake(float dt) {
    if (_shakeAge < 0.0f || !_camera) return;
    _shakeAge += dt;
    if (_shakeAge >= kShakeSeconds) {
        // The offset is cleared exactly at the end; otherwise the view would stay displaced by the
        // last jitter.
        _camera->drawOffset = platform::Vec3(0.0f);
        _shakeAge = -1.0f;
        return;
    }
    // A small generator of its own: the shake's jitter must not draw from the level's.
    auto next = [this] {
        _shakeSeed = _shakeSeed * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly; the result lies in [-1,
        // 1).
        return static_cast<float>(_shakeSeed >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
    };
    const float fade = 1.0f - _shakeAge / kShakeSeconds;
    // The squared fade makes the shake die away quickly: at half time the reach is 0.18 x 0.25 =
    // 0.045 units, and half of that vertically.
    const float a = kShakeAmplitude * fade * fade;
    _camera->drawOffset = platform::Vec3(next() * a, next() * a * 0.5f, next() * a);
}

void GameFeedback::UpdateSlowMotion() {
    // A second catch during slow motion moves the end time later, so the scale returns to 1 only
    // after the last one.
    if (_slowMotionUntil < 0.0 || GetScene().GetClock().TimePrecise() < _slowMotionUntil) return;
    _slowMotionUntil = -1.0;
    if (auto* scale = GetScene().FindService<platform::TimeScale>()) scale->scale = 1.0f;
}

void GameFeedback::UpdateCountUp(float dt) {
    if (_countAge < 0.0f || !_victoryCoins || !_victoryCounter) return;
    _countAge += dt;
    const float t = std::min(1.0f, _countAge / kCountUpSeconds);
    // Rounded to whole coins: for a target of 10, a quarter of the time shows 2 and half of it
    // shows 5. At t = 1 the text is the full target, just before the card's own count takes over
    // again.
    _victoryCounter->text = std::to_string(static_cast<int>(std::lround(_countTarget * EaseInOut(t))));
    if (t < 1.0f) return;
    _victoryCounter->Object().SetActive(false);
    _victoryCoins->colour = _countColour;
    _countAge = -1.0f;
}

}  // namespace game
