#pragma once
// The primary pointer (left mouse button or the first finger), polled once per frame so every
// physics step of a frame sees the same state. Positions are screen pixels, origin at the
// bottom left, y up.
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace platform {

class PointerScriptPlayer;

class Pointer : public SceneSystem {
public:
    static constexpr SystemSlot kSlot = SystemSlot::Input;
    Pointer() = default;

    // State of the current frame.
    bool WentDown() const { return _wentDown; }
    bool Held() const { return _held; }
    bool WentUp() const { return _wentUp; }
    Vec2 Position() const { return _position; }
    // True while the current press belongs to a screen widget that took it (a button): from
    // the frame of the press through the frame of its release. Readers of the raw pointer
    // (steering, the stick, the camera) leave such a press alone.
    bool Claimed() const { return _claimed; }
    // Called by the widget routing in the frame of the press; a new press starts unclaimed.
    void Claim() { _claimed = true; }

    // Sources (the window's event pump, scripts, tests). Feeds are queued and applied at the
    // next poll, in order; a down and an up within one frame are both seen (WentDown and
    // WentUp true, Held false).
    void FeedDown(Vec2 position);
    void FeedMove(Vec2 position);
    void FeedUp();

    void SetScreenSize(int width, int height);
    int ScreenWidth() const { return _screenWidth; }
    int ScreenHeight() const { return _screenHeight; }

    // A script that feeds this pointer at every poll the entries due by the game time at the
    // start of the frame (null removes it). Scripted and live feeds may mix.
    void SetScript(std::shared_ptr<PointerScriptPlayer> script) { _script = std::move(script); }
    PointerScriptPlayer* Script() const { return _script.get(); }

    // Applies the queued feeds, in order: the frame's state. Called by BeforeFrame.
    void Poll();
    void BeforeFrame(Scene& scene) override;

private:
    enum class FeedType { Down, Move, Up };
    struct Feed {
        FeedType type;
        Vec2 position;
    };

    std::vector<Feed> _queue;
    std::shared_ptr<PointerScriptPlayer> _script;
    bool _wentDown = false;
    bool _held = false;
    bool _wentUp = false;
    bool _claimed = false;
    Vec2 _position{0.0f, 0.0f};
    int _screenWidth = 540;
    int _screenHeight = 960;
};

}  // namespace platform
