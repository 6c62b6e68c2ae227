#pragma once
// Decodes the common kind of PNG, 8 bits per channel with an alpha channel (every picture the
// bundle ships), straight into an image's pixels. Going through a decoder's own surface would hold
// every picture twice and copy it once more, which for the start-up's full-screen pictures costs as
// much as the decoding itself.
#include <string_view>

#include "Graphics/RgbaImage.h"

// True when the bytes are such a PNG and decoded whole into `image`. False for any other kind of
// image (which the general decoder then reads), for a size past kMaxImageSide and for damaged
// data; `image` is then left empty.
bool DecodeRgbaPng(std::string_view bytes, RgbaImage& image);
