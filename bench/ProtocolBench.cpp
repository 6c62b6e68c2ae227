// The wire format's cost: encoding a 4 KB request and decoding a 1 MB reply through the protocol's
// code, each beside the bare OpenSSL and zlib work on the same bytes in the same run (compare the
// pairs), and 1,000 sequential requests against the local test server on loopback.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <memory>
#include <string>

#include "App/AppConfig.h"
#include "Network/ByteCodecs.h"
#include "Network/HttpClient.h"
#include "Network/NetworkUnit.h"
#include "Network/RequestBuilders.h"
#include "Network/ServerMessageHandler.h"
#include "Network/SocialNetworkDelegate.h"
#include "support/TestServer.h"

namespace {
// Must stay 16 characters: RawCipher hands these bytes straight to AES-128, which reads 16 of them
// without knowing the string's length.
const std::string kKeyText = "0123456789abcdef";

AesKey Key() {
    AesKey key{};
    ParseAesKey(kKeyText, key);
    return key;
}

// A request text of about 4 KB: the signed query with a long percent-escaped body.
std::string RequestText() {
    std::string text =
        "m=field&f=harvest_batch&t=1700000000&k=Abc123&e=0123456789abcdef0123456789abcdef&a=4242&j=";
    // The size ends the loop, not i, so the text passes 4096 by up to one piece, plus the tail.
    // The changing number keeps the pieces from being identical when they are compressed.
    for (int i = 0; text.size() < 4096; ++i)
        text += "%7B%22f%22%3A%22" + std::to_string(i * 7919) + "%2C12%22%7D";
    return text + "&av=1.1.2&cv=3&pv=1";
}

// A reply of about 1 MB: many rows of a typical list.
std::string ReplyJson() {
    std::string json = R"({"S":0,"D":{"FOBJECT":[)";
    for (int i = 0; json.size() < 1024 * 1024; ++i) {
        if (i > 0) json += ',';
        json += R"({"NO":)" + std::to_string(i) + R"(,"MASTER_FOBJECT_ID":)" + std::to_string(1000 + i % 37) +
                R"(,"POS_X":)" + std::to_string(i % 81) + R"(,"POS_Y":)" + std::to_string(i % 53) +
                R"(,"DIR":1})";
    }
    return json + "]}}";
}

// Builds the body that both decode benchmarks read: zlib compression, then padding, then AES-ECB,
// with no Base64 step.
Bytes EncryptReply(const std::string& json) {
    uLongf size = compressBound(json.size());
    Bytes plain(size);
    compress(plain.data(), &size, reinterpret_cast<const Bytef*>(json.data()), json.size());
    plain.resize(size);
    // The padding is 1 to 16 bytes, each holding the padding's length: 37 bytes get 11 bytes of
    // value 11, and 32 bytes get a full block of 16. The last byte therefore tells a reader how
    // much to strip.
    const size_t pad = 16 - plain.size() % 16;
    plain.insert(plain.end(), pad, static_cast<uint8_t>(pad));
    const AesKey key = Key();
    return AesEcb(key.data(), plain.data(), plain.size(), true);
}

// The input must be a whole number of 16-byte blocks. There is no final call, so a partial block
// at the end would be missing from the output.
Bytes RawCipher(const Bytes& in, bool encrypt) {
    Bytes out(in.size() + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, EVP_aes_128_ecb(), nullptr,
                      reinterpret_cast<const unsigned char*>(kKeyText.data()), nullptr, encrypt ? 1 : 0);
    // With padding on, decryption would hold the last block back for a final call, and the caller
    // would lose the padding byte it reads from there.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    int n = 0;
    EVP_CipherUpdate(ctx, out.data(), &n, in.data(), static_cast<int>(in.size()));
    EVP_CIPHER_CTX_free(ctx);
    out.resize(static_cast<size_t>(n));
    return out;
}

void BM_EncodeRequest4K(benchmark::State& state) {
    const std::string text = RequestText();
    const AesKey key = Key();
    for (auto _ : state) benchmark::DoNotOptimize(SocialNetworkDelegate::EncodeQuery(text, key));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_EncodeRequest4K);

// The bare counterpart of EncodeQuery: gzip, zero fill to whole blocks, AES, Base64. Buffers, the
// zlib stream and the cipher context are set up anew each round, inside the timed span.
void BM_EncodeRequest4K_RawOpenSslZlib(benchmark::State& state) {
    const std::string text = RequestText();
    for (auto _ : state) {
        z_stream stream{};
        // Window bits 31 are 15 for a 32 KB window plus 16, which asks zlib for a gzip wrapper.
        deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
        // The bound depends on the stream's settings, so it is taken after the init. With that
        // much room a single deflate call can finish the stream.
        Bytes packed(deflateBound(&stream, text.size()) + 16);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        stream.avail_in = static_cast<uInt>(text.size());
        stream.next_out = packed.data();
        stream.avail_out = static_cast<uInt>(packed.size());
        deflate(&stream, Z_FINISH);
        // Rounds up to whole blocks for RawCipher: 700 packed bytes become 704, and 704 stay 704,
        // without the extra block that EncryptReply would add.
        packed.resize((stream.total_out + 15) / 16 * 16, 0);
        deflateEnd(&stream);
        const Bytes cipher = RawCipher(packed, true);
        // Base64 turns each started group of 3 bytes into 4 characters, and EVP_EncodeBlock adds a
        // terminating zero. 704 bytes need 940 + 1, and this gives 944.
        std::string out(cipher.size() / 3 * 4 + 8, '\0');
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), cipher.data(),
                        static_cast<int>(cipher.size()));
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_EncodeRequest4K_RawOpenSslZlib);

