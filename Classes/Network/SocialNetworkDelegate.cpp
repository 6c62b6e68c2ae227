/*
 * Carries one game request from its query text to its outcome. ConnectWeb appends the version
 * keys, has the text encoded and hands the address to the shared HTTP client. The callback passes
 * a good body to ServerMessageHandler and sends a failure through the log and analytics first. The
 * packet id and protocol number are read when the outcome arrives, so they must be set before
 * ConnectWeb and left alone until then.
 */
#include "Network/SocialNetworkDelegate.h"

#include "App/DeviceInfo.h"
#include "App/Log.h"
#include "Network/HttpClient.h"
#include "Network/NetworkServices.h"
#include "Network/ServerMessageHandler.h"

namespace {
// What a failure report may say about the request: its category, action and version keys. The
// rest (login key, signature, account, body with passwords and device names) stays out.
std::string DescribeForReport(const std::string& fullText) {
    std::string kept;
    size_t start = 0;
    // Walks the text pair by pair: "m=shop&x=1&av=2" gives "m=shop&av=2". The last pair sets end
    // to the text's size, so start becomes size + 1 and the loop stops. An empty text makes one
    // pass and keeps nothing.
    while (start <= fullText.size()) {
        size_t end = fullText.find('&', start);
        if (end == std::string::npos) end = fullText.size();
        const std::string pair = fullText.substr(start, end - start);
        const std::string key = pair.substr(0, pair.find('='));
        if (key == "m" || key == "f" || key == "av" || key == "cv" || key == "pv") {
            if (!kept.empty()) kept += '&';
            kept += pair;
        }
        start = end + 1;
    }
    return kept;
}
}  // namespace

std::string SocialNetworkDelegate::AddVersionKeys(const std::string& requestText) {
    // Two versions share one 64-bit value, the CSV version in the low half and the patch version
    // in the high half: 0x0000000300000005 gives cv=5 and pv=3.
    const uint64_t versions = Net::CurrentVersions();
    const auto csvVersion = static_cast<int32_t>(versions & 0xFFFFFFFFu);
    const auto patchVersion = static_cast<int32_t>(versions >> 32);
    return requestText + "&av=" + GetAppVersion() + "&cv=" + std::to_string(csvVersion) +
           "&pv=" + std::to_string(patchVersion);
}

std::string SocialNetworkDelegate::EncodeQuery(const std::string& fullText, const AesKey& key) {
    // Compression has to come before encryption, since encrypted bytes hardly shrink.
    const std::optional<Bytes> compressed = gzipDeflate(ToBytes(fullText));
    if (!compressed || compressed->empty()) return {};
    const Bytes cipher = AesEcb(key.data(), compressed->data(), compressed->size(), true);
    return Base64FromBytes(cipher.data(), cipher.size());
}

void SocialNetworkDelegate::ConnectWeb(const std::shared_ptr<SocialNetworkDelegate>& self,
                                       const std::string& address, const std::string& requestText,
                                       int timeoutSeconds) {
    const std::string fullText = AddVersionKeys(requestText);
    const NetworkUnit& unit = NetworkUnit::Get();
    // A missing key gives the same empty string as a failed encoding, so one check below covers
    // both.
    const std::string encoded = unit.HasKey() ? EncodeQuery(fullText, unit.Key()) : std::string();
    // The query carries the login key and the signature: only the address is logged.
    LogPrintf("==>url2 : %s\n", address.c_str());
    if (encoded.empty() || address.empty()) {
        HttpResult refused;
        refused.errorCode = -1;
        refused.errorText = encoded.empty() ? "request could not be encoded" : "no server address";
        // This failure is delivered before ConnectWeb returns, unlike a network result, so callers
        // must be ready for the failure path inside the call. If both the encoding and the address
        // are empty, the encoding text is reported.
        self->OnFailure(refused, fullText);
        return;
    }
    const std::string url = address + "?" + encoded;
    // The lambda's copy of self keeps this object alive until the callback is done, and its own
    // copy of fullText is there for the failure report after ConnectWeb's local is gone.
    HttpClient::Get().Get(url, timeoutSeconds, [self, fullText](const HttpResult& result) {
        if (result.ok) {
            self->OnSuccess(result.body);
        } else {
            self->OnFailure(result, fullText);
        }
    });
}

void SocialNetworkDelegate::OnSuccess(const std::string& body) {
    ServerMessageHandler::Get().StoreResponse(static_cast<uint64_t>(qwPacketId_), nProto_,
                                              reinterpret_cast<const uint8_t*>(body.data()), body.size());
}

void SocialNetworkDelegate::OnFailure(const HttpResult& result, const std::string& fullText) {
    LogPrintf("Network Error(%lld:packetId=%lld,nProto=%d) : %s\n", static_cast<long long>(result.errorCode),
              static_cast<long long>(qwPacketId_), nProto_, result.errorText.c_str());
    AnalyticsParams params;
    if (!result.failingAddress.empty()) params["ErrorUrl"] = result.failingAddress;
    if (!result.errorText.empty()) params["ErrorText"] = result.errorText;
    // The full text holds private fields, so it must pass through DescribeForReport before it goes
    // into the parameters.
    params["request"] = DescribeForReport(fullText);
    Net::ReportAnalytics("网络交互出错", params);
    ServerMessageHandler::Get().HandleRequestFailure(result.errorCode, static_cast<uint64_t>(qwPacketId_),
                                                     nProto_);
}
