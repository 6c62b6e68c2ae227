#pragma once
// The platform login's result, posted under the userInfo key "Error".
#include <cstdint>

enum LoginResultCode : int32_t {
    kLoginOk = 0,
    kLoginNoReply = -1,             // "auth/login" gave no reply
    kLoginNicknameNeeded = -1000,   // no account for this identity and no nickname typed yet
    kLoginCreateFailed = -1001,     // "auth/create" gave no reply or failed (nickname taken)
    kLoginNoServer = -1002,         // no usable "PLATFORM_SERVER_IP_HTTPS"
    kLoginIllegalNickname = -1003,  // "auth/create" refused the nickname's characters
    kLoginRefused = -1004,          // "auth/login" answered another status
};
