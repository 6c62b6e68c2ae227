/*
 * Turns PNG and JPEG bytes into tightly packed R, G, B, A rows, writes such images back to files,
 * and resizes them. Loading reads the size from the header first, then tries the PNG decoder, then
 * SDL_image, whose surface is converted if its layout differs. A failed load is logged and gives
 * an empty image; a failed save returns false without logging here. The two resizing functions
 * return new images and leave their source alone.
 */
#include "Graphics/RgbaImage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "App/FileUtil.h"
#include "App/Log.h"
#include "Graphics/PngEncoder.h"
#include "Graphics/PngRgbaDecoder.h"
#include "Graphics/SdlSurfacePtr.h"

namespace {

// The rows are appended as they are copied: sizing the vector first would clear every byte of it
// only to overwrite it, which for the start-up's full-screen pictures was a good part of decoding.
RgbaImage CopyFromSurface(SDL_Surface* surface) {
    // The surface must already hold four bytes per pixel in R, G, B, A order: nothing is converted
    // here.
    RgbaImage image;
    image.width = surface->w;
    image.height = surface->h;
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    image.pixels.reserve(rowBytes * image.height);
    const auto* source = static_cast<const uint8_t*>(surface->pixels);
    for (int y = 0; y < image.height; ++y) {
        // Rows are stepped by the pitch, which may include padding after the last pixel; copying
        // the surface as one block would carry that padding into the image.
        const uint8_t* row = source + static_cast<size_t>(y) * surface->pitch;
        image.pixels.insert(image.pixels.end(), row, row + rowBytes);
    }
    return image;
}

// The caller makes sure that count bytes are readable. Bytes 0x01, 0x02 give 258; beyond four
// bytes the earliest would be shifted out.
uint32_t ReadBigEndianWord(const unsigned char* bytes, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

// Width and height from a JPEG's first start-of-frame segment.
bool ReadJpegSize(const unsigned char* bytes, size_t size, uint32_t& width, uint32_t& height) {
    // Skips the two-byte start-of-image marker that the caller has already matched.
    size_t offset = 2;
    // The furthest byte read below is offset + 8, the low byte of the width, so this bound covers
    // every read in the loop.
    while (offset + 9 < size) {
        if (bytes[offset] != 0xFF) {
            return false;
        }
        const unsigned char marker = bytes[offset + 1];
        const uint32_t length = ReadBigEndianWord(bytes + offset + 2, 2);
        // Markers C0 to CF begin a frame, except C4 (Huffman tables), C8 (reserved) and CC
        // (arithmetic coding conditioning).
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            // After the marker and the length, two bytes each, comes one byte of sample precision,
            // then the height before the width.
            height = ReadBigEndianWord(bytes + offset + 5, 2);
            width = ReadBigEndianWord(bytes + offset + 7, 2);
            return true;
        }
        // A segment's length counts its own two bytes, so a smaller value is malformed.
        if (length < 2) {
            return false;
        }
        // The length leaves out the marker, hence the extra 2: a segment of length 16 moves the
        // offset by 18.
        offset += 2 + length;
    }
    return false;
}

}  // namespace

// The 24 bytes are the signature (8), the chunk length (4), the name IHDR (4), the width (4) and
// the height (4), so a true answer lets ReadImageSize read both sizes.
bool HasPngHeader(std::string_view bytes) {
    return bytes.size() >= 24 && std::memcmp(bytes.data(), kPngSignature, sizeof(kPngSignature)) == 0 &&
           std::memcmp(bytes.data() + 12, "IHDR", 4) == 0;
}

// Reads the header alone, so success does not promise that the rest decodes. The outputs are
// written only on success.
bool ReadImageSize(std::string_view bytes, int& width, int& height) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    uint32_t w = 0;
    uint32_t h = 0;
    if (HasPngHeader(bytes)) {
        w = ReadBigEndianWord(data + 16, 4);
        h = ReadBigEndianWord(data + 20, 4);
    } else if (bytes.size() >= 4 && data[0] == 0xFF && data[1] == 0xD8) {
        if (!ReadJpegSize(data, bytes.size(), w, h)) {
            return false;
        }
    } else {
        return false;
    }
    // The comparison is unsigned and comes before the casts, so a huge 32-bit size is refused
    // instead of turning into a negative int.
    if (w == 0 || h == 0 || w > static_cast<uint32_t>(kMaxImageSide) ||
        h > static_cast<uint32_t>(kMaxImageSide)) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

RgbaImage DecodeImage(std::string_view bytes, std::string_view nameForLog) {
    // A string_view need not end in a zero byte, which the %s in the log calls relies on.
    const std::string name(nameForLog);
    // SDL takes the length as an int, so the upper limit keeps the cast below exact.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) {
        LogPrintf("Image error : %s - empty or oversized file\n", name.c_str());
        return {};
    }
    int width = 0;
    int height = 0;
    // The size is checked before either decoder is given the bytes, so an image too large by its
    // own header is never unpacked.
    if (!ReadImageSize(bytes, width, height)) {
        LogPrintf("Image error : %s - not a PNG or JPG of a size we accept\n", name.c_str());
        return {};
    }
    // False is no error here: the bytes go on to SDL_image, and only its failure is logged.
    if (RgbaImage image; DecodeRgbaPng(bytes, image)) return image;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL_image close the stream, whether or not decoding works. The stream reads the
    // caller's bytes in place.
    SdlSurfacePtr decoded(stream ? IMG_Load_RW(stream, 1) : nullptr);
    if (!decoded) {
        LogPrintf("Image error : %s - %s\n", name.c_str(), IMG_GetError());
        return {};
    }
    // Checked again on the surface itself, because these are the sizes the copy goes by.
    if (decoded->w <= 0 || decoded->h <= 0 || decoded->w > kMaxImageSide || decoded->h > kMaxImageSide) {
        LogPrintf("Image error : %s - size %dx%d out of range\n", name.c_str(), decoded->w, decoded->h);
        return {};
    }
    // ABGR8888 is R, G, B, A in memory on a little-endian machine, RGBA8888 on a big-endian one.
    const Uint32 format =
        SDL_BYTEORDER == SDL_LIL_ENDIAN ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_RGBA8888;
    // A PNG with an alpha channel decodes to that format already: no second surface to convert into.
    if (decoded->format->format == format) return CopyFromSurface(decoded.get());
    // Reached by layouts such as a JPEG's three-byte pixels, which have no alpha and become
    // opaque.
    SdlSurfacePtr converted(SDL_ConvertSurfaceFormat(decoded.get(), format, 0));
    if (!converted) {
        LogPrintf("Image error : %s - %s\n", name.c_str(), SDL_GetError());
        return {};
    }
    return CopyFromSurface(converted.get());
}

