#pragma once
// The server's side of the wire format, written with OpenSSL and zlib directly (not through the
// client's codecs) so tests can make replies and read requests independently of the code under test.
#include <cstdint>
#include <string>
#include <vector>

namespace wire {
using Bytes = std::vector<uint8_t>;

// zlib stream of the text, padded with p bytes (the last holds p), AES-128-ECB encrypted.
Bytes EncodeReply(const std::string& text, const std::string& key16, int pad = -1);
// Encrypts already prepared plain bytes (length a multiple of 16).
Bytes EncryptBlocks(const Bytes& plain, const std::string& key16);
// Undoes a request query: Base64, AES-128-ECB, gunzip. Empty on any failure.
std::string DecodeRequest(const std::string& base64, const std::string& key16);
// A zlib stream of the bytes.
Bytes Zlib(const Bytes& data);
}  // namespace wire
