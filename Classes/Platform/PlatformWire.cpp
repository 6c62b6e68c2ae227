/*
 * Encodes request bodies, decodes replies and escapes addresses for the account server. A reply is
 * decrypted, shortened by its pad count, inflated and cut to its JSON, and a step that fails ends
 * with no value.
 */
#include "Platform/PlatformWire.h"

#include <cstring>

#include "Network/ByteCodecs.h"
#include "Network/SocialNetworkDelegate.h"

std::string EncryptPlatformBody(std::string_view json, const AesKey& key) {
    return SocialNetworkDelegate::EncodeQuery(std::string(json), key);
}

std::optional<std::string> DecryptPlatformReply(std::string_view body, const AesKey& key) {
    // Refusing an empty body also guarantees that back() below has a byte to read.
    if (body.empty() || body.size() % kAesBlockSize != 0) return std::nullopt;
    const Bytes plain = AesEcb(key.data(), reinterpret_cast<const uint8_t*>(body.data()), body.size(), false);
    const size_t pad = plain.back();
    // With 32 decrypted bytes, a last byte of 5 leaves 27 to inflate, 0 leaves all 32, and 40 is
    // refused.
    if (pad >= plain.size()) return std::nullopt;
    const std::optional<Bytes> inflated = zlibInflate(
        Bytes(plain.begin(), plain.end() - static_cast<std::ptrdiff_t>(pad)), kMaxPlatformReplySize);
    if (!inflated) return std::nullopt;
    std::string text = ToText(*inflated);
    const size_t close = text.rfind('}');
    if (close == std::string::npos) return std::nullopt;
    text.resize(close + 1);
    return text;
}

std::string EscapeAddress(std::string_view address) {
    static const char kHex[] = "0123456789ABCDEF";
    static const char kKept[] = "-._~:/?#[]@!$&'()*+,;=%";
    std::string result;
    for (char ch : address) {
        const auto c = static_cast<unsigned char>(ch);
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        // strchr also finds the terminating zero, so a zero byte is excluded first and becomes
        // "%00".
        if (alnum || (c != 0 && std::strchr(kKept, ch))) {
            result.push_back(ch);
        } else {
            // A space, 0x20, becomes "%20".
            result += {'%', kHex[c >> 4], kHex[c & 15]};
        }
    }
    return result;
}
