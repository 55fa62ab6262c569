#pragma once
// The in-game tuning panel: F1 shows or hides a window listing the declared fields of the
// scene's tuning components under their group headings, with sliders bound to the tuning
// ranges. Edits go to a pending copy (TuningModel); "Reload level" hands them to the game as
// overrides and reloads, "Write to scene file" stores them in the scene file the level came
// from. Windowed runs only; the panel must outlive the run it is attached to.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/SceneLoader.h"
#include "platform/tuning/TuningModel.h"

namespace platform {

class Scene;
class Window;
struct WindowedOptions;

struct TuningPanelOptions {
    // Registered type names whose components are listed, in scene order.
    std::vector<std::string> componentTypes;
    // The scene file the level was loaded from; empty for a level built into the program,
    // which cannot be written (the write button is disabled and `writeHint` shown instead).
    std::string scenePath;
    std::string writeHint = "start the game with --scene data/level.json";
    // Makes the next loads apply `overrides` (they replace the previous panel overrides) and
    // asks the scene for a reload. Required.
    std::function<void(Scene&, std::vector<FieldOverride> overrides)> reloadWithOverrides;
};

class TuningPanel {
public:
    explicit TuningPanel(TuningPanelOptions options);
    ~TuningPanel();
    TuningPanel(const TuningPanel&) = delete;
    TuningPanel& operator=(const TuningPanel&) = delete;

    // Chains the panel into the windowed run's hooks, after (drawing: on top of) any set
    // before, and makes the run keep pointer input from the game while the panel has the mouse.
    void Attach(WindowedOptions& options);

    // The hooks Attach installs, for callers that drive a window themselves.
    void Open(Window& window);                // GL context current
    void Close();
    void HandleEvent(const void* sdlEvent);   // an SDL_Event
    void Draw(Scene& scene, Window& window);  // GL context current, before the swap

    bool Visible() const { return _visible; }
    void SetVisible(bool visible) { _visible = visible; }
    // True while the panel is shown and the mouse is over it or dragging one of its widgets.
    bool CapturesPointer() const { return _visible && _capturesPointer; }

    TuningModel& Model() { return _model; }

private:
    void DrawWindow(Scene& scene);
    void DrawRow(std::size_t row);

    TuningPanelOptions _options;
    TuningModel _model;
    bool _open = false;
    bool _visible = false;
    bool _capturesPointer = false;
    int _collectedLoad = -1;  // Scene::LoadCount() of the last Collect
    std::string _status;
    bool _statusIsError = false;
};

}  // namespace platform
