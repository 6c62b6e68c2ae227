#include "Network/ByteCodecs.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

constexpr size_t kDeflateStep = 16384;

// zlib window bits: 15 is a zlib wrapper, +16 gzip only, +32 gzip or zlib detected.
constexpr int kZlibWindow = kZlibWindowBits;
constexpr int kGzipWindow = 31;
constexpr int kAutoWindow = 47;

// Points the stream at `grow` fresh bytes after what it produced so far.
void GrowOutput(z_stream& stream, Bytes& out, size_t grow) {
    const size_t used = stream.total_out;
    out.resize(used + grow);
    stream.next_out = out.data() + used;
    stream.avail_out = static_cast<uInt>(grow);
}

std::optional<Bytes> Deflate(const Bytes& input, int windowBits) {
    if (input.empty()) return Bytes{};
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    stream.next_in = const_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    Bytes out;
    GrowOutput(stream, out, kDeflateStep);
    int result = Z_OK;
    while ((result = deflate(&stream, Z_FINISH)) != Z_STREAM_END) {
        if (result != Z_OK && result != Z_BUF_ERROR) break;
        GrowOutput(stream, out, kDeflateStep);
    }
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) return std::nullopt;
    return out;
}

// One zlib inflate stream over a fixed input, which can be run again from its start.
class InflateStream {
public:
    InflateStream(const uint8_t* data, size_t length, int windowBits) : data_(data), length_(length) {
        ready_ = length <= UINT_MAX && inflateInit2(&stream_, windowBits) == Z_OK;
        Rewind();
    }
    ~InflateStream() {
        if (ready_) inflateEnd(&stream_);
    }
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;

    bool Ready() const { return ready_; }
    void Rewind() {
        if (ready_) inflateReset(&stream_);
        stream_.next_in = const_cast<Bytef*>(data_);
        stream_.avail_in = static_cast<uInt>(length_);
    }
    // One round into out[0, room). Nothing while the stream goes on (the round filled up), else how
    // it ended; `produced` is what the round adds to the result (nothing for a failing round).
    std::optional<InflateEnd> Round(uint8_t* out, size_t room, size_t& produced) {
        stream_.next_out = out;
        stream_.avail_out = static_cast<uInt>(room);
        const int answer = inflate(&stream_, Z_NO_FLUSH);
        produced = room - stream_.avail_out;
        if (answer == Z_STREAM_END) return InflateEnd::Complete;
        if (answer != Z_OK) {
            produced = 0;
            return InflateEnd::Damaged;
        }
        if (produced < room) return InflateEnd::Truncated;
        return std::nullopt;
    }

private:
    z_stream stream_{};
    const uint8_t* data_;
    size_t length_;
    bool ready_ = false;
};

// Makes room for `needed` bytes: doubles the capacity (at least to `needed`) as far as the old and
// the new buffer, which both exist while the bytes move, fit in the budget. False when not even
// `needed` fits.
bool GrowWithinBudget(Bytes& out, size_t needed, size_t budget) {
    const size_t held = out.capacity();
    if (held >= budget) return false;
    const size_t capacity = std::min(std::max(needed, held * 2), budget - held);
    if (capacity < needed) return false;
    out.reserve(capacity);
    return true;
}

// The first buffer: room for JSON text that inflates up to 16 times its stream (replies inflate 8 to
// 12 times), so a reply rarely needs a copy into a larger buffer. Room reserved and never written
// costs no memory pages.
size_t FirstCapacity(size_t length, size_t budget) {
    constexpr size_t kTypicalRatio = 16;
    return std::min(budget / 2, std::max(kInflateRound, length * kTypicalRatio));
}

// Runs the whole stream through one round-sized scratch buffer, keeping nothing: how it ends and
// the size of the result.
InflateEnd MeasureOutput(InflateStream& stream, size_t maxOutput, size_t& kept) {
    const std::unique_ptr<uint8_t[]> scratch = std::make_unique_for_overwrite<uint8_t[]>(kInflateRound);
    kept = 0;
    while (true) {
        size_t produced = 0;
        const std::optional<InflateEnd> end = stream.Round(scratch.get(), kInflateRound, produced);
        kept += produced;
        if (kept > maxOutput) return InflateEnd::TooLarge;
        if (end) return *end;
    }
}

// Inflates the first `size` bytes of the stream into `out`, which holds exactly that many.
void FillExactly(InflateStream& stream, Bytes& out, size_t size) {
    out.reserve(size);
    out.resize(size);
    size_t filled = 0;
    while (filled < size) {
        size_t produced = 0;
        const std::optional<InflateEnd> end =
            stream.Round(out.data() + filled, std::min(kInflateRound, size - filled), produced);
        filled += produced;
        if (end && filled < size) break;  // cannot happen: the measuring pass saw these bytes
    }
    out.resize(filled);
}
}  // namespace

