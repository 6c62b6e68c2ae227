#include "support/WireEncoding.h"

#include <openssl/evp.h>
#include <zlib.h>

namespace wire {
namespace {
Bytes Cipher(const Bytes& in, const std::string& key16, bool encrypt) {
    Bytes out(in.size() + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, EVP_aes_128_ecb(), nullptr, reinterpret_cast<const unsigned char*>(key16.data()),
                      nullptr, encrypt ? 1 : 0);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    int n = 0, tail = 0;
    EVP_CipherUpdate(ctx, out.data(), &n, in.data(), static_cast<int>(in.size()));
    EVP_CipherFinal_ex(ctx, out.data() + n, &tail);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(static_cast<size_t>(n + tail));
    return out;
}
}  // namespace

Bytes Zlib(const Bytes& data) {
    uLongf size = compressBound(data.size());
    Bytes out(size);
    compress(out.data(), &size, data.data(), data.size());
    out.resize(size);
    return out;
}

Bytes EncryptBlocks(const Bytes& plain, const std::string& key16) { return Cipher(plain, key16, true); }

Bytes EncodeReply(const std::string& text, const std::string& key16, int pad) {
    Bytes plain = Zlib(Bytes(text.begin(), text.end()));
    const int p = pad >= 0 ? pad : static_cast<int>(16 - plain.size() % 16);
    const size_t fill = pad >= 0 ? (16 - plain.size() % 16) : static_cast<size_t>(p);
    plain.insert(plain.end(), fill, static_cast<uint8_t>(p));
    return Cipher(plain, key16, true);
}

std::string DecodeRequest(const std::string& base64, const std::string& key16) {
    Bytes raw(base64.size());
    const int n = EVP_DecodeBlock(raw.data(), reinterpret_cast<const unsigned char*>(base64.data()),
                                  static_cast<int>(base64.size()));
    if (n < 0) return {};
    size_t size = static_cast<size_t>(n);
    for (size_t i = base64.size(); i > 0 && base64[i - 1] == '='; --i) --size;
    raw.resize(size);
    if (raw.size() % 16 != 0) return {};
    const Bytes plain = Cipher(raw, key16, false);
    z_stream stream{};
    if (inflateInit2(&stream, 31) != Z_OK) return {};
    std::string text(1 << 20, '\0');
    stream.next_in = const_cast<Bytef*>(plain.data());
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(text.data());
    stream.avail_out = static_cast<uInt>(text.size());
    const int result = inflate(&stream, Z_FINISH);
    text.resize(stream.total_out);
    inflateEnd(&stream);
    return result == Z_STREAM_END ? text : std::string();
}
}  // namespace wire
