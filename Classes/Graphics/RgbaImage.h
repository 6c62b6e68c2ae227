#pragma once
// Decoded pixels, four bytes per pixel in the order red, green, blue, alpha, rows top to bottom.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    bool Empty() const { return width <= 0 || height <= 0; }
    uint8_t* Row(int y) { return pixels.data() + static_cast<size_t>(y) * width * 4; }
    const uint8_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * width * 4; }
};

// Largest side we accept from an image file; anything larger is treated as damaged (a GL ES 1.1
// device cannot hold it, and a bogus header must not drive a huge allocation).
constexpr int kMaxImageSide = 4096;

// The eight bytes every PNG file starts with.
inline constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Whether the bytes start as a PNG does: the signature, then the header (IHDR) chunk's length and
// type, its width and height in the 8 bytes from offset 16.
bool HasPngHeader(std::string_view bytes);

// Reads the size from a PNG or JPG header without decoding. False for other formats, a damaged
// header or a side of 0 or above kMaxImageSide, so no decoder ever allocates for a bogus size.
bool ReadImageSize(std::string_view bytes, int& width, int& height);

// Decodes PNG or JPG bytes. Returns an empty image (and logs the name) when the bytes are not a
// readable image or its size is out of range.
RgbaImage DecodeImage(std::string_view bytes, std::string_view nameForLog);

// Reads and decodes a resource through the checked resource lookup (Caches, Documents, bundle).
RgbaImage LoadImageResource(std::string_view name);

// Writes the image as a PNG file (screenshots, golden images). False on failure.
bool SaveImagePng(const RgbaImage& image, const std::string& path);

// Writes the image as a JPEG file at the quality (1 to 100). False on failure.
bool SaveImageJpeg(const RgbaImage& image, const std::string& path, int quality);

// The whole image stretched to the given size (the aspect ratio is not kept), sampling the nearest
// pixel. Empty when either image has no pixels.
RgbaImage StretchImage(const RgbaImage& image, int width, int height);

// The image at 1/factor of its width and height (each pixel the average of its factor x factor
// block), opaque: the alpha channel is ignored. Empty when the result would have no pixels.
RgbaImage ShrinkImageOpaque(const RgbaImage& image, int factor);
