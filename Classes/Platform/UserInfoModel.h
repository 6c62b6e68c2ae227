#pragma once
// The platform login's result record, posted with "onVensaPlatformLogin". Only a successful login
// fills it; a failed one posts it empty.
#include <cstdint>
#include <string>

#include "Platform/ReturnModel.h"

struct UserInfoModel : ReturnModel {
    int32_t loginType = 0;  // 0 for a game-service identity, 1 otherwise
    int32_t memberNo = 0;   // the low 32 bits of the platform member number
    std::string nickName;
    std::string profileUrl;
    std::string kakaoUserId;  // the login id
    std::string kakaoNickName;
    std::string kakaoProfileImageUrl;
    const bool* kakaoMessageBlocked = nullptr;
};
