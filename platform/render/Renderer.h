#pragma once
// Draws the scene into the current GL context, in the scene's Draw phase: every active,
// enabled MeshRenderer through the first active Camera, lit by the first active
// DirectionalLight (without one, lit materials show their plain colour). Opaque materials
// first, batched per built-in shape; transparent ones after, farthest first. Without an
// attached context (headless runs) Draw does nothing.
#include <cstdint>
#include <memory>

#include "platform/core/Scene.h"

namespace platform {

class Renderer : public SceneSystem {
public:
    Renderer();
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Called by the window once its GL context is current; GL objects are made on the first
    // Draw. Detach before the context goes away: it frees them.
    void AttachContext();
    void DetachContext();
    bool HasContext() const;
    // The framebuffer size in pixels.
    void SetViewport(int width, int height);

    void Draw(Scene& scene) override;

    struct Stats {
        int drawCalls = 0;
        int objects = 0;      // mesh renderers drawn
        int transparent = 0;  // of which transparent
    };
    const Stats& LastFrameStats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace platform
