// Login, relogin, resume and withdrawal requests.
#include "App/DeviceInfo.h"
#include "Network/ProtocolId.h"
#include "Network/RequestBody.h"
#include "Network/RequestBuilders.h"

namespace {
// The three login bodies: u, p, m, s, n, then the device values read fresh at each call.
int QueueLogin(int32_t messageId, const char* action, const std::string& account, const std::string& password,
               int32_t memberNo, const std::string& platformAccount, const std::string& nickname) {
    RequestBody body;
    // Checked before the device values are read, so an invalid body returns 0 without asking for
    // them.
    if (!body.Valid()) return 0;
    const std::string os = GetPlatformName(), osVersion = GetOsVersion(), appVersion = GetAppVersion(),
                      language = GetPreferredLanguage(), device = GetDeviceName(), token = GetPushToken();
    body.Text("u", account)
        .Text("p", password)
        .Number("m", memberNo)
        .Text("s", platformAccount)
        .Text("n", nickname);
    body.Text("o", os)
        .Text("v", osVersion)
        .Text("a", appVersion)
        .Text("l", language)
        .Text("d", device)
        .Text("k", token);
    // The id and the action are separate arguments because two login kinds share the action
    // "login" and differ only in their id and fields.
    return body.Queue(messageId, "auth", action);
}
}  // namespace

// The account and password travel as "u" and "p"; this is the one login kind that takes a password
// from its caller.
int RequestAuthLoginAccount(const std::string& account, const std::string& password, int32_t memberNo) {
    return QueueLogin(ProtocolId::AuthLoginAccount, "login", account, password, memberNo, "", "");
}

// The account goes into the platformAccount parameter and so is sent as "s", not as "u" like the
// account of RequestAuthLoginAccount. Both are strings, so swapped arguments would still compile.
int RequestAuthLogin(int32_t memberNo, const std::string& account, const std::string& nickname) {
    return QueueLogin(ProtocolId::AuthLogin, "login", "", "", memberNo, account, nickname);
}

int RequestAuthRelogin(int32_t memberNo, const std::string& nickname) {
    return QueueLogin(ProtocolId::AuthRelogin, "relogin", "", "", memberNo, "", nickname);
}

// Bypasses QueueLogin, so no device values accompany it.
int RequestAuthResume() { return QueueWithoutBody(ProtocolId::AuthResume, "auth", "resume"); }

int RequestAuthWithdrawal() { return QueueWithoutBody(ProtocolId::AuthWithdrawal, "auth", "withdrawal"); }
