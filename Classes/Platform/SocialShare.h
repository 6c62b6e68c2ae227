#pragma once
// The messaging service's client as the share code sees it: registration, whether its application
// is installed, sending a web-page message with a thumbnail to a chat or the timeline, incoming
// URLs, and the service's requests and responses, handed over on the main thread by DeliverPending.
#include <string>

#include "Graphics/RgbaImage.h"

// Share targets.
constexpr int kShareTargetChat = 0;
constexpr int kShareTargetTimeline = 1;
constexpr int kShareTargetFavourites = 2;

// What the messaging application reports back.
constexpr int kShareRespSendMessage = 1;
constexpr int kShareReqGetMessage = 2;
constexpr int kShareReqShowMessage = 3;
constexpr int kShareReqLaunch = 4;

struct ShareMessage {
    std::string title;
    std::string description;
    std::string url;  // the web page the message links to
    RgbaImage thumbnail;
    int target = kShareTargetChat;
};

class SocialShareDelegate {
public:
    virtual ~SocialShareDelegate() = default;
    virtual void onReq(int type) = 0;
    virtual void onResp(int type, int errCode) = 0;
};

class SocialShare {
public:
    virtual ~SocialShare() = default;
    virtual bool Register(const std::string& appId, const std::string& description) = 0;
    virtual bool IsInstalled() const = 0;
    // True when the service accepted the message for sending.
    virtual bool Send(const ShareMessage& message) = 0;
    // An URL of the messaging application; its answer to the URL.
    virtual bool HandleOpenUrl(const std::string& url, SocialShareDelegate& delegate) = 0;
    // Requests and responses that arrived since the last call.
    virtual void DeliverPending(SocialShareDelegate& delegate) = 0;
};
