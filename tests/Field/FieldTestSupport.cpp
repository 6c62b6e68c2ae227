#include "Field/FieldTestSupport.h"

#include <algorithm>
#include <filesystem>

RgbaImage PartlyOpaqueImage(int width, int height, int firstOpaqueColumn) {
    RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = std::max(firstOpaqueColumn, 0); x < width; ++x) {
            uint8_t* pixel = image.Row(y) + x * 4;
            pixel[0] = pixel[1] = pixel[2] = pixel[3] = 255;
        }
    }
    return image;
}

void WriteBundlePng(const std::string& bundle, const std::string& name, const RgbaImage& image) {
    const std::filesystem::path path = std::filesystem::path(bundle) / name;
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(SaveImagePng(image, path.string())) << path;
}
