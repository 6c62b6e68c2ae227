#pragma once
// One request on the wire: adds the version keys to the signed query, compresses, encrypts and
// Base64-encodes it, sends it as an HTTP GET and routes the outcome to the reply store or to the
// failure path. Lives until its callback has run.
#include <cstdint>
#include <memory>
#include <string>

#include "Network/NetworkUnit.h"

struct HttpResult;

class SocialNetworkDelegate {
public:
    int32_t nProto() const { return nProto_; }
    void setNProto(int32_t id) { nProto_ = id; }
    int64_t qwPacketId() const { return qwPacketId_; }
    void setQwPacketId(int64_t id) { qwPacketId_ = id; }

    // Starts the request; the outcome arrives later on the main thread. `self` keeps the object
    // alive until then.
    void ConnectWeb(const std::shared_ptr<SocialNetworkDelegate>& self, const std::string& address,
                    const std::string& requestText, int timeoutSeconds);

    // The query text with the version keys ("&av=..&cv=..&pv=..").
    static std::string AddVersionKeys(const std::string& requestText);
    // gzip, AES-128-ECB with a zero-filled last block, Base64. Empty when compression fails.
    static std::string EncodeQuery(const std::string& fullText, const AesKey& key);

private:
    void OnSuccess(const std::string& body);
    void OnFailure(const HttpResult& result, const std::string& fullText);

    int32_t nProto_ = 0;
    int64_t qwPacketId_ = 0;
};
