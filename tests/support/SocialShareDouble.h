/*
 * Stands in for the messaging service in tests: outgoing calls are recorded in public fields,
 * while incoming events wait in one queue until DeliverPending hands them to its delegate.
 * Requests and responses share that queue, so they arrive in the order they were injected.
 */
#pragma once
// A recording messaging service: whether it is installed, the messages sent, URLs handed over;
// tests inject the application's requests and responses, delivered at the next DeliverPending.
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "Platform/SocialShare.h"

class SocialShareDouble : public SocialShare {
public:
    bool installed = true;
    bool accepts = true;
    std::string appId;
    std::vector<ShareMessage> sent;
    std::vector<std::string> urls;

    void InjectResponse(int type, int errCode) { events_.push_back({false, type, errCode}); }
    void InjectRequest(int type) { events_.push_back({true, type, 0}); }

    bool Register(const std::string& id, const std::string&) override {
        appId = id;
        return true;
    }
    bool IsInstalled() const override { return installed; }
    bool Send(const ShareMessage& message) override {
        // Recorded even when accepts is false, so a test of a refused send still finds the
        // message.
        sent.push_back(message);
        return accepts;
    }
    bool HandleOpenUrl(const std::string& url, SocialShareDelegate&) override {
        urls.push_back(url);
        return true;
    }
    void DeliverPending(SocialShareDelegate& delegate) override {
        while (!events_.empty()) {
            // Copied and popped before the callback, so an event injected from inside it joins the
            // queue and is delivered by this same loop.
            const Event event = events_.front();
            events_.pop_front();
            if (event.request)
                delegate.onReq(event.type);
            else
                delegate.onResp(event.type, event.errCode);
        }
    }

private:
    struct Event {
        bool request;
        int type;
        int errCode;
    };
    std::deque<Event> events_;
};
