/*
 * Turns text into encrypted wire bytes and back, with zlib for packing and one AES routine for
 * both directions. Requests run gzip, zero fill, AES and Base64, and decoding undoes these in
 * reverse; replies run zlib, counted padding and AES, and stay raw bytes. The AES step adds no
 * padding, so its callers bring whole 16-byte blocks.
 */
#include "ServerCodec.h"

#include <openssl/evp.h>
#include <zlib.h>

#include "ReplyDeflater.h"

namespace server {
namespace {
// Bounds how far a request can expand: a stream not at its end once the text reaches this size is
// refused.
constexpr size_t kMaxRequestText = 4u * 1024u * 1024u;
}

Bytes ServerCodec::Cipher(const Bytes& in, bool encrypt) const {
    // One block of spare room for OpenSSL's update; the resize below cuts it to the bytes written.
    Bytes out(in.size() + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0, tail = 0;
    // With padding off, the final step fails on a partial block, which gives the caller an empty
    // result.
    const bool ok = ctx &&
                    EVP_CipherInit_ex(ctx, EVP_aes_128_ecb(), nullptr,
                                      reinterpret_cast<const unsigned char*>(key_.data()), nullptr,
                                      encrypt ? 1 : 0) == 1 &&
                    EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
                    EVP_CipherUpdate(ctx, out.data(), &n, in.data(), static_cast<int>(in.size())) == 1 &&
                    EVP_CipherFinal_ex(ctx, out.data() + n, &tail) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) return {};
    out.resize(static_cast<size_t>(n) + static_cast<size_t>(tail));
    return out;
}

std::optional<Bytes> ServerCodec::Base64Decode(const std::string& base64) {
    if (base64.empty() || base64.size() % 4 != 0) return std::nullopt;
    Bytes raw(base64.size() / 4 * 3);
    const int decoded = EVP_DecodeBlock(raw.data(), reinterpret_cast<const unsigned char*>(base64.data()),
                                        static_cast<int>(base64.size()));
    if (decoded < 0) return std::nullopt;
    size_t size = static_cast<size_t>(decoded);
    // EVP_DecodeBlock counts a zero byte for each "=": "QQ==" decodes to 3 bytes, cut here to 1.
    if (base64.back() == '=') --size;
    if (base64.size() > 1 && base64[base64.size() - 2] == '=') --size;
    raw.resize(size);
    return raw;
}

std::optional<std::string> ServerCodec::DecodeRequest(const std::string& base64) const {
    const std::optional<Bytes> decoded = Base64Decode(base64);
    if (!decoded) return std::nullopt;
    const Bytes& raw = *decoded;
    if (raw.empty() || raw.size() % 16 != 0) return std::nullopt;
    const Bytes plain = Cipher(raw, false);
    if (plain.empty()) return std::nullopt;

    z_stream stream{};
    // Adding 16 to the window bits makes zlib expect a gzip wrapper.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return std::nullopt;
    std::string text;
    char chunk[16384];
    stream.next_in = const_cast<Bytef*>(plain.data());
    stream.avail_in = static_cast<uInt>(plain.size());
    int result = Z_OK;
    while (result == Z_OK && text.size() < kMaxRequestText) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof(chunk);
        result = inflate(&stream, Z_NO_FLUSH);
        text.append(chunk, sizeof(chunk) - stream.avail_out);
        if (result == Z_BUF_ERROR) break;
    }
    inflateEnd(&stream);
    // A cut stream or a failed gzip checksum never reaches this state, so partial text is dropped.
    if (result != Z_STREAM_END) return std::nullopt;
    return text;
}

Bytes ServerCodec::Zlib(const std::string& text) { return ReplyDeflater::Compress(text); }

Bytes ServerCodec::EncodeReply(const std::string& text, int padOverride, bool truncateStream) const {
    Bytes plain = Zlib(text);
    // Cut before the padding, so the cipher still gets whole blocks and the fault shows only on
    // inflating.
    if (truncateStream) plain.resize(plain.size() / 2);
    // 30 bytes get 2 of padding; 32 get a full 16, so a pad byte is there to read.
    const size_t pad = 16 - plain.size() % 16;
    plain.insert(plain.end(), pad, static_cast<uint8_t>(pad));
    if (padOverride >= 0) plain.back() = static_cast<uint8_t>(padOverride);
    return Cipher(plain, true);
}

std::string ServerCodec::EncodeRequest(const std::string& text) const {
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // Room for the whole stream, so a single deflate call can finish it.
    Bytes packed(deflateBound(&stream, text.size()) + 32);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = packed.data();
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    // Rounds up to whole blocks: 33 bytes become 48, 32 stay.
    packed.resize((packed.size() + 15) / 16 * 16, 0);
    const Bytes cipher = Cipher(packed, true);
    // The 8 spare bytes cover a last partial group and the terminator EVP_EncodeBlock writes: 16
    // bytes need 25, and get 28.
    std::string out(cipher.size() / 3 * 4 + 8, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), cipher.data(),
                                  static_cast<int>(cipher.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string ServerCodec::Md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < size; ++i) {
        snprintf(pair, sizeof(pair), "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}
}  // namespace server
