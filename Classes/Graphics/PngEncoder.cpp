#include "Graphics/PngEncoder.h"

#include <zlib.h>

#include <cstdint>

#include "Graphics/RgbaImage.h"

namespace {

constexpr uint8_t kBitDepth = 8;
constexpr uint8_t kColourTypeRgba = 6;
constexpr uint8_t kFilterNone = 0;

void AppendBigEndian(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

// Length, type, data and the CRC of type and data.
void AppendChunk(std::string& out, const char type[4], const std::string& data) {
    AppendBigEndian(out, static_cast<uint32_t>(data.size()));
    const size_t typeAt = out.size();
    out.append(type, 4);
    out += data;
    const auto* crcFrom = reinterpret_cast<const Bytef*>(out.data() + typeAt);
    AppendBigEndian(out, static_cast<uint32_t>(
                             crc32(crc32(0L, nullptr, 0), crcFrom, static_cast<uInt>(4 + data.size()))));
}

std::string HeaderData(const RgbaImage& image) {
    std::string data;
    AppendBigEndian(data, static_cast<uint32_t>(image.width));
    AppendBigEndian(data, static_cast<uint32_t>(image.height));
    // Bit depth, colour type, then the standard compression, filter method and no interlace.
    data += {static_cast<char>(kBitDepth), static_cast<char>(kColourTypeRgba), 0, 0, 0};
    return data;
}

// Feeds bytes to the stream, whose output room was sized for the whole image beforehand.
bool Deflate(z_stream& stream, const uint8_t* bytes, size_t size, int flush) {
    stream.next_in = const_cast<Bytef*>(bytes);
    stream.avail_in = static_cast<uInt>(size);
    const int result = deflate(&stream, flush);
    return stream.avail_in == 0 && (flush == Z_FINISH ? result == Z_STREAM_END : result == Z_OK);
}

// The zlib stream of the rows, each led by its filter byte; empty when zlib fails.
std::string ImageData(const RgbaImage& image) {
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK) return {};
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    std::string data(deflateBound(&stream, static_cast<uLong>((rowBytes + 1) * image.height)), '\0');
    stream.next_out = reinterpret_cast<Bytef*>(data.data());
    stream.avail_out = static_cast<uInt>(data.size());
    bool ok = true;
    for (int y = 0; ok && y < image.height; ++y) {
        ok = Deflate(stream, &kFilterNone, 1, Z_NO_FLUSH) &&
             Deflate(stream, image.Row(y), rowBytes, Z_NO_FLUSH);
    }
    ok = ok && Deflate(stream, nullptr, 0, Z_FINISH);
    data.resize(stream.total_out);
    deflateEnd(&stream);
    return ok ? data : std::string();
}

}  // namespace

std::string EncodePng(const RgbaImage& image) {
    if (image.Empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4)
        return {};
    const std::string pixels = ImageData(image);
    if (pixels.empty()) return {};
    std::string out(reinterpret_cast<const char*>(kPngSignature), sizeof(kPngSignature));
    AppendChunk(out, "IHDR", HeaderData(image));
    AppendChunk(out, "IDAT", pixels);
    AppendChunk(out, "IEND", {});
    return out;
}
