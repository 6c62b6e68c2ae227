#pragma once
// PNG bytes of an image: eight-bit RGBA, no row filter, deflated at zlib's fastest level. Shots and
// thumbnails are written often and read rarely, so speed counts for more than a few bytes of size.
#include <string>

struct RgbaImage;

// The whole file's bytes; empty for an empty image or when zlib fails.
std::string EncodePng(const RgbaImage& image);
