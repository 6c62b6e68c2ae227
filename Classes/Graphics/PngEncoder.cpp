#include "Graphics/PngEncoder.h"

#include <zlib.h>

#include <cstdint>

#include "Graphics/RgbaImage.h"

namespace {

constexpr uint8_t kBitDepth = 8;
constexpr uint8_t kColourTypeRgba = 6;
constexpr uint8_t kFilterNone = 0;
// The deflate stream's output lands straight in the file's bytes, this much room at a time.
constexpr size_t kOutputPiece = 16 * 1024;

void PutBigEndian(char* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<char>(value >> (24 - 8 * i));
}

void AppendBigEndian(std::string& out, uint32_t value) {
    out.resize(out.size() + 4);
    PutBigEndian(out.data() + out.size() - 4, value);
}

// Starts a chunk: a length to be filled in by EndChunk, then the type. Returns where the type is.
size_t BeginChunk(std::string& out, const char type[4]) {
    AppendBigEndian(out, 0);
    const size_t typeAt = out.size();
    out.append(type, 4);
    return typeAt;
}

// Ends the chunk whose type is at typeAt, its data being everything after the type: its length
// and the CRC of type and data.
void EndChunk(std::string& out, size_t typeAt) {
    const size_t dataSize = out.size() - typeAt - 4;
    PutBigEndian(out.data() + typeAt - 4, static_cast<uint32_t>(dataSize));
    const auto* crcFrom = reinterpret_cast<const Bytef*>(out.data() + typeAt);
    AppendBigEndian(
        out, static_cast<uint32_t>(crc32(crc32(0L, nullptr, 0), crcFrom, static_cast<uInt>(4 + dataSize))));
}

void AppendChunk(std::string& out, const char type[4], const std::string& data) {
    const size_t typeAt = BeginChunk(out, type);
    out += data;
    EndChunk(out, typeAt);
}

std::string HeaderData(const RgbaImage& image) {
    std::string data;
    AppendBigEndian(data, static_cast<uint32_t>(image.width));
    AppendBigEndian(data, static_cast<uint32_t>(image.height));
    // Bit depth, colour type, then the standard compression, filter method and no interlace.
    data += {static_cast<char>(kBitDepth), static_cast<char>(kColourTypeRgba), 0, 0, 0};
    return data;
}

// Feeds bytes to the stream (none with Z_FINISH ends it), whose output lands at the end of `out`:
// `out` grows kOutputPiece bytes whenever the room given before is full, so no buffer sized for
// the whole image's worst case is ever made. False when zlib fails.
bool Deflate(z_stream& stream, std::string& out, const uint8_t* bytes, size_t size, int flush) {
    stream.next_in = const_cast<Bytef*>(bytes);
    stream.avail_in = static_cast<uInt>(size);
    for (;;) {
        if (stream.avail_out == 0) {
            const size_t written = out.size();
            out.resize(written + kOutputPiece);
            stream.next_out = reinterpret_cast<Bytef*>(out.data() + written);
            stream.avail_out = static_cast<uInt>(kOutputPiece);
        }
        const int result = deflate(&stream, flush);
        if (flush == Z_FINISH ? result == Z_STREAM_END : stream.avail_in == 0) return true;
        if (result != Z_OK) return false;  // with room left, anything else means no progress
    }
}

// Appends the zlib stream of the rows, each led by its filter byte, read straight from the image.
// False when zlib fails.
bool AppendImageData(const RgbaImage& image, std::string& out) {
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK) return false;
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    bool ok = true;
    for (int y = 0; ok && y < image.height; ++y) {
        ok = Deflate(stream, out, &kFilterNone, 1, Z_NO_FLUSH) &&
             Deflate(stream, out, image.Row(y), rowBytes, Z_NO_FLUSH);
    }
    ok = ok && Deflate(stream, out, nullptr, 0, Z_FINISH);
    out.resize(out.size() - stream.avail_out);  // the room of the last piece left unwritten
    deflateEnd(&stream);
    return ok;
}

}  // namespace

std::string EncodePng(const RgbaImage& image) {
    if (image.Empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4)
        return {};
    std::string out(reinterpret_cast<const char*>(kPngSignature), sizeof(kPngSignature));
    // Room for what a screen usually deflates to (a twentieth to a fifth of its pixels' bytes), so
    // the file rarely moves as it grows; pages never written to are never touched.
    out.reserve(image.pixels.size() / 4);
    AppendChunk(out, "IHDR", HeaderData(image));
    const size_t typeAt = BeginChunk(out, "IDAT");
    if (!AppendImageData(image, out)) return {};
    EndChunk(out, typeAt);
    AppendChunk(out, "IEND", {});
    return out;
}