int AesEcbProcess(const uint8_t* key, const uint8_t* in, uint8_t* out, int32_t length, int encrypt) {
    if (length < 1 || !key || !in || !out) return 0;
    const size_t blocks = (static_cast<size_t>(length) + kAesBlockSize - 1) / kAesBlockSize;
    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key, nullptr, encrypt ? 1 : 0) != 1)
        return 0;
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    // ECB treats every block alone, so the whole blocks go through in one call; only a last partial
    // block needs its zero fill.
    const size_t whole = static_cast<size_t>(length) / kAesBlockSize * kAesBlockSize;
    int written = 0;
    if (whole > 0) EVP_CipherUpdate(ctx.get(), out, &written, in, static_cast<int>(whole));
    if (whole < blocks * kAesBlockSize) {
        std::array<uint8_t, kAesBlockSize> block{};
        std::memcpy(block.data(), in + whole, static_cast<size_t>(length) - whole);
        EVP_CipherUpdate(ctx.get(), out + whole, &written, block.data(), static_cast<int>(kAesBlockSize));
    }
    return 0;
}

Bytes AesEcb(const uint8_t* key, const uint8_t* data, size_t length, bool encrypt) {
    if (length == 0 || length > static_cast<size_t>(INT32_MAX - kAesBlockSize)) return {};
    Bytes out((length + kAesBlockSize - 1) / kAesBlockSize * kAesBlockSize);
    AesEcbProcess(key, data, out.data(), static_cast<int32_t>(length), encrypt ? 1 : 0);
    return out;
}

std::string Base64Encode(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t v = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8 |
                           static_cast<uint8_t>(bytes[i + 2]);
        text += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63], kAlphabet[v & 63]};
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
        if (rest == 2) v |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        text += kAlphabet[v >> 18];
        text += kAlphabet[(v >> 12) & 63];
        text += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

std::string Base64FromBytes(const uint8_t* bytes, size_t length) {
    return Base64Encode(std::string_view(reinterpret_cast<const char*>(bytes), length));
}

std::optional<Bytes> Base64Decode(std::string_view text) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    if (text.size() % 4 != 0) return std::nullopt;
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const int pads = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
        if (pads == 1 && text[i + 2] == '=') return std::nullopt;
        uint32_t v = 0;
        for (int k = 0; k < 4 - pads; ++k) {
            const int digit = value(text[i + k]);
            if (digit < 0) return std::nullopt;
            v = v << 6 | static_cast<uint32_t>(digit);
        }
        v <<= 6 * pads;
        out.push_back(static_cast<uint8_t>(v >> 16));
        if (pads < 2) out.push_back(static_cast<uint8_t>(v >> 8));
        if (pads < 1) out.push_back(static_cast<uint8_t>(v));
    }
    return out;
}

InflateResult InflateWithinLimit(const uint8_t* data, size_t length, int windowBits, size_t maxOutput) {
    InflateResult result;
    InflateStream stream(data, length, windowBits);
    if (!stream.Ready()) return result;
    const size_t budget = maxOutput + std::min(kInflateRound, SIZE_MAX - maxOutput);
    Bytes& out = result.bytes;
    out.reserve(FirstCapacity(length, budget));
    // Fast path: inflate into a buffer that grows within the budget.
    while (out.size() + kInflateRound <= out.capacity() ||
           GrowWithinBudget(out, out.size() + kInflateRound, budget)) {
        const size_t used = out.size();
        out.resize(used + kInflateRound);
        size_t produced = 0;
        const std::optional<InflateEnd> end = stream.Round(out.data() + used, kInflateRound, produced);
        out.resize(used + produced);
        if (out.size() > maxOutput) {
            result = InflateResult{InflateEnd::TooLarge, {}};
            return result;
        }
        if (end) {
            result.end = *end;
            return result;
        }
    }
    // Too large to grow any further: measure the output first, then inflate it again into a buffer
    // of exactly its size.
    out = Bytes();
    stream.Rewind();
    size_t size = 0;
    result.end = MeasureOutput(stream, maxOutput, size);
    if (result.end == InflateEnd::TooLarge) return result;
    stream.Rewind();
    FillExactly(stream, out, size);
    return result;
}

namespace {
// The byte-buffer inflaters give a result only for a stream that ended within the limit.
std::optional<Bytes> InflateComplete(const Bytes& input, int windowBits, size_t maxOutput) {
    if (input.empty()) return Bytes{};
    InflateResult result = InflateWithinLimit(input.data(), input.size(), windowBits, maxOutput);
    if (result.end != InflateEnd::Complete) return std::nullopt;
    return std::move(result.bytes);
}
}  // namespace

std::optional<Bytes> gzipDeflate(const Bytes& input) { return Deflate(input, kGzipWindow); }
std::optional<Bytes> zlibDeflate(const Bytes& input) { return Deflate(input, kZlibWindow); }
std::optional<Bytes> zlibInflate(const Bytes& input, size_t maxOutput) {
    return InflateComplete(input, kZlibWindow, maxOutput);
}
std::optional<Bytes> gzipInflate(const Bytes& input, size_t maxOutput) {
    return InflateComplete(input, kAutoWindow, maxOutput);
}

std::string Md5Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < size; ++i) {
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 15];
    }
    return text;
}
