#pragma once
// Small helpers for graphics tests: images made in memory and written into a test bundle.
#include <string>

#include "Graphics/RgbaImage.h"

// A width x height image of one colour (R in the low byte).
RgbaImage SolidImage(int width, int height, uint32_t rgba);
// Writes the image as PNG to folder/name (creating folders); fails the test when it cannot.
void WritePng(const std::string& folder, const std::string& name, const RgbaImage& image);
