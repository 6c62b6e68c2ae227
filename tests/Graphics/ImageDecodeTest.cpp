/*
 * Checks that picture sizes are read from PNG and JPEG headers, that PNGs decode to exact RGBA
 * bytes, and that unusable input yields an empty image. Pictures are made in memory and encoded in
 * two ways: by SaveImagePng, to test the round trip, and by libpng directly, to test the decoder
 * against files the project did not write itself. Broken files are derived from good ones by
 * cutting them or overwriting bytes at fixed PNG offsets.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include "Graphics/RgbaImage.h"
#include "GraphicsTestUtil.h"
#include "support/TempFolders.h"

namespace {

// A picture whose every texel differs, alpha included, so a decoder that drops, reorders or
// premultiplies a channel, or misplaces a row, shows.
RgbaImage Gradient(int width, int height) {
    RgbaImage image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The casts wrap modulo 256, but 17 and 29 are odd, so the first two channels still
            // tell up to 256 columns and rows apart: x = 16 gives 272, stored as 16.
            image.pixels.insert(image.pixels.end(),
                                {static_cast<uint8_t>(x * 17), static_cast<uint8_t>(y * 29),
                                 static_cast<uint8_t>(x * y + 3), static_cast<uint8_t>(x * 40 + y)});
        }
    }
    return image;
}

// Write callback for libpng. The io pointer is the string handed to png_set_write_fn, which must
// therefore outlive the last write call.
void AppendToString(png_structp png, png_bytep data, png_size_t size) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

// The image as PNG bytes of the colour type (RGBA or RGB, which drops the alpha), optionally
// interlaced: the layouts a patched or downloaded picture may come in.
std::string EncodeWithLibpng(const RgbaImage& image, int colourType, bool interlaced) {
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &bytes, AppendToString, nullptr);
    png_set_IHDR(png, info, image.width, image.height, 8, colourType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The rows always hold four bytes per texel, so for RGB output libpng is told to skip the
    // fourth. This has to come after png_write_info and before the first row.
    if (colourType == PNG_COLOR_TYPE_RGB) png_set_filler(png, 0, PNG_FILLER_AFTER);
    std::vector<png_bytep> rows;
    // png_write_image runs all the Adam7 passes by itself, so it needs every row pointer at once.
    // The cast only suits its signature; the rows are read, not changed.
    for (int y = 0; y < image.height; ++y) rows.push_back(const_cast<uint8_t*>(image.Row(y)));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// Overwrites four bytes in place, highest first as PNG stores its numbers, so the string must
// already reach offset + 4. 100000 (0x000186A0) becomes 00 01 86 A0.
void PutBigEndian(std::string& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(value >> (24 - 8 * i));
}

TEST(ImageDecodeTest, SizesAreReadFromHeadersAndBounded) {
    TempFolders folders;
    WritePng(folders.Bundle(), "p.png", SolidImage(7, 5, 0xFF102030u));
    const std::string png = ReadWholeFile(folders.Bundle() + "/p.png");
    std::string huge = png;
    // The signature takes 8 bytes and the IHDR length and type another 8, which puts the width at
    // offset 16 and the height at 20.
    PutBigEndian(huge, 16, 100000);
    std::string zero = png;
    PutBigEndian(zero, 20, 0);
    // A minimal JPEG header: SOI, an APP0 segment, then SOF0 with height 300 and width 4000.
    const std::string jpeg("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xC0\x00\x11\x08\x01\x2C\x0F\xA0\x03", 18);
    std::string wideJpeg = jpeg;
    wideJpeg[15] = '\x20';  // width 0x20A0 = 8352
    // The PNG cut at 20 bytes keeps its width but loses its height, and the JPEG cut at 10 ends
    // right after the SOF0 marker. The two JPEG widths only show that the limit lies between 4000
    // and 8352.
    const struct {
        const char* label;
        std::string bytes;
        bool accepted;
        int width;
        int height;
    } cases[] = {
        {"png", png, true, 7, 5},
        {"png too wide", huge, false, 0, 0},
        {"png of height 0", zero, false, 0, 0},
        {"png cut in the header", png.substr(0, 20), false, 0, 0},
        {"jpeg", jpeg, true, 4000, 300},
        {"jpeg too wide", wideJpeg, false, 0, 0},
        {"jpeg without frame", jpeg.substr(0, 10), false, 0, 0},
        {"gif", "GIF89a\x01\x00\x01\x00", false, 0, 0},
        {"empty", "", false, 0, 0},
    };
    for (const auto& c : cases) {
        // Both start at 0 and the refused cases expect 0, so a failed read must not leave a
        // half-read size behind.
        int width = 0;
        int height = 0;
        EXPECT_EQ(ReadImageSize(c.bytes, width, height), c.accepted) << c.label;
        EXPECT_EQ(width, c.width) << c.label;
        EXPECT_EQ(height, c.height) << c.label;
    }
    EXPECT_TRUE(DecodeImage(huge, "huge").Empty());
    const RgbaImage decoded = DecodeImage(png, "png");
    // Asserted, not just expected, so that an empty result ends the test before its pixels are
    // indexed.
    ASSERT_EQ(decoded.width, 7);
    EXPECT_EQ(decoded.pixels[0], 0x30);
    EXPECT_EQ(decoded.pixels[2], 0x10);
}

// Every byte value in every channel, alpha included, at an odd width and in noise that does not
// compress (the encoder's output room must still hold it), comes back exactly through the loader.
TEST(ImageDecodeTest, SavedPngReadsBackPixelExact) {
    TempFolders folders;
    RgbaImage image;
    image.width = 257;
    image.height = 33;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4);
    uint32_t noise = 12345;
    // The first 1024 bytes give texel n the value n in all four channels, from 0 to 255. The rest
    // is the top byte of a generator with a fixed seed, so each run tests the same picture.
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        noise = noise * 1103515245u + 12345u;
        image.pixels[i] = static_cast<uint8_t>(i < 1024 ? i / 4 : noise >> 24);
    }
    const std::string path = folders.Bundle() + "/saved.png";
    ASSERT_TRUE(SaveImagePng(image, path));
    const RgbaImage decoded = DecodeImage(ReadWholeFile(path), "saved.png");
    EXPECT_EQ(decoded.width, image.width);
    EXPECT_EQ(decoded.height, image.height);
    EXPECT_TRUE(decoded.pixels == image.pixels);
    EXPECT_FALSE(SaveImagePng(RgbaImage{}, folders.Bundle() + "/empty.png"));
}

TEST(ImageDecodeTest, PngsDecodeToTheirExactPixelsWhateverTheirLayout) {
    const RgbaImage source = Gradient(13, 9);
    RgbaImage opaque = source;
    // An RGB file carries no alpha, so the decoder has to fill in 255 at every fourth byte.
    for (size_t i = 3; i < opaque.pixels.size(); i += 4) opaque.pixels[i] = 255;
    const struct {
        const char* label;
        std::string bytes;
        // Refers to source or opaque, which must outlive the table.
        const RgbaImage& expected;
    } cases[] = {
        {"rgba", EncodeWithLibpng(source, PNG_COLOR_TYPE_RGB_ALPHA, false), source},
        {"rgba interlaced", EncodeWithLibpng(source, PNG_COLOR_TYPE_RGB_ALPHA, true), source},
        {"rgb", EncodeWithLibpng(source, PNG_COLOR_TYPE_RGB, false), opaque},
        {"rgb interlaced", EncodeWithLibpng(source, PNG_COLOR_TYPE_RGB, true), opaque},
    };
    for (const auto& c : cases) {
        const RgbaImage decoded = DecodeImage(c.bytes, c.label);
        EXPECT_EQ(decoded.width, c.expected.width) << c.label;
        EXPECT_EQ(decoded.height, c.expected.height) << c.label;
        EXPECT_EQ(decoded.pixels, c.expected.pixels) << c.label;
    }
}

TEST(ImageDecodeTest, DamagedPngsDecodeToNothing) {
    const std::string png = EncodeWithLibpng(Gradient(40, 30), PNG_COLOR_TYPE_RGB_ALPHA, false);
    // The search finds the chunk's type, and the 4 skips that name to reach the first compressed
    // byte.
    const size_t data = png.find("IDAT") + 4;
    std::string flipped = png;
    flipped[data + 10] =
        static_cast<char>(flipped[data + 10] ^ 0x5A);  // the chunk's checksum no longer holds
    std::string shortened = png;
    PutBigEndian(shortened, 20, 31);  // one row more than the data holds, under a valid header
    // The checksum covers the type and the 13 header bytes, 17 from offset 12, and is stored right
    // behind them at 29. Without renewing it, the picture could be refused for its header instead
    // of its missing row.
    PutBigEndian(shortened, 29, crc32(0, reinterpret_cast<const Bytef*>(shortened.data() + 12), 17));
    // 33 bytes are the 8-byte signature and the 25-byte IHDR chunk, so that cut leaves a whole
    // header with nothing after it.
    const struct {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"cut inside the data", png.substr(0, data + 20)},
        {"cut after the header", png.substr(0, 33)},
        {"a flipped byte", flipped},
        {"a row short", shortened},
    };
    for (const auto& c : cases) EXPECT_TRUE(DecodeImage(c.bytes, c.label).Empty()) << c.label;
}

}  // namespace
