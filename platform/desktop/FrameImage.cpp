/*
 * Reads single pixels from a tightly packed RGBA8 frame and saves the frame as a PNG file.
 */
#include "platform/desktop/DesktopClient.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace hh {

Color FrameImage::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return colors::black;
    // Widened before multiplying so that a large frame cannot overflow int; pixel (2, 1) of a
    // frame 10 wide starts at byte (10 + 2) * 4 = 48.
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool FrameImage::writePng(const std::filesystem::path& file, std::string* error) const {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        if (error) *error = "no frame to write";
        return false;
    }
    if (file.has_parent_path()) {
        std::error_code ec;
        // A failure here is not reported by itself: the write below then fails and sets the error.
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    if (!stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4)) {
        if (error) *error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace hh