RgbaImage LoadImageResource(std::string_view name) {
    FileDataPtr file = LoadResourceFile(name);
    if (!file) {
        LogPrintf("Image error : %s - not found\n", std::string(name).c_str());
        return {};
    }
    // The view points into the file's data, so file has to stay alive until decoding is done.
    return DecodeImage(file->view(), name);
}

namespace {
// A surface over the image's pixels (no copy); null for an empty image.
SdlSurfacePtr SurfaceOverImage(const RgbaImage& image) {
    if (image.Empty()) {
        return nullptr;
    }
    const Uint32 format =
        SDL_BYTEORDER == SDL_LIL_ENDIAN ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_RGBA8888;
    // The surface borrows the pixels, so the image must outlive it and keep its buffer. The
    // const_cast is there because SDL takes a non-const pointer; the JPEG writer only reads
    // through it.
    return SdlSurfacePtr(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(image.pixels.data()), image.width, image.height, 32, image.width * 4, format));
}
}  // namespace

bool SaveImagePng(const RgbaImage& image, const std::string& path) {
    // Encoding happens wholly in memory first, so a failed encode never opens the file.
    const std::string bytes = EncodePng(image);
    if (bytes.empty()) return false;
    // Never waits on a FIFO or writes through a link left at the picture's name.
    const WritableFile out = OpenFileForWriting(path, false);
    // fwrite may only fill the stdio buffer, so a full disk can first show up in the flush; both
    // must succeed.
    return out && std::fwrite(bytes.data(), 1, bytes.size(), out.get()) == bytes.size() &&
           std::fflush(out.get()) == 0;
}

bool SaveImageJpeg(const RgbaImage& image, const std::string& path, int quality) {
    SdlSurfacePtr surface = SurfaceOverImage(image);
    if (!surface) return false;
    // Through the one writer that never waits on a FIFO or writes through a link at the name; the
    // encoder writes into the file it opened.
    const WritableFile out = OpenFileForWriting(path, false);
    // SDL_FALSE leaves the FILE with out. The save call closes the stream, and the file must still
    // be open for the flush after it.
    SDL_RWops* stream = out ? SDL_RWFromFP(out.get(), SDL_FALSE) : nullptr;
    return stream != nullptr && IMG_SaveJPG_RW(surface.get(), stream, 1, quality) == 0 &&
           std::fflush(out.get()) == 0;
}

RgbaImage StretchImage(const RgbaImage& image, int width, int height) {
    if (image.Empty() || width <= 0 || height <= 0) {
        return {};
    }
    RgbaImage stretched;
    stretched.width = width;
    stretched.height = height;
    stretched.pixels.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        // Takes the nearest source row at or before the exact position, without blending. Going
        // from 2 rows to 3 picks rows 0, 0, 1, and y stays below height, so the result stays
        // inside the image. The 64-bit product keeps large sizes from overflowing.
        const uint8_t* source = image.Row(static_cast<int>(static_cast<int64_t>(y) * image.height / height));
        uint8_t* target = stretched.Row(y);
        for (int x = 0; x < width; ++x) {
            const int64_t sourceX = static_cast<int64_t>(x) * image.width / width;
            std::memcpy(target + static_cast<size_t>(x) * 4, source + sourceX * 4, 4);
        }
    }
    return stretched;
}

RgbaImage ShrinkImageOpaque(const RgbaImage& image, int factor) {
    RgbaImage out;
    // Whole blocks only: a width of 11 with factor 4 gives 2 columns, and source columns 8 to 10
    // are dropped. A factor larger than either side gives an empty image.
    if (factor < 1 || image.Empty() || image.width / factor < 1 || image.height / factor < 1) return out;
    out.width = image.width / factor;
    out.height = image.height / factor;
    out.pixels.resize(static_cast<size_t>(out.width) * out.height * 4);
    const unsigned area = static_cast<unsigned>(factor * factor);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            unsigned sum[3] = {0, 0, 0};
            for (int dy = 0; dy < factor; ++dy) {
                // The first pixel of this block's row dy; the block covers factor x factor source
                // pixels.
                const uint8_t* source = image.Row(y * factor + dy) + static_cast<size_t>(x) * factor * 4;
                for (int dx = 0; dx < factor; ++dx)
                    for (int c = 0; c < 3; ++c) sum[c] += source[dx * 4 + c];
            }
            uint8_t* target = out.Row(y) + static_cast<size_t>(x) * 4;
            // The mean is rounded down: 10, 11, 11, 11 sum to 43, and 43 / 4 gives 10. Source
            // alpha plays no part, so see-through pixels weigh as much as solid ones.
            for (int c = 0; c < 3; ++c) target[c] = static_cast<uint8_t>(sum[c] / area);
            target[3] = 255;
        }
    }
    return out;
}
