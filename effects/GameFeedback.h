#pragma once
// What the player hears, feels and sees as the game's events happen: it listens to the event
// log and answers each event with a sound, a vibration pulse and a short screen effect (a coin
// flying to the wallet, the alarm flash at the screen's edges, the camera shake and slow motion
// of a catch, the end cards' bounce and shake, the afraid look of a ghost without its book).
//
// It only ever changes its own widgets, the drawn look of units and the camera's draw offset:
// the game plays the same with it or without it. `_visualEffects` off leaves the screen
// effects out (sounds and vibration follow the player's settings).
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetRect.h"

namespace platform {
struct LoggedEvent;
}  // namespace platform

namespace game {

class GameFeedback : public platform::Component {
public:
    // Seconds and sizes of the effects, fixed by their look.
    static constexpr float kCoinFlightSeconds = 0.45f;
    // Coins closer than this form a pack: the next coin of a pack lies a cell away, 0.8 s at a
    // walk of 1.25 units a second, more where the walk turns a corner on the way.
    static constexpr float kCoinPackSeconds = 1.5f;
    static constexpr int kCoinPitches = 6;              // coin0 ... coin5, rising
    static constexpr float kAlarmFlashSeconds = 0.8f;   // two pulses
    static constexpr float kShakeSeconds = 0.45f;
    static constexpr float kShakeAmplitude = 0.18f;     // world units
    static constexpr float kSlowMotionWallSeconds = 0.5f;
    static constexpr float kSlowMotionScale = 0.3f;
    static constexpr float kCardBounceSeconds = 0.6f;
    static constexpr float kCardShakeSeconds = 0.5f;
    static constexpr float kCountUpSeconds = 0.8f;
    static constexpr float kPopSeconds = 0.3f;

    void DeclareFields(platform::FieldVisitor& v) override;
    void OnStart() override;
    void OnDestroy() override;
    void OnAfterFrame() override;

    bool VisualEffects() const { return _visualEffects; }
    // Coin images in flight now.
    int CoinsInFlight() const;

private:
    struct Flight {
        platform::Image* image = nullptr;
        platform::Vec2 from{0.0f};
        float age = 0.0f;
        int wallet = 0;  // the wallet's total once this coin is in
    };
    struct Tween {
        platform::Transform* target = nullptr;
        float age = 0.0f;
        float seconds = 0.0f;
        enum class Kind { Pop, Bounce, Wobble } kind = Kind::Pop;
    };

    void OnEvent(const platform::LoggedEvent& e);
    void OnCoin(int wallet);
    // While coins fly, the wallet's own label is hidden and a counter of the same look shows
    // the coins that have arrived; with none in the air the label shows again.
    void ShowFlightCounter(bool show);
    void OnStage(const std::string& ghost, const std::string& to);
    void OnScreen(const std::string& name, int coins);
    void LookAfraid(const std::string& ghost);
    void StartTween(platform::Transform* target, Tween::Kind kind, float seconds);
    void UpdateFlights(float dt);
    void UpdateTweens(float dt);
    void UpdateAlarm(float dt);
    void UpdateShake(float dt);
    void UpdateSlowMotion();
    void UpdateCountUp(float dt);

    bool _visualEffects = true;
    platform::Ref<platform::WidgetRect> _walletIcon;
    platform::Ref<platform::WidgetRect> _walletLabel;
    platform::Ref<platform::Text> _walletCount;    // the wallet's label, left as it is set
    platform::Ref<platform::Text> _walletCounter;  // drawn in its place while coins fly
    platform::RefList<platform::Image> _coinFlyers;
    platform::RefList<platform::Image> _alarmEdges;
    platform::RefList<platform::WidgetRect> _bookSlots;
    platform::Ref<platform::Camera> _camera;
    platform::Ref<platform::WidgetRect> _victoryPanel;
    platform::Ref<platform::Text> _victoryCoins;    // the victory card's count, left as it is set
    platform::Ref<platform::Text> _victoryCounter;  // drawn in its place while counting up
    platform::Ref<platform::WidgetRect> _defeatPanel;
    platform::Vec4 _afraidColour{0.72f, 0.8f, 0.95f, 1.0f};

    int _listener = 0;
    double _lastCoinTime = -1.0;
    int _coinPitch = 0;
    std::vector<Flight> _flights;
    std::vector<Tween> _tweens;
    std::vector<std::string> _escaped;  // ghosts in escape mode, whose chase is a flight
    std::vector<std::string> _slotGhosts;  // the ghost whose book fills each book-bar slot
    float _alarmAge = -1.0f;
    float _shakeAge = -1.0f;
    double _slowMotionUntil = -1.0;  // game time
    float _countAge = -1.0f;
    int _countTarget = 0;
    platform::Vec4 _countColour{1.0f};
    platform::Vec4 _walletColour{1.0f};
    bool _counterShown = false;
    unsigned _shakeSeed = 1;  // the shake's own draws, never the level's generator
};

}  // namespace game
