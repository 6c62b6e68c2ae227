#pragma once
// The server's half of the wire format, written directly on OpenSSL EVP and zlib so that a fault in
// the client's codecs cannot be mirrored here.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace server {
using Bytes = std::vector<uint8_t>;

class ServerCodec {
public:
    explicit ServerCodec(std::string key16) : key_(std::move(key16)) {}

    // Base64 text of a request (game query or account-server "c") to the plain text it carries:
    // Base64, AES-128-ECB over whole blocks, gunzip up to the stream's end (the zero fill after
    // it is ignored). Nothing when any step fails.
    std::optional<std::string> DecodeRequest(const std::string& base64) const;
    // A reply body: zlib stream of the text, padded with p bytes holding p (1..16), AES-128-ECB.
    // padOverride replaces the pad byte's value and truncateStream keeps only the first half of
    // the zlib stream (fault modes); the pad length stays correct.
    Bytes EncodeReply(const std::string& text, int padOverride = -1, bool truncateStream = false) const;
    // Encodes a request the way the client does (gzip, zero fill, AES, Base64): the account
    // server's tests and the benchmark's load generator use it.
    std::string EncodeRequest(const std::string& text) const;

    static std::string Md5Hex(const std::string& text);
    // Standard Base64 with "=" padding; nothing when the text is not Base64.
    static std::optional<Bytes> Base64Decode(const std::string& base64);
    static Bytes Zlib(const std::string& text);

private:
    Bytes Cipher(const Bytes& in, bool encrypt) const;
    std::string key_;
};
}  // namespace server
