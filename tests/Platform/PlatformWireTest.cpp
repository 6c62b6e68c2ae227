// The account server's wire format on the client's side: request bodies, reply decoding and the
// escaping of addresses.
#include <gtest/gtest.h>
#include <zlib.h>

#include "Network/ByteCodecs.h"
#include "Platform/PlatformWire.h"

namespace {
AesKey TestKey() {
    AesKey key{};
    EXPECT_TRUE(ParseAesKey("dragontown-key16", key));
    return key;
}

constexpr int kPadIsFill = -1;    // the last byte counts the fill (the conforming reply)
constexpr int kPadIsLength = -2;  // the last byte counts the whole body

Bytes Stream(const std::string& text, bool truncate = false) {
    Bytes packed = zlibDeflate(ToBytes(text)).value();
    if (truncate) packed.resize(packed.size() / 2);
    return packed;
}

// A reply body: the stream filled with zeros to whole blocks (at least one byte), the last byte
// set to the pad count, encrypted.
std::string Encrypt(Bytes plain, int padByte) {
    const size_t fill = 16 - plain.size() % 16;
    plain.insert(plain.end(), fill, 0);
    plain.back() = static_cast<uint8_t>(padByte == kPadIsFill     ? fill
                                        : padByte == kPadIsLength ? plain.size()
                                                                  : padByte);
    const AesKey key = TestKey();
    return ToText(AesEcb(key.data(), plain.data(), plain.size(), true));
}

TEST(PlatformWire, BodyIsGzipInWholeBlocksWithNothingAdded) {
    const AesKey key = TestKey();
    for (const std::string& json : {std::string(R"({"u":"A"})"), std::string(300, 'x')}) {
        const std::string encoded = EncryptPlatformBody(json, key);
        const Bytes cipher = Base64Decode(encoded).value();
        const size_t packed = gzipDeflate(ToBytes(json))->size();
        EXPECT_EQ(cipher.size(), (packed + 15) / 16 * 16) << json;
        const Bytes plain = AesEcb(key.data(), cipher.data(), cipher.size(), false);
        EXPECT_EQ(ToText(gzipInflate(Bytes(plain.begin(), plain.begin() + packed)).value()), json);
    }
}

TEST(PlatformWire, RepliesDecodeOrFail) {
    const std::string text = R"({"s":0,"c":{"oid":7,"n":"Ava"}})";
    struct Case {
        const char* what;
        std::string body;
        std::optional<std::string> expected;
    } cases[] = {
        {"pad count drops the fill", Encrypt(Stream(text), kPadIsFill), text},
        {"pad byte 0 inflates the whole body", Encrypt(Stream(text), 0), text},
        {"bytes after the last brace are cut", Encrypt(Stream(text + "\x01\x02"), kPadIsFill), text},
        {"pad count past the length", Encrypt(Stream(text), 255), std::nullopt},
        {"pad count equal to the length", Encrypt(Stream(text), kPadIsLength), std::nullopt},
        {"stream that does not inflate", Encrypt(Stream(text, true), kPadIsFill), std::nullopt},
        {"no brace", Encrypt(Stream("plain words"), kPadIsFill), std::nullopt},
        {"not whole blocks", Encrypt(Stream(text), kPadIsFill).substr(1), std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(DecryptPlatformReply(c.body, TestKey()), c.expected) << c.what;
}

TEST(PlatformWire, AddressesKeepTheirSyntaxAndBase64) {
    EXPECT_EQ(EscapeAddress("http://h:1/auth/login?p=1&g=1&c=ab+/cd=="),
              "http://h:1/auth/login?p=1&g=1&c=ab+/cd==");
    EXPECT_EQ(EscapeAddress("http://h/a b\"<é"), "http://h/a%20b%22%3C%C3%A9");
}

}  // namespace
