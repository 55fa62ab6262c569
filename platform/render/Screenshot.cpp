#include "platform/render/Screenshot.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/render/GlApi.h"
#include <stb_image_write.h>

#include "platform/core/OutputFile.h"

namespace platform {

bool SaveScreenshot(const std::string& pngPath, std::string* error) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int width = viewport[2];
    const int height = viewport[3];
    if (width <= 0 || height <= 0) {
        if (error) *error = "nothing drawn to capture";
        return false;
    }
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    // Opaque RGB: a clear colour with alpha below 1 must not make the picture see-through.
    glReadPixels(viewport[0], viewport[1], width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // GL's first row is the bottom one; PNG's is the top.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    std::vector<unsigned char> flipped(pixels.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(&flipped[static_cast<std::size_t>(y) * rowBytes],
                    &pixels[static_cast<std::size_t>(height - 1 - y) * rowBytes], rowBytes);
    // Encoded in memory first, then written whole, so a full disk leaves no cut-off picture.
    std::string png;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 3, flipped.data(),
                                static_cast<int>(rowBytes))) {
        if (error) *error = pngPath + ": cannot write the screenshot: the picture could not be encoded";
        return false;
    }
    std::string why;
    if (!WriteWholeFile(pngPath, png, why)) {
        if (error) *error = pngPath + ": cannot write the screenshot: " + why;
        return false;
    }
    return true;
}

}  // namespace platform
