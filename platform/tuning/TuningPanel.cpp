/*
 * Draws the tuning window with ImGui over the finished frame and passes each change to the model.
 * Attach wraps the run's hooks: Open creates the ImGui context and its two backends, HandleEvent
 * feeds them input, Draw builds and renders the window, and Close takes everything down. Draw also
 * collects the rows anew whenever the scene's load count has changed. _open tells whether the
 * context exists, and _capturesPointer carries the mouse claim from one Draw to the pointer hook.
 * Widgets work on local copies, so the model decides which value is stored.
 */
#include "platform/tuning/TuningPanel.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Scene.h"
#include "platform/app/RunWindowed.h"
#include "platform/render/Window.h"

namespace platform {
namespace {

constexpr SDL_Keycode kToggleKey = SDLK_F1;
constexpr const char* kGlslVersion = "#version 330 core";
constexpr float kPanelMargin = 8.0f;        // pixels from the window's top left corner
constexpr float kPanelWidth = 420.0f;       // pixels, at most the window's width less margins
constexpr float kPanelHeightShare = 0.6f;   // of the window's height
constexpr float kDragSpeed = 0.01f;         // per pixel, for floats without a range
constexpr float kMinWidgetWidth = 80.0f;    // pixels, however long the field names are
// ImGui's sliders and drags also round an edited value to this format: 0.12345 becomes 0.123.
const char* const kFloatFormat = "%.3f";

// Item callback for ImGui::Combo. The returned text points into the row's own string, so the names
// must stay unchanged while the combo is drawn.
bool EnumName(void* data, int index, const char** text) {
    const auto& names = *static_cast<const std::vector<std::string>*>(data);
    if (index < 0 || index >= static_cast<int>(names.size())) return false;
    *text = names[static_cast<std::size_t>(index)].c_str();
    return true;
}

// Width the widgets leave on their right for the longest field name and the edited mark, so
// neither is cut off by the window's edge.
float LabelRoom(const TuningModel& model, const TuningComponent& component) {
    float widest = 0.0f;
    for (const TuningGroup& group : component.groups)
        for (std::size_t r = 0; r < group.rowCount; ++r) {
            const std::string& name = model.Rows()[group.firstRow + r].field;
            widest = std::max(widest, ImGui::CalcTextSize(name.c_str()).x);
        }
    const ImGuiStyle& style = ImGui::GetStyle();
    // The " *" is measured because DrawRow puts that mark behind the label of an edited row.
    return widest + ImGui::CalcTextSize(" *").x + style.ItemInnerSpacing.x + style.IndentSpacing;
}

}  // namespace

// The model reads the type names from _options, since the parameter has been moved from by then.
// This relies on _options being declared before _model.
TuningPanel::TuningPanel(TuningPanelOptions options)
    : _options(std::move(options)), _model(_options.componentTypes) {}

// Does nothing if the closing hook already ran; otherwise the GL context must still be current
// here, as the backend frees its GL objects.
TuningPanel::~TuningPanel() { Close(); }

void TuningPanel::Attach(WindowedOptions& options) {
    // The old hook is moved into the lambda before the assignment replaces it, so several users
    // can chain onto the same options. The lambdas hold `this`, which is why the panel must stay
    // alive and in place.
    options.onWindowOpened = [this, previous = std::move(options.onWindowOpened)](Scene& scene,
                                                                                  Window& window) {
        if (previous) previous(scene, window);
        Open(window);
    };
    options.onFrameDrawn = [this, previous = std::move(options.onFrameDrawn)](Scene& scene,
                                                                              Window& window) {
        if (previous) previous(scene, window);
        Draw(scene, window);
    };
    // Closing runs in the reverse order of opening: the panel goes first, while whatever the
    // earlier hook set up still exists.
    options.onWindowClosing = [this, previous = std::move(options.onWindowClosing)](
                                  Scene& scene, Window& window) {
        Close();
        if (previous) previous(scene, window);
    };
    // The panel sees an event first, but the earlier hook gets it too, even the toggle key.
    options.onEvent = [this, previous = std::move(options.onEvent)](const void* event) {
        HandleEvent(event);
        if (previous) previous(event);
    };
    options.pointerCaptured = [this, previous = std::move(options.pointerCaptured)]() {
        return CapturesPointer() || (previous && previous());
    };
}

void TuningPanel::Open(Window& window) {
    // A second Open would create another context and lose track of the first.
    if (_open) return;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the panel keeps no layout file
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    // Each failure undoes just the steps that succeeded and leaves _open false, so Draw still
    // collects rows but shows nothing.
    if (!ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(window.NativeWindow()),
                                      window.NativeContext())) {
        std::fprintf(stderr, "tuning panel: the window system backend did not start\n");
        ImGui::DestroyContext();
        return;
    }
    if (!ImGui_ImplOpenGL3_Init(kGlslVersion)) {
        std::fprintf(stderr, "tuning panel: the OpenGL backend did not start\n");
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        return;
    }
    _open = true;
}

