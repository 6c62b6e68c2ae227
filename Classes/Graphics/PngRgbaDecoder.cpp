#include "Graphics/PngRgbaDecoder.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kRgbaColourType = 6;  // PNG_COLOR_TYPE_RGB_ALPHA
constexpr int kEightBits = 8;

// The header's bit depth and colour type, the two bytes after its width and height.
bool IsEightBitRgba(std::string_view bytes) {
    return HasPngHeader(bytes) && bytes.size() >= 26 && static_cast<unsigned char>(bytes[24]) == kEightBits &&
           static_cast<unsigned char>(bytes[25]) == kRgbaColourType;
}

struct MemoryReader {
    const unsigned char* data;
    size_t size;
    size_t offset;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (count > reader->size - reader->offset) png_error(png, "data ends early");
    std::memcpy(out, reader->data + reader->offset, count);
    reader->offset += count;
}

// Damaged data must not print libpng's own messages: the general decoder then reads the bytes and
// logs one line of its own.
[[noreturn]] void StopReading(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

// Only plain data lives between setjmp and a libpng error's longjmp; the rows' pointers are
// prepared by the caller so no destructor is skipped.
bool ReadRows(png_structp png, png_infop info, MemoryReader& reader, std::vector<png_bytep>& rows,
              RgbaImage& image) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &reader, ReadFromMemory);
    png_read_info(png, info);
    const auto width = png_get_image_width(png, info);
    const auto height = png_get_image_height(png, info);
    if (png_get_bit_depth(png, info) != kEightBits || png_get_color_type(png, info) != kRgbaColourType ||
        width != static_cast<png_uint_32>(image.width) || height != static_cast<png_uint_32>(image.height))
        return false;
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

bool DecodeRgbaPng(std::string_view bytes, RgbaImage& image) {
    image = {};
    int width = 0;
    int height = 0;
    if (!IsEightBitRgba(bytes) || !ReadImageSize(bytes, width, height)) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, StopReading, IgnoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height * 4);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) rows[static_cast<size_t>(y)] = image.Row(y);
    MemoryReader reader{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0};
    const bool read = ReadRows(png, info, reader, rows, image);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!read) image = {};
    return read;
}
