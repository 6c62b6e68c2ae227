#pragma once
// The account server's wire format: the game protocol's codecs with one encrypted payload per
// request and a reply whose last decrypted byte counts the bytes to drop before inflating.
#include <optional>
#include <string>
#include <string_view>

#include "Network/NetworkUnit.h"

// Largest inflated account reply; replies are small JSON objects, so more is a damaged reply.
inline constexpr size_t kMaxPlatformReplySize = 1024u * 1024u;

// gzip, AES-128-ECB with a zero-filled last block, standard Base64. Empty when compression fails.
std::string EncryptPlatformBody(std::string_view json, const AesKey& key);

// AES-128-ECB over the whole body; the last byte P (0..255) drops P bytes; the rest must be one
// complete zlib stream; the text is cut after its last "}". Nothing for a body that is not whole
// blocks, a pad count that leaves no bytes, a stream that does not inflate, or no "}".
std::optional<std::string> DecryptPlatformReply(std::string_view body, const AesKey& key);

// The address as a URL: bytes that may not stand in one are percent-escaped; the URL syntax and
// the Base64 characters "+", "/" and "=" stay as they are.
std::string EscapeAddress(std::string_view address);