void BM_DecodeReply1MB(benchmark::State& state) {
    const std::string json = ReplyJson();
    const Bytes body = EncryptReply(json);
    const AesKey key = Key();
    for (auto _ : state) benchmark::DoNotOptimize(DecodeResponse(body.data(), body.size(), key));
    // The rate counts the JSON's bytes, not those of the smaller compressed body, and the raw
    // counterpart does the same, so the two rates compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_DecodeReply1MB);

void BM_DecodeReply1MB_RawOpenSslZlib(benchmark::State& state) {
    const std::string json = ReplyJson();
    const Bytes body = EncryptReply(json);
    for (auto _ : state) {
        const Bytes plain = RawCipher(body, false);
        Bytes out(json.size() + 1);
        // Passed in as the buffer's room and overwritten with the length written, so it is set
        // again each round.
        uLongf size = out.size();
        // The last decrypted byte is the padding's length, and subtracting it leaves only the zlib
        // data.
        uncompress(out.data(), &size, plain.data(), plain.size() - plain.back());
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_DecodeReply1MB_RawOpenSslZlib);

// 1,000 requests, each sent after the previous reply was handled, as the client sends them.
void BM_LoopbackRequests(benchmark::State& state) {
    TestServer server;
    if (!server.Running()) {
        state.SkipWithError("the local test server did not start");
        return;
    }
    server.ConfigureClient();
    constexpr int kRequests = 1000;
    for (auto _ : state) {
        for (int i = 0; i < kRequests; ++i) {
            RequestFriendList(1);
            // Waiting here before the next request keeps the requests strictly sequential.
            if (!PumpNetworkIdle()) {
                state.SkipWithError("a request did not finish");
                return;
            }
        }
    }
    // kIsRate divides the count by the elapsed time, which UseRealTime below makes wall time: 1000
    // requests in 2 s show as 500.
    state.counters["requests_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kRequests), benchmark::Counter::kIsRate);
}
// One iteration already holds 1000 requests. Wall time is used because CPU time would leave out
// the waiting for replies.
BENCHMARK(BM_LoopbackRequests)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}  // namespace
