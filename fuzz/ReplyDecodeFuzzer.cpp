// The client's reply decoding. The input is the plain form of a reply body (a zlib stream followed
// by its pad bytes, the last one holding their count): it is encrypted here and handed to the
// decoder as a received body, so the fuzzer works on the stream and the padding rather than on
// cipher text. The decoded text is then read as the reply's JSON. The input also goes through the
// decoder as it stands (a damaged body) and through the Base64 decoder.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "App/PropertyTree.h"
#include "FuzzSupport.h"
#include "Network/ByteCodecs.h"
#include "Network/NetworkUnit.h"
#include "Network/ServerMessageHandler.h"

namespace {
// Encryption is undone before anything is read, so which key is used makes no difference here.
const AesKey kKey{};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SilenceGameLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Bytes body = AesEcb(kKey.data(), data, size, true);
    const Bytes text = DecodeResponse(body.data(), body.size(), kKey);
    PropertyTree tree;
    if (tree.Parse(ToText(text))) fuzz::ReadEveryValue(tree);
    DecodeResponse(data, size, kKey);
    Base64Decode(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
