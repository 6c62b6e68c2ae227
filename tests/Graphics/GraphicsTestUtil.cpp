/*
 * Builds one-colour pictures in memory and stores pictures as PNG files for the graphics tests.
 */
#include "GraphicsTestUtil.h"

#include <gtest/gtest.h>

#include <filesystem>

RgbaImage SolidImage(int width, int height, uint32_t rgba) {
    RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        for (int channel = 0; channel < 4; ++channel) {
            // The shift grows with the channel, so the low byte comes first: 0xFF102030 is stored
            // as 30 20 10 FF.
            image.pixels[i + channel] = static_cast<uint8_t>(rgba >> (8 * channel));
        }
    }
    return image;
}

void WritePng(const std::string& folder, const std::string& name, const RgbaImage& image) {
    const std::filesystem::path path = std::filesystem::path(folder) / name;
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(SaveImagePng(image, path.string())) << path;
}
