/*
 * Draws debug lines and text labels over a rendered scene using an ImGui context of its own.
 * Attach hooks the overlay into the window's callbacks: opening the window builds the context and
 * its SDL and OpenGL backends, each drawn scene leads to Draw, and closing tears everything down.
 * Draw asks the collect callback for shapes, projects them through the scene's camera and renders
 * them in one ImGui frame. A null _context means the overlay is not running, and Draw and Close
 * then do nothing. Whichever ImGui context was current beforehand is put back, so other ImGui use
 * is undisturbed.
 */
#include "platform/tuning/DebugOverlay.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/app/RunWindowed.h"
#include "platform/render/Window.h"

namespace platform {

namespace {

constexpr SDL_Keycode kToggleKey = SDLK_F2;
constexpr const char* kGlslVersion = "#version 330 core";
constexpr float kLineWidth = 2.0f;  // pixels
constexpr float kLabelPadX = 3.0f;  // pixels of backing left and right of a label's text
constexpr float kLabelPadY = 2.0f;  // above and below

ImU32 Colour(const Vec4& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

// Makes a context current for a scope and brings back the one that was current before.
class ContextScope {
public:
    explicit ContextScope(ImGuiContext* context) : _previous(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(context);
    }
    ~ContextScope() { ImGui::SetCurrentContext(_previous); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    // May be null when no context was current; restoring null is valid.
    ImGuiContext* _previous;
};

// Screen pixels (origin top left) of a world point seen through the camera; false behind it.
bool Project(const Camera& camera, Vec2 screenSize, const Vec3& world, Vec2& screen) {
    // The camera's y grows upward while ImGui's grows downward, hence the flip below: in a window
    // 600 high, y 150 becomes 450. On false, screen is left untouched.
    Vec3 p = camera.WorldToScreenPoint(world, screenSize);
    if (p.z <= 0.0f) return false;
    screen = Vec2(p.x, screenSize.y - p.y);
    return true;
}

}  // namespace

// Returns the top left corner of the text, centred above the anchor and pushed inward to keep the
// padding free, or nothing when the anchor is off screen. On an 800 by 600 screen with padding (3,
// 2), a 40 by 14 label anchored at (5, 300) starts at (-15, 286) and ends up at (3, 286).
std::optional<Vec2> LabelCorner(Vec2 anchor, Vec2 extent, Vec2 screen, Vec2 padding) {
    if (anchor.x < 0.0f || anchor.y < 0.0f || anchor.x > screen.x || anchor.y > screen.y)
        return std::nullopt;
    auto inside = [](float start, float size, float limit, float pad) {
        // The far edge first, so a label too big for the screen ends up at the near one.
        start = std::min(start, limit - size - pad);
        return std::max(start, pad);
    };
    return Vec2(inside(anchor.x - extent.x * 0.5f, extent.x, screen.x, padding.x),
                inside(anchor.y - extent.y, extent.y, screen.y, padding.y));
}

DebugOverlay::DebugOverlay(DebugOverlayOptions options)
    : _options(std::move(options)), _visible(_options.visible) {}

DebugOverlay::~DebugOverlay() { Close(); }

// Each new callback takes over the one already set and still calls it. The callbacks hold this
// object's address, so the overlay must outlive them.
void DebugOverlay::Attach(WindowedOptions& options) {
    options.onWindowOpened = [this, previous = std::move(options.onWindowOpened)](Scene& scene,
                                                                                  Window& window) {
        if (previous) previous(scene, window);
        Open(window);
    };
    // Reverse of the opening order: the overlay closes before the earlier handler runs.
    options.onWindowClosing = [this, previous = std::move(options.onWindowClosing)](
                                  Scene& scene, Window& window) {
        Close();
        if (previous) previous(scene, window);
    };
    options.onSceneDrawn = [this, previous = std::move(options.onSceneDrawn)](Scene& scene,
                                                                              Window& window) {
        if (previous) previous(scene, window);
        Draw(scene, window);
    };
    options.onEvent = [this, previous = std::move(options.onEvent)](const void* event) {
        HandleEvent(event);
        if (previous) previous(event);
    };
}

void DebugOverlay::Open(Window& window) {
    if (_context) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    _context = ImGui::CreateContext();
    ImGui::SetCurrentContext(_context);
    ImGuiIO& io = ImGui::GetIO();
    // Null names stop ImGui from writing its settings and log files to the working directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    bool started = ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(window.NativeWindow()),
                                                window.NativeContext());
    // The SDL backend is already up here, so it has to be undone if the OpenGL one fails.
    if (started && !ImGui_ImplOpenGL3_Init(kGlslVersion)) {
        ImGui_ImplSDL2_Shutdown();
        started = false;
    }
    if (!started) {
        std::fprintf(stderr, "debug overlay: its drawing did not start\n");
        ImGui::DestroyContext(_context);
        _context = nullptr;
    }
    ImGui::SetCurrentContext(previous);
}

void DebugOverlay::Close() {
    if (!_context) return;
    {
        // The backends find their state through the current context, so they must shut down while
        // it is current and before it is destroyed.
        ContextScope scope(_context);
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::DestroyContext(_context);
    // If the overlay's own context was current, its pointer is now dangling and must not be
    // restored.
    if (previous != _context) ImGui::SetCurrentContext(previous);
    _context = nullptr;
}

void DebugOverlay::HandleEvent(const void* sdlEvent) {
    const auto* event = static_cast<const SDL_Event*>(sdlEvent);
    // Ignoring repeats makes a held key toggle once instead of flickering.
    if (event->type == SDL_KEYDOWN && event->key.repeat == 0 &&
        event->key.keysym.sym == kToggleKey) {
        _visible = !_visible;
    }
}

void DebugOverlay::Draw(Scene& scene, Window& window) {
    // All early returns come before NewFrame, so each started frame reaches Render.
    if (!_visible || !_context || !_options.collect) return;
    // The view the scene was drawn through: the first active, enabled camera.
    const Camera* camera = nullptr;
    for (const Camera* c : scene.FindComponents<Camera>()) {
        if (c->Enabled()) {
            camera = c;
            break;
        }
    }
    if (!camera) return;
    // The list is a member reused between frames; without clearing, old shapes would pile up.
    _shapes.Clear();
    _options.collect(scene, _shapes);

    ContextScope scope(_context);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    // The scene is drawn at the drawable's size; ImGui lays out in window points.
    const Vec2 size(static_cast<float>(window.Width()), static_cast<float>(window.Height()));
    for (const DebugShapes::Line& line : _shapes.lines) {
        // A line with an end behind the camera is left out.
        Vec2 a, b;
        if (!Project(*camera, size, line.from, a) || !Project(*camera, size, line.to, b)) continue;
        list->AddLine(ImVec2(a.x, a.y), ImVec2(b.x, b.y), Colour(line.colour), kLineWidth);
    }
    for (const DebugShapes::Label& label : _shapes.labels) {
        Vec2 p;
        if (!Project(*camera, size, label.at, p)) continue;
        ImVec2 extent = ImGui::CalcTextSize(label.text.c_str());
        // The padding passed here matches the backing box's margin, which keeps the box on screen
        // too, not just the text.
        const auto at = LabelCorner(p, Vec2(extent.x, extent.y), size, Vec2(kLabelPadX, kLabelPadY));
        if (!at) continue;
        ImVec2 corner(at->x, at->y);
        // Added before the text because ImGui paints in the order of the calls.
        list->AddRectFilled(ImVec2(corner.x - kLabelPadX, corner.y - kLabelPadY),
                            ImVec2(corner.x + extent.x + kLabelPadX, corner.y + extent.y + kLabelPadY),
                            IM_COL32(0, 0, 0, 170), 3.0f);
        list->AddText(corner, Colour(label.colour), label.text.c_str());
    }
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace platform
