// The web build leaves the tuning panel and the debug overlay out: they are level designers'
// tools for the desktop (F1, F2), and drawing them needs the desktop's UI library. Here they
// attach nothing; the first attach says so on the console.
#include <cstdio>

#include "platform/tuning/DebugOverlay.h"
#include "platform/tuning/TuningPanel.h"

namespace platform {

TuningPanel::TuningPanel(TuningPanelOptions options)
    : _options(std::move(options)), _model(_options.componentTypes) {}
TuningPanel::~TuningPanel() = default;
void TuningPanel::Attach(WindowedOptions&) {
    std::printf("hollow-stacks: the tuning panel (F1) is desktop-only\n");
}
void TuningPanel::Open(Window&) {}
void TuningPanel::Close() {}
void TuningPanel::HandleEvent(const void*) {}
void TuningPanel::Draw(Scene&, Window&) {}

DebugOverlay::DebugOverlay(DebugOverlayOptions options) : _options(std::move(options)) {}
DebugOverlay::~DebugOverlay() = default;
void DebugOverlay::Attach(WindowedOptions&) {
    std::printf("hollow-stacks: the debug overlay (F2) is desktop-only\n");
}
void DebugOverlay::Open(Window&) {}
void DebugOverlay::Close() {}
void DebugOverlay::HandleEvent(const void*) {}
void DebugOverlay::Draw(Scene&, Window&) {}

}  // namespace platform
