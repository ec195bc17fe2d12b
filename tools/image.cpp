// tools/image.cpp - PNG files through libpng's simplified interface.
#include "glyphmill/tools/image.h"

#include <png.h>

// Moves pictures between PNG files and a tightly packed RGBA buffer, whose row-by-row layout the
// two pixel functions index directly.
bool ReadPng(const std::string& path, Picture& picture)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Must precede the sizing below: PNG_IMAGE_SIZE depends on the format, here 4 bytes a pixel.
    image.format = PNG_FORMAT_RGBA;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    // On failure picture has already lost its old size and pixels.
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

bool WritePng(const std::string& path, const Picture& picture)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, picture.rgba.data(), 0, nullptr) != 0;
}

uint32_t PictureRgb(const Picture& picture, int x, int y)
{
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return 0xFFFFFFFFu;
    const uint8_t* p = &picture.rgba[4 * (static_cast<size_t>(y) * picture.width + x)];
    // Alpha is dropped and the top byte stays 0, so even white, 0x00FFFFFF, differs from the
    // out-of-range result.
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
}

void PicturePut(Picture& picture, int x, int y, uint32_t rgb, uint8_t alpha)
{
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return;
    // At width 10, point (3, 2) starts at byte 4 * (2 * 10 + 3) = 92.
    uint8_t* p = &picture.rgba[4 * (static_cast<size_t>(y) * picture.width + x)];
    p[0] = static_cast<uint8_t>(rgb >> 16);
    p[1] = static_cast<uint8_t>(rgb >> 8);
    p[2] = static_cast<uint8_t>(rgb);
    p[3] = alpha;
}