void TuningPanel::Close() {
    if (!_open) return;
    // The backends keep their state in the ImGui context, so they shut down before it is
    // destroyed.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    _open = false;
    _capturesPointer = false;
}

void TuningPanel::HandleEvent(const void* sdlEvent) {
    const auto* event = static_cast<const SDL_Event*>(sdlEvent);
    // Key repeats are ignored, so holding the key toggles once. This works without an open context
    // too, and the toggle press is not passed to ImGui.
    if (event->type == SDL_KEYDOWN && event->key.repeat == 0 &&
        event->key.keysym.sym == kToggleKey) {
        _visible = !_visible;
        // Without this, showing the panel again before the next Draw would revive an old claim on
        // the mouse.
        if (!_visible) _capturesPointer = false;
        return;
    }
    if (_open) ImGui_ImplSDL2_ProcessEvent(event);
}

void TuningPanel::Draw(Scene& scene, Window& window) {
    // Checked before the visibility test, so the model follows reloads while the panel is hidden
    // and is up to date when it appears.
    if (scene.LoadCount() != _collectedLoad) {
        _model.Collect(scene);
        _collectedLoad = scene.LoadCount();
    }
    if (!_open || !_visible) {
        _capturesPointer = false;
        return;
    }
    // Both backends must start their frame before ImGui::NewFrame, which uses the display size,
    // time and input they supply.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();

    const float width = static_cast<float>(window.Width());
    const float height = static_cast<float>(window.Height());
    // FirstUseEver sets position and size once, so the user can move and resize the window
    // afterwards. A 1280 by 720 window gives a panel of 420 by 432 pixels; at a width of 400 it is
    // 384 wide.
    ImGui::SetNextWindowPos(ImVec2(kPanelMargin, kPanelMargin), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(
        ImVec2(std::min(kPanelWidth, width - 2 * kPanelMargin), height * kPanelHeightShare),
        ImGuiCond_FirstUseEver);
    DrawWindow(scene);

    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // Read after the widgets were built, and valid for the pointer hook until the next Draw.
    _capturesPointer = ImGui::GetIO().WantCaptureMouse;
}

void TuningPanel::DrawWindow(Scene& scene) {
    // Passing &_visible adds a close button that hides the panel just as the key does. End must be
    // called even when Begin returns false, as it does for a collapsed window.
    if (!ImGui::Begin("Tuning (F1)", &_visible)) {
        ImGui::End();
        return;
    }

    if (ImGui::Button("Reload level")) {
        if (_options.reloadWithOverrides) {
            std::vector<FieldOverride> overrides = _model.Overrides();
            // Counted now because the list is moved into the callback.
            const std::size_t count = overrides.size();
            _options.reloadWithOverrides(scene, std::move(overrides));
            // From here on Discard goes back to these values. The rows are collected again once
            // Draw sees the new load count, and keep their edits.
            _model.MarkApplied();
            _status = "Reloading with " + std::to_string(count) + " tuned value(s).";
            _statusIsError = false;
        }
    }
    ImGui::SameLine();
    const bool canWrite = !_options.scenePath.empty();
    ImGui::BeginDisabled(!canWrite);
    if (ImGui::Button("Write to scene file")) {
        // Writing leaves the model as it is, so the values remain edited and unapplied ones can
        // still be discarded.
        std::vector<FieldOverride> values = _model.Overrides();
        std::string error;
        if (values.empty()) {
            _status = "No tuned values to write.";
            _statusIsError = false;
        } else if (WriteFieldValues(_options.scenePath, values, error)) {
            _status = "Wrote " + std::to_string(values.size()) + " value(s) to " +
                      _options.scenePath + ".";
            _statusIsError = false;
        } else {
            _status = "Not written: " + error;
            _statusIsError = true;
        }
    }
    ImGui::EndDisabled();
    // This tests the last item, so it must directly follow the button. A disabled item reports no
    // hover without the flag.
    if (!canWrite && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", _options.writeHint.c_str());
    ImGui::SameLine();
    ImGui::BeginDisabled(!_model.HasUnappliedEdits());
    if (ImGui::Button("Discard edits")) {
        _model.DiscardEdits();
        _status.clear();
    }
    ImGui::EndDisabled();

    if (!canWrite) {
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
        ImGui::TextWrapped("To write values, %s.", _options.writeHint.c_str());
        ImGui::PopStyleColor();
    }
    // The status is passed through "%s" because a path or an error text may contain a percent
    // sign.
    if (!_status.empty()) {
        if (_statusIsError)
            ImGui::TextColored(ImVec4(1.0f, 0.4f, 0.4f, 1.0f), "%s", _status.c_str());
        else
            ImGui::TextWrapped("%s", _status.c_str());
    }
    ImGui::Separator();

    // This reference and the row indices stay valid through the loop, as the setters called from
    // DrawRow change rows in place.
    const std::vector<TuningComponent>& components = _model.Components();
    if (components.empty()) ImGui::TextDisabled("This scene has no tuning components.");
    if (ImGui::BeginTabBar("components", ImGuiTabBarFlags_FittingPolicyScroll)) {
        for (std::size_t c = 0; c < components.size(); ++c) {
            const TuningComponent& component = components[c];
            // Two components of the same type have the same tab label; the index keeps their ImGui
            // ids apart.
            ImGui::PushID(static_cast<int>(c));
            if (ImGui::BeginTabItem(component.type.c_str())) {
                ImGui::TextDisabled("on %s%s%s", component.objectName.c_str(),
                                    component.objectId.empty() ? "" : ", id ",
                                    component.objectId.c_str());
                // A negative width means "leave this much on the right". With 400 pixels available
                // and labels needing 350, min() picks 320 and the widget keeps its 80 pixels;
                // labels needing 150 leave it 250.
                ImGui::PushItemWidth(-std::min(LabelRoom(_model, component),
                                               ImGui::GetContentRegionAvail().x - kMinWidgetWidth));
                for (std::size_t g = 0; g < component.groups.size(); ++g) {
                    const TuningGroup& group = component.groups[g];
                    // Headings may repeat within a component, so the group index keeps their open
                    // states separate.
                    ImGui::PushID(static_cast<int>(g));
                    bool open = group.heading.empty() ||
                                ImGui::CollapsingHeader(group.heading.c_str(),
                                                        ImGuiTreeNodeFlags_DefaultOpen);
                    // The subheading is drawn just while its heading is open, and `open` then
                    // takes over the state of the inner node.
                    const bool nested = open && !group.subheading.empty();
                    if (nested)
                        open = ImGui::TreeNodeEx(group.subheading.c_str(),
                                                 ImGuiTreeNodeFlags_DefaultOpen);
                    if (open) {
                        for (std::size_t r = 0; r < group.rowCount; ++r)
                            DrawRow(group.firstRow + r);
                        // TreePop belongs to a TreeNodeEx that returned true, which holds here; a
                        // CollapsingHeader needs no pop.
                        if (nested) ImGui::TreePop();
                    }
                    ImGui::PopID();
                }
                ImGui::PopItemWidth();
                ImGui::EndTabItem();
            }
            ImGui::PopID();
        }
        ImGui::EndTabBar();
    }
    ImGui::End();
}

void TuningPanel::DrawRow(std::size_t index) {
    // The setters change this same row, so `edited` below already reflects a change made in this
    // frame.
    const TuningRow& row = _model.Rows()[index];
    const char* label = row.field.c_str();
    ImGui::PushID(static_cast<int>(index));
    switch (row.kind) {
        case TuningKind::Bool: {
            bool value = row.boolValue;
            if (ImGui::Checkbox(label, &value)) _model.SetBool(index, value);
            break;
        }
        case TuningKind::Int: {
            int value = row.intValue;
            bool changed = false;
            if (row.hasRange) {
                // Rounded inwards like the bounds in SetNumber, so the slider offers no value the
                // model would alter: 0.5 to 3.2 slides from 1 to 3. AlwaysClamp also limits
                // numbers typed into the slider.
                changed = ImGui::SliderInt(label, &value, static_cast<int>(std::ceil(row.min)),
                                           static_cast<int>(std::floor(row.max)), "%d",
                                           ImGuiSliderFlags_AlwaysClamp);
            } else {
                changed = ImGui::InputInt(label, &value);
            }
            if (changed) _model.SetNumber(index, value);
            break;
        }
        case TuningKind::Float: {
            float value = row.floatValue;
            bool changed = false;
            if (row.hasRange) {
                changed = ImGui::SliderFloat(label, &value, static_cast<float>(row.min),
                                             static_cast<float>(row.max), kFloatFormat,
                                             ImGuiSliderFlags_AlwaysClamp);
            } else {
                // Equal minimum and maximum tell DragFloat that there are no bounds.
                changed = ImGui::DragFloat(label, &value, kDragSpeed, 0.0f, 0.0f, kFloatFormat);
            }
            // SetNumber clamps again in double and ignores a value that is not finite, in which
            // case the row keeps its old one.
            if (changed) _model.SetNumber(index, value);
            break;
        }
        case TuningKind::Enum: {
            int value = row.intValue;
            // Combo takes its data as a plain void pointer, so const is cast away; EnumName does
            // not modify the names.
            auto* names = const_cast<std::vector<std::string>*>(&row.enumNames);
            if (ImGui::Combo(label, &value, &EnumName, names, static_cast<int>(names->size())))
                _model.SetNumber(index, value);
            break;
        }
        case TuningKind::Other:
            ImGui::TextDisabled("%s (set in the scene file)", label);
            break;
    }
    if (row.edited) {
        ImGui::SameLine();
        ImGui::TextDisabled("*");
    }
    ImGui::PopID();
}

}  // namespace platform
