#pragma once
// Draws the scene into the current GL context, in the scene's Draw phase: every active,
// enabled MeshRenderer through the first active Camera, lit by the first active
// DirectionalLight (without one, lit materials show their plain colour), with the light's
// shadows and the camera's fog and see-through (see Camera and DirectionalLight). Opaque
// materials first, batched per built-in shape; transparent ones after, farthest first, opaque
// shapes the camera sees through among them. Each frame is first laid out as a DrawList (see
// DrawList.h, buildable without GL), then submitted. Without an attached context (headless
// runs) Draw does nothing.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/Scene.h"

namespace platform {

class Renderer : public SceneSystem {
public:
    static constexpr SystemSlot kSlot = SystemSlot::Drawing3D;
    Renderer();
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Called by the window once its GL context is current; GL objects are made on the first
    // Draw. Detach before the context goes away: it frees them.
    void AttachContext();
    void DetachContext();
    bool HasContext() const;
    // Whether a light that casts shadows may draw them (a setting for slow devices; on by
    // default). The function is asked as each frame is drawn; an empty one allows them.
    void SetShadowsSetting(std::function<bool()> allowed);
    // The framebuffer size in pixels.
    void SetViewport(int width, int height);

    void Draw(Scene& scene) override;

    struct Stats {
        int drawCalls = 0;
        int objects = 0;      // mesh renderers drawn
        int transparent = 0;  // of which transparent (see-through ones included)
        int seeThrough = 0;   // opaque shapes drawn see-through between camera and target
        int shadowPasses = 0; // 1 when the shadow map was drawn
        int stillMapDraws = 0; // 1 when the map of the shadow casters that stand still was drawn
    };
    const Stats& LastFrameStats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace platform
