/*
 * Sends one account request over HTTP and returns the reply as text. The body is gzipped,
 * encrypted with AES in ECB mode and put in Base64 into the query; the reply is decoded with the
 * same key.
 */
#include "support/AccountExchange.h"

#include "App/PropertyTree.h"
#include "Network/ByteCodecs.h"
#include "Network/NetworkUnit.h"
#include "Network/ServerMessageHandler.h"

namespace {
const std::string kAccountKey = "dragontown-key16";  // the sample configuration's key
}  // namespace

std::string AccountExchange(const TestServer& server, const std::string& endpoint, const std::string& body) {
    AesKey key{};
    ParseAesKey(kAccountKey, key);
    // A failed gzip becomes empty bytes, so the request still goes out.
    const Bytes packed = gzipDeflate(ToBytes(body)).value_or(Bytes{});
    const Bytes cipher = AesEcb(key.data(), packed.data(), packed.size(), true);
    const std::string url =
        server.HttpBase() + endpoint + "?p=1&g=1&c=" + Base64FromBytes(cipher.data(), cipher.size());
    const std::string reply = HttpGetText(url);
    return ToText(DecodeResponse(reinterpret_cast<const uint8_t*>(reply.data()), reply.size(), key));
}

int AccountStatus(const std::string& reply) {
    PropertyTree tree;
    return tree.Parse(reply) ? tree.GetInt("s") : 999;
}
