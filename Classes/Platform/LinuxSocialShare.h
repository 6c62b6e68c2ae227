#pragma once
// Sharing on this system: nothing is posted anywhere. Each message is recorded (a JSON line with
// title, description, address, target and thumbnail size in Caches/shares.jsonl, and the thumbnail
// as Caches/share_thumbnail.png) and reported back as sent, as the messaging application does after
// a completed send. Incoming URLs "<app id>://resp?errCode=N" report a send result.
#include <deque>
#include <string>

#include "Platform/SocialShare.h"

class LinuxSocialShare : public SocialShare {
public:
    static constexpr const char* kLogFile = "shares.jsonl";
    static constexpr const char* kThumbnailFile = "share_thumbnail.png";

    bool Register(const std::string& appId, const std::string& description) override;
    bool IsInstalled() const override { return true; }
    bool Send(const ShareMessage& message) override;
    bool HandleOpenUrl(const std::string& url, SocialShareDelegate& delegate) override;
    void DeliverPending(SocialShareDelegate& delegate) override;

private:
    std::string appId_;
    std::deque<int> sendResults_;
};
