// glyphmill/generate/png.h - PNG files written without a library, for the
// build tools: 8-bit RGBA, compressed with deflate's fixed codes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The bytes of a PNG file of width x height RGBA pixels (4 bytes a pixel,
// row after row, top first).
std::string EncodePng(int width, int height, const std::vector<uint8_t>& rgba);

// The bytes in a zlib stream (one deflate block of fixed codes, with
// back-references up to 32 KiB behind), as PNG and gzip readers take them.
std::string ZlibCompress(const uint8_t* bytes, size_t size);
