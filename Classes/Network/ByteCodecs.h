#pragma once
// The byte codecs of the game-server wire format: AES-128 in ECB mode with a zero-filled last
// block, Base64 (RFC 4648, standard alphabet, "=" padding), gzip and zlib streams, and the MD5
// digest used for request signatures. Pure functions; none keeps state between calls.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline constexpr size_t kAesKeySize = 16;
inline constexpr size_t kAesBlockSize = 16;
// Largest output any inflate call may produce, so a small damaged or hostile stream cannot make the
// client allocate without bound.
inline constexpr size_t kMaxInflatedSize = 32u * 1024u * 1024u;
// Inflating works in rounds of this many output bytes.
inline constexpr size_t kInflateRound = 131072;
// zlib window bits of a zlib-wrapped stream with the default window.
inline constexpr int kZlibWindowBits = 15;

// Encrypts (encrypt = 1) or decrypts (0) `length` bytes, block by block with no chaining. The last
// partial block counts its missing bytes as zeros, so ceil(length / 16) * 16 bytes are written to
// `out`, which the caller sizes. A length below 1 writes nothing. Always returns 0.
int AesEcbProcess(const uint8_t* key, const uint8_t* in, uint8_t* out, int32_t length, int encrypt);
// The same over a whole buffer: the result is the input's length rounded up to whole blocks.
Bytes AesEcb(const uint8_t* key, const uint8_t* data, size_t length, bool encrypt);

std::string Base64Encode(std::string_view bytes);
std::string Base64FromBytes(const uint8_t* bytes, size_t length);
// Strict decoding of the standard alphabet with "=" padding; nothing for any other text.
std::optional<Bytes> Base64Decode(std::string_view text);

// Compression over zlib. An empty input gives an empty buffer. Deflate fails only when zlib
// cannot be set up or refuses the data; inflate fails for a damaged or truncated stream, one
// needing a dictionary, or one whose output would pass maxOutput.
std::optional<Bytes> gzipDeflate(const Bytes& input);
std::optional<Bytes> zlibDeflate(const Bytes& input);
std::optional<Bytes> zlibInflate(const Bytes& input, size_t maxOutput = kMaxInflatedSize);
// Accepts a gzip or a zlib header.
std::optional<Bytes> gzipInflate(const Bytes& input, size_t maxOutput = kMaxInflatedSize);

// How a bounded inflate ended: the stream's end, input that ran out first, data zlib refused (or
// a needed dictionary), or output past the limit.
enum class InflateEnd { Complete, Truncated, Damaged, TooLarge };
struct InflateResult {
    InflateEnd end = InflateEnd::Damaged;
    // Complete and Truncated: everything produced. Damaged: the rounds before the failing one.
    // TooLarge: nothing.
    Bytes bytes;
};
// The one inflater behind every inflate of the client. Inflates in rounds of kInflateRound bytes;
// windowBits as zlib takes them. However large the stream claims to be, the memory it holds at any
// moment stays within maxOutput + kInflateRound: the buffer grows while an old and a new buffer fit
// together in that budget, and a larger output is measured first and then inflated into a buffer
// of exactly its size.
InflateResult InflateWithinLimit(const uint8_t* data, size_t length, int windowBits, size_t maxOutput);

// MD5 (RFC 1321) of the bytes as 32 lower-case hexadecimal digits.
std::string Md5Hex(std::string_view bytes);

inline Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }
inline std::string ToText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
