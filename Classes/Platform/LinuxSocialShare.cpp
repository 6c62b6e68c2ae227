/*
 * Records shared messages locally and turns both sends and incoming result addresses into result
 * codes. Send and HandleOpenUrl only queue a code; DeliverPending later passes the codes to the
 * delegate, oldest first. Register must come first for addresses to be recognised, as the app id
 * is their scheme.
 */
#include "Platform/LinuxSocialShare.h"

#include <cjson/cJSON.h>

#include <cstdio>
#include <cstdlib>

#include "App/FileUtil.h"
#include "App/StringUtil.h"
#include "Platform/PlatformJson.h"

bool LinuxSocialShare::Register(const std::string& appId, const std::string& /*description*/) {
    appId_ = appId;
    return !appId_.empty();
}

bool LinuxSocialShare::Send(const ShareMessage& message) {
    cJSON* root = cJSON_CreateObject();
    cJSON_AddStringToObject(root, "title", message.title.c_str());
    cJSON_AddStringToObject(root, "description", message.description.c_str());
    cJSON_AddStringToObject(root, "url", message.url.c_str());
    cJSON_AddNumberToObject(root, "target", message.target);
    cJSON_AddNumberToObject(root, "thumbnail_width", message.thumbnail.width);
    cJSON_AddNumberToObject(root, "thumbnail_height", message.thumbnail.height);
    const std::string line = PrintJsonAndFree(root);
    const std::string logPath = GetCachesPath(kLogFile);
    // A FIFO or a link in the record's place is left alone rather than waited on or written through.
    if (WritableFile log = OpenFileForWriting(logPath, true)) std::fprintf(log.get(), "%s\n", line.c_str());
    if (!message.thumbnail.Empty()) SaveImagePng(message.thumbnail, GetCachesPath(kThumbnailFile));
    sendResults_.push_back(0);
    return true;
}

bool LinuxSocialShare::HandleOpenUrl(const std::string& url, SocialShareDelegate& /*delegate*/) {
    const std::string prefix = appId_ + "://resp?errCode=";
    // Without an app id the prefix would be a bare "://resp?errCode=", so nothing is accepted
    // until one is set.
    if (appId_.empty() || url.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string number = url.substr(prefix.size());
    int32_t result = 0;
    // The rest of the address must be the number alone: "-2" is queued as -2, while "3&x=1" is
    // refused for its other characters.
    if (number.find_first_not_of("-0123456789") != std::string::npos || !ParseDecimal(number, result))
        return false;
    sendResults_.push_back(result);
    return true;
}

void LinuxSocialShare::DeliverPending(SocialShareDelegate& delegate) {
    while (!sendResults_.empty()) {
        const int errCode = sendResults_.front();
        // Removed before the callback, so a share sent from within onResp is queued behind and
        // delivered by this loop.
        sendResults_.pop_front();
        delegate.onResp(kShareRespSendMessage, errCode);
    }
}
