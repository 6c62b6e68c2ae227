/*
 * Checks the byte transforms that replies and requests pass through (AES blocks, Base64, MD5,
 * gzip, zlib) against published vectors, plain zlib and the wire helpers. The reply tests compress
 * a text, pad and encrypt it under one shared key, then expect DecodeResponse to undo those steps
 * or return nothing. The memory tests wrap single calls in an AllocationCounter to hold their peak
 * to the size limit plus one inflate round. The last test fixes how much output survives a stream
 * that is damaged or cut short.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>

#include "AllocationCounter.h"
#include "Network/ByteCodecs.h"
#include "Network/NetworkUnit.h"
#include "Network/ServerMessageHandler.h"
#include "support/WireEncoding.h"

namespace {
// Reads two digits per byte, so "2b7e" gives 0x2b, 0x7e. An odd last digit is dropped, and
// std::stoi throws on a pair that starts with no hex digit.
Bytes FromHex(const std::string& hex) {
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

std::string ToHex(const Bytes& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) out += {digits[b >> 4], digits[b & 15]};
    return out;
}

// The same seed gives the same bytes on every run, so a failure can be repeated. Each byte is the
// top eight bits of the state, because the low bits of such a generator repeat after short
// periods.
Bytes PseudoRandom(size_t size, uint32_t seed) {
    Bytes out(size);
    for (auto& b : out) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(seed >> 24);
    }
    return out;
}

// Used as text by the wire helpers that encrypt and, parsed by Key(), by the decoder. Both sides
// must use the same value or no reply here would decode.
const std::string kKey = "0123456789abcdef";
AesKey Key() {
    AesKey key{};
    ParseAesKey(kKey, key);
    return key;
}

// A zlib stream as a reply body: padded with p bytes of value p, then encrypted.
Bytes SealReply(Bytes stream) {
    // Always 1 to 16: a 20-byte stream gets 12 bytes of value 12, and a 32-byte stream gets a
    // whole extra block of 16s, so the last byte is a pad count in either case.
    const size_t pad = 16 - stream.size() % 16;
    stream.insert(stream.end(), pad, static_cast<uint8_t>(pad));
    return wire::EncryptBlocks(stream, kKey);
}

// Text that compresses well but whose every round differs, so a misplaced round shows.
Bytes CountingText(size_t size) {
    Bytes text;
    text.reserve(size);
    for (int i = 0; text.size() < size; ++i) {
        // The numbers start again after 100000 items, which is 588,890 bytes of text; beyond that
        // length the content repeats.
        const std::string item = std::to_string(i % 100000) + ",";
        text.insert(text.end(), item.begin(), item.end());
    }
    // The last item may run past the end: for size 5 the loop stops at "0,1,2," and the cut leaves
    // "0,1,2".
    text.resize(size);
    return text;
}

constexpr size_t kMiB = 1024 * 1024;
}  // namespace

TEST(ByteCodecs, AesMatchesTheFips197Examples) {
    struct Case {
        const char *key, *plain, *cipher;
    } cases[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
         "3925841d02dc09fbdc118597196a0b32"},
        {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
         "69c4e0d86a7b0430d8cdb78070b4c55a"},
    };
    for (const Case& c : cases) {
        const Bytes key = FromHex(c.key), plain = FromHex(c.plain);
        const Bytes cipher = AesEcb(key.data(), plain.data(), plain.size(), true);
        EXPECT_EQ(ToHex(cipher), c.cipher);
        // Decrypts the bytes just computed, not the table's, so a wrong encryption usually fails
        // this check too.
        EXPECT_EQ(ToHex(AesEcb(key.data(), cipher.data(), cipher.size(), false)), c.plain);
    }
}

TEST(ByteCodecs, AesZeroFillsTheLastPartialBlock) {
    const Bytes key = FromHex("000102030405060708090a0b0c0d0e0f");
    const Bytes input = PseudoRandom(17, 7);
    // 17 input bytes fill two blocks, so the output needs room for 32. The 0xEE filling makes a
    // byte that was not written show up.
    Bytes out(32, 0xEE);
    EXPECT_EQ(AesEcbProcess(key.data(), input.data(), out.data(), 17, 1), 0);
    Bytes lastBlock(16, 0);
    lastBlock[0] = input[16];
    const Bytes expectedFirst = AesEcb(key.data(), input.data(), 16, true);
    const Bytes expectedSecond = AesEcb(key.data(), lastBlock.data(), 16, true);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 16), expectedFirst);
    EXPECT_EQ(Bytes(out.begin() + 16, out.end()), expectedSecond);

    // The zero fill cannot be told from data when decrypting: 32 bytes come back, the 17 of the
    // input and 15 zeros. A caller has to keep the real length itself.
    const Bytes back = AesEcb(key.data(), out.data(), out.size(), false);
    Bytes expected = input;
    expected.resize(32, 0);
    EXPECT_EQ(back, expected);

    Bytes untouched(16, 0xEE);
    AesEcbProcess(key.data(), input.data(), untouched.data(), 0, 1);
    EXPECT_EQ(untouched, Bytes(16, 0xEE));
}

TEST(ByteCodecs, Base64MatchesRfc4648) {
    const std::pair<const char*, const char*> cases[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Base64Encode(plain), encoded);
        ASSERT_TRUE(Base64Decode(encoded).has_value()) << encoded;
        EXPECT_EQ(ToText(*Base64Decode(encoded)), plain);
    }
    // These 24 bits split into the values 62, 63, 62, 63, which are the two symbols that differ in
    // the URL-safe alphabet.
    const Bytes high = {0xFB, 0xFF, 0xBF};
    EXPECT_EQ(Base64FromBytes(high.data(), high.size()), "+/+/");
    // In order: a length that is not a multiple of four, a lone symbol that carries just 6 bits, a
    // character outside the alphabet, and padding before the data.
    for (const char* bad : {"Zg=", "Z===", "Zm9v!A==", "=Zm9"})
        EXPECT_FALSE(Base64Decode(bad).has_value()) << bad;
}

TEST(ByteCodecs, Md5MatchesTheRfc1321Suite) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // The 62-byte and 80-byte inputs take two 64-byte blocks; at 62 bytes the data fits in one,
    // but the end mark and the 8-byte length do not.
    for (const auto& [input, digest] : cases) EXPECT_EQ(Md5Hex(input), digest) << input;
}

TEST(ByteCodecs, GzipOfFortyThousandBytesRestoresWithPlainZlib) {
    const Bytes input = PseudoRandom(40000, 42);  // barely compressible: the output buffer must grow
    const std::optional<Bytes> packed = gzipDeflate(input);
    ASSERT_TRUE(packed.has_value());
    ASSERT_GT(packed->size(), 16384u);
    EXPECT_EQ((*packed)[0], 0x1f);
    EXPECT_EQ((*packed)[1], 0x8b);
    // One spare byte lets a stream that restores to more than the input show as a longer result.
    Bytes restored(input.size() + 1);
    z_stream stream{};
    // 31 is 15, the largest window, plus 16, which makes zlib accept a gzip wrapper and nothing
    // else.
    ASSERT_EQ(inflateInit2(&stream, 31), Z_OK);
    stream.next_in = const_cast<Bytef*>(packed->data());
    stream.avail_in = static_cast<uInt>(packed->size());
    stream.next_out = restored.data();
    stream.avail_out = static_cast<uInt>(restored.size());
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    restored.resize(stream.total_out);
    inflateEnd(&stream);
    EXPECT_EQ(restored, input);
    EXPECT_EQ(gzipInflate(*packed), input);
    // Empty input is a success with no bytes, not a failure and not a gzip header around nothing.
    EXPECT_EQ(gzipDeflate(Bytes{}), Bytes{});
}

TEST(ByteCodecs, ZlibInflateGrowsAndRefusesDamageAndBombs) {
    const Bytes text(300000, 'x');  // output far above 1.5 times the input
    const Bytes packed = wire::Zlib(text);
    EXPECT_EQ(zlibInflate(packed), text);
    // The output must equal the helper's byte for byte. A failed call becomes empty here, which
    // cannot match.
    EXPECT_EQ(zlibDeflate(text).value_or(Bytes{}), packed);

    const Bytes truncated(packed.begin(), packed.begin() + packed.size() / 2);
    EXPECT_FALSE(zlibInflate(truncated).has_value());
    EXPECT_FALSE(zlibInflate(ToBytes("not a zlib stream")).has_value());
    // The limit is inclusive: 299,999 refuses this text and 300,000 accepts it.
    EXPECT_FALSE(zlibInflate(packed, text.size() - 1).has_value());
    EXPECT_EQ(zlibInflate(packed, text.size()), text);
}

TEST(DecodeResponse, ChecksThePadByte) {
    const std::string json = R"({"S":0,"D":{"MSG":"ok"}})";
    struct Case {
        int pad;
        bool decodes;
    } cases[] = {{-1, true}, {0, false}, {17, false}, {0x80, false}, {0xFF, false}};
    // A valid pad count lies between 1 and 16, and the refused values all fall outside that range.
    // DecodeResponse gives no reason, so a refusal is seen as empty text.
    for (const Case& c : cases) {
        const Bytes body = wire::EncodeReply(json, kKey, c.pad);
        const Bytes decoded = DecodeResponse(body.data(), body.size(), Key());
        EXPECT_EQ(ToText(decoded), c.decodes ? json : "") << "pad " << c.pad;
    }
}

TEST(DecodeResponse, ReadsMultipleRoundsAndStopsBombs) {
    for (size_t size : {size_t{131072}, size_t{131073}, size_t{400000}}) {
        std::string json = R"({"S":0,"P":")";
        // Fills the text to exactly the wanted size: for 131072, 12 bytes of opening, 131058
        // letters and the 2 closing characters.
        json += std::string(size - json.size() - 2, 'a') + "\"}";
        const Bytes body = wire::EncodeReply(json, kKey);
        EXPECT_EQ(ToText(DecodeResponse(body.data(), body.size(), Key())), json) << size;
    }
    const Bytes bomb = wire::EncodeReply(std::string(kMaxInflatedSize + 1, ' '), kKey);
    EXPECT_TRUE(DecodeResponse(bomb.data(), bomb.size(), Key()).empty());
    EXPECT_TRUE(DecodeResponse(nullptr, 0, Key()).empty());
    // Unencrypted JSON is not passed through by this function; these 7 bytes are not even one
    // cipher block, and the result is empty.
    const std::string plain = R"({"S":0})";
    EXPECT_TRUE(DecodeResponse(reinterpret_cast<const uint8_t*>(plain.data()), plain.size(), Key()).empty());
}

TEST(InflateMemory, PeakStaysWithinTheLimitPlusOneRound) {
    const struct Case {
        size_t output;  // what the stream inflates to
        size_t limit;
        bool varied;  // counting text; else blanks, whose tiny stream makes the buffer grow from one round
    } cases[] = {
        {100 * kMiB, kMaxInflatedSize, false},  // a bomb far past the limit
        {kMaxInflatedSize + 1, kMaxInflatedSize, false},
        {3 * kMiB, 4 * kMiB, false},     // grows round by round
        {4 * kMiB, 4 * kMiB, true},      // exactly the limit: measured first, then inflated into its size
        {3 * kMiB + 7, 4 * kMiB, true},  // not a whole number of rounds
    };
    for (const Case& c : cases) {
        // Built anew at each use, so an expected text of up to 100 MiB is not kept through the
        // measured calls.
        const auto content = [&c] { return c.varied ? CountingText(c.output) : Bytes(c.output, ' '); };
        const bool accepted = c.output <= c.limit;
        const Bytes packed = wire::Zlib(content());
        const Bytes body = SealReply(packed);
        size_t peakBytes = 0;
        Bytes decoded;
        {
            // Created after the packed stream and the body, so those count as held at the start.
            // The peak is read before the comparison below, which builds another full copy of the
            // content.
            const AllocationCounter counter;
            decoded = DecodeResponse(body.data(), body.size(), Key(), c.limit);
            peakBytes = counter.PeakAboveStart();
        }
        // The decrypted body is held beside the inflater; nothing else may come near the limit.
        EXPECT_LE(peakBytes, c.limit + kInflateRound + body.size()) << c.output;
        EXPECT_EQ(decoded.size(), accepted ? c.output : 0u) << c.output;
        if (accepted) {
            EXPECT_TRUE(decoded == content()) << c.output;
        }
        decoded = Bytes();

        std::optional<Bytes> inflated;
        {
            const AllocationCounter counter;
            inflated = zlibInflate(packed, c.limit);
            peakBytes = counter.PeakAboveStart();
        }
        // No allowance for the body here: zlibInflate reads the packed stream directly, with no
        // decryption before it.
        EXPECT_LE(peakBytes, c.limit + kInflateRound) << c.output;
        EXPECT_EQ(inflated.has_value(), accepted) << c.output;
        // A failed EXPECT does not end the test, so the optional is tested again before it is
        // read.
        if (accepted && inflated) {
            EXPECT_TRUE(*inflated == content()) << c.output;
        }
    }
}

TEST(InflateMemory, AFailingRoundKeepsTheWholeRoundsBeforeIt) {
    const Bytes text = CountingText(2 * kInflateRound + 5000);
    Bytes stream = wire::Zlib(text);
    // The check value is compared after all the data has been inflated, so the damage shows in the
    // third round, the one with the last 5000 bytes.
    stream.back() ^= 0xFF;  // the check value at the end fails: the last round reports damage
    const Bytes body = SealReply(stream);
    const Bytes good(text.begin(), text.begin() + 2 * kInflateRound);
    // The default limit grows one buffer; a limit just above the text takes the measuring way.
    for (size_t limit : {kMaxInflatedSize, text.size()}) {
        EXPECT_TRUE(DecodeResponse(body.data(), body.size(), Key(), limit) == good) << limit;
        const InflateResult result = InflateWithinLimit(stream.data(), stream.size(), kZlibWindowBits, limit);
        EXPECT_EQ(result.end, InflateEnd::Damaged) << limit;
        EXPECT_EQ(result.bytes.size(), good.size()) << limit;
        // The same damage has two outcomes: DecodeResponse hands back the two whole rounds, while
        // zlibInflate returns no value at all.
        EXPECT_FALSE(zlibInflate(stream, limit).has_value()) << limit;
    }
    // A stream cut short keeps everything it produced.
    Bytes cut = wire::Zlib(text);
    // 40 bytes is more than the 4-byte check value, so compressed data is lost as well.
    cut.resize(cut.size() - 40);
    const InflateResult truncated =
        InflateWithinLimit(cut.data(), cut.size(), kZlibWindowBits, kMaxInflatedSize);
    EXPECT_EQ(truncated.end, InflateEnd::Truncated);
    // Above two rounds means the unfinished third round is kept, unlike after damage, where it is
    // dropped.
    ASSERT_GT(truncated.bytes.size(), 2 * kInflateRound);
    EXPECT_TRUE(std::equal(truncated.bytes.begin(), truncated.bytes.end(), text.begin()));
}
