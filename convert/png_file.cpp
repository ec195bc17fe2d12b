// convert/png_file.cpp - grey pictures to and from PNG bytes through libpng's
// simplified interface; transparency is laid over white.
#include <png.h>

#include <cstring>

#include "glyphmill/convert/input.h"

namespace {

constexpr uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

}  // namespace

bool IsPng(const uint8_t* data, size_t size)
{
    // The length test comes first, so a buffer shorter than the signature is refused before memcmp
    // could read past its end.
    return size >= 8 && std::memcmp(data, Signature, 8) == 0;
}

bool DecodePng(const uint8_t* data, size_t size, GreyPicture& picture, FormatError& error)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        error = {std::string("bad PNG: ") + image.message, -1};
        return false;
    }
    // The size is checked before the picture is allocated.
    if (SheetScale(image.width, image.height) == 0) {
        error = {"a picture of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                     " pixels is no font sheet (16 x 16 cells of 8 x 8, 128 x 128 pixels or a multiple)",
                 -1};
        // The successful begin call left libpng holding read state, which finish_read would
        // release; this early return skips that call.
        png_image_free(&image);
        return false;
    }
    // The begin call filled in the file's own format. Replacing it asks libpng for one grey byte
    // per pixel, and must precede PNG_IMAGE_SIZE, which depends on it: 128 x 128 gives 16384
    // bytes.
    image.format = PNG_FORMAT_GRAY;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.pixels.assign(PNG_IMAGE_SIZE(image), 0);
    png_color white = {255, 255, 255};
    // The format has no alpha, so libpng blends transparent pixels onto white. Stride 0 means rows
    // packed without padding. On failure, picture has already been resized.
    if (!png_image_finish_read(&image, &white, picture.pixels.data(), 0, nullptr)) {
        error = {std::string("bad PNG: ") + image.message, -1};
        png_image_free(&image);
        return false;
    }
    return true;
}

bool EncodePng(const GreyPicture& picture, std::string& bytes)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_GRAY;
    png_alloc_size_t length = 0;
    // This first pass stores nothing and only measures the encoded length; if it fails, bytes is
    // still untouched.
    if (!png_image_write_get_memory_size(image, length, 0, picture.pixels.data(), 0, nullptr)) return false;
    bytes.assign(length, '\0');
    if (!png_image_write_to_memory(&image, bytes.data(), &length, 0, picture.pixels.data(), 0, nullptr))
        return false;
    bytes.resize(length);
    return true;
}
