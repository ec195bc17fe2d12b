// glyphmill/tools/image.h - RGB pictures for the tools: read and write PNG files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // 4 bytes a pixel, row by row
};

bool ReadPng(const std::string& path, Picture& picture);
bool WritePng(const std::string& path, const Picture& picture);

// The pixel as 0xRRGGBB; 0xFFFFFFFF for a point outside the picture.
uint32_t PictureRgb(const Picture& picture, int x, int y);
void PicturePut(Picture& picture, int x, int y, uint32_t rgb, uint8_t alpha = 255);
