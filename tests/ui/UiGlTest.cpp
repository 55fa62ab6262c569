// Drawing of widgets over the 3D picture; needs a display (the build runs it under xvfb-run
// when it can) and skips when no window can be opened.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "UiFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "platform/ui/Button.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/WidgetGroup.h"

namespace {

using platform::Vec2;
using platform::Vec4;
using Rgb = std::array<int, 3>;

struct Picture {
    int width = 0;
    int height = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, stbi_image_free};
    // (x, y) in screen pixels, y up from the bottom, like widget positions.
    Rgb At(int x, int y) const {
        const unsigned char* p = pixels.get() + (static_cast<std::size_t>(height - 1 - y) * width + x) * 3;
        return {p[0], p[1], p[2]};
    }
};

void ExpectColour(const Rgb& actual, const Rgb& expected, int tolerance = 3) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "channel " << i;
}

std::unique_ptr<platform::Window> OpenWindow(std::string& error) {
    platform::WindowOptions options;
    options.width = 270;  // half the reference resolution: half a pixel per canvas unit
    options.height = 480;
    options.vsync = false;
    return platform::Window::Create(options, error);
}

Picture Capture(const char* keepVariable = nullptr) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("hs_ui_" + std::to_string(::getpid()) + ".png")).string();
    std::string error;
    EXPECT_TRUE(platform::SaveScreenshot(path, &error)) << error;
    const char* keep = keepVariable ? std::getenv(keepVariable) : nullptr;
    if (keep) std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);
    Picture picture;
    int channels = 0;
    picture.pixels.reset(stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3));
    std::filesystem::remove(path);
    return picture;
}

TEST(UiDrawing, ImagesButtonsAndTextDrawOverTheSceneInOrder) {
    std::string error;
    auto window = OpenWindow(error);
    if (!window) GTEST_SKIP() << "no display to draw on (" << error << "); run under xvfb-run";
    ASSERT_EQ(window->DrawableWidth(), 270);

    uitest::UiScene ui({270, 480});
    auto& renderer = ui.scene.Service<platform::Renderer>();
    renderer.AttachContext();
    renderer.SetViewport(window->DrawableWidth(), window->DrawableHeight());
    ui.scene.CreateObject("camera").AddComponent<platform::Camera>().clearColour = Vec4(0.1f, 0.3f, 0.2f, 1);

    // A blue panel over the lower half, half transparent.
    auto& panel = ui.Widget("panel", {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& panelImage = panel.Object().AddComponent<platform::Image>();
    panelImage.colour = Vec4(0, 0, 1, 0.5f);
    // A red round button on it, at the canvas centre of the lower half.
    auto& button = ui.ImageAt("button", {0, -240}, {200, 200});
    button.sprite.Assign("dot", platform::MakeShapeSprite({platform::SpriteShape::Circle, 64, 64}));
    button.colour = Vec4(1, 0, 0, 1);
    button.Object().AddComponent<platform::Button>();
    // A white square faded to half by a group above it.
    platform::SceneObject& faded = ui.scene.CreateObject("faded", &ui.canvas->GetTransform());
    faded.AddComponent<platform::WidgetGroup>().alpha = 0.5f;
    ui.ImageAt("square", {-200, 100}, {60, 60}, &faded);
    // A white label across the top.
    auto& labelRect = ui.Widget("label", {0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {-40, 160});
    auto& label = labelRect.Object().AddComponent<platform::Text>();
    label.text = "HOLLOW";
    label.fontSize = 120;
    label.bold = true;

    ui.scene.Frame(0.02f);
    Picture picture = Capture("HS_UI_SCREENSHOT");
    ASSERT_TRUE(picture.pixels);

    const Rgb clear{26, 77, 51};
    ExpectColour(picture.At(135, 300), clear);                       // upper half, below the label
    ExpectColour(picture.At(35, 290), {141, 166, 153});              // the faded square
    ExpectColour(picture.At(5, 5), {13, 38, 153});                   // panel blended over the clear colour
    ExpectColour(picture.At(135, 120), {255, 0, 0});                 // the button's middle
    ExpectColour(picture.At(135 - 49, 120 + 49), {13, 38, 153}, 6);  // outside its circle, on the panel
    // The label: some of its pixels are fully white, none outside its rectangle.
    int white = 0;
    for (int y = 390; y < 470; ++y)
        for (int x = 10; x < 260; ++x)
            if (picture.At(x, y) == Rgb{255, 255, 255}) ++white;
    EXPECT_GT(white, 200);
    for (int x = 0; x < 270; ++x) ExpectColour(picture.At(x, 479 - 5), clear, 40);
    EXPECT_EQ(ui.Ui().LastDrawStats().quads, 4);
    renderer.DetachContext();
}

TEST(UiDrawing, AWidgetStillDrawsAfterTheRendererMovesToANewWindow) {
    std::string error;
    auto window = OpenWindow(error);
    if (!window) GTEST_SKIP() << "no display to draw on (" << error << "); run under xvfb-run";
    uitest::UiScene ui({270, 480});
    auto& renderer = ui.scene.Service<platform::Renderer>();
    auto& dot = ui.ImageAt("dot", {0, 0}, {200, 200});
    dot.sprite.Assign("dot", platform::MakeShapeSprite({platform::SpriteShape::Circle, 64, 64}));
    dot.colour = Vec4(1, 1, 0, 1);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        if (run == 1) {
            window.reset();
            window = OpenWindow(error);
            ASSERT_TRUE(window) << error;
        }
        renderer.AttachContext();
        renderer.SetViewport(window->DrawableWidth(), window->DrawableHeight());
        ui.scene.Frame(0.02f);
        Picture picture = Capture();
        ASSERT_TRUE(picture.pixels);
        ExpectColour(picture.At(135, 240), {255, 255, 0});
        ExpectColour(picture.At(5, 5), {0, 0, 0});
        renderer.DetachContext();
    }
}

}  // namespace
