#pragma once
// The engine's one entry to the platform layer: who is logged in, the configuration values, the
// platform login and logout, the game-service friend lists, and the platform's pages.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/PendingPurchase.h"
#include "Platform/PendingPurchaseFolder.h"

struct PurchaseResult;

class TandrelManager {
public:
    static TandrelManager& Get();

    struct PlatformFriend {
        std::string playerId;
        int32_t memberNo = 0;
    };

    int32_t memberNo = -1;    // -1 while no member is logged in
    std::string accountText;  // "s" of the game login; the platform gives none
    std::string nickname;
    std::string profileImageUrl;   // the own profile image's address; the platform gives none
    std::string platformNickname;  // the sender's name in friend invitations
    int32_t loginType = 0;         // 0 for the platform's game-service login, 1 for a random identity

    // What the platform layer last loaded, and the two lists the engine reads.
    std::vector<PlatformFriend> platformFriends;
    std::vector<std::string> friendPlayerIds;
    std::vector<int32_t> friendMemberNos;
    // Game-service friends who do not play the game yet, for the friend screen's invitation tab.
    // The platform layer fills nothing here on this system.
    struct InviteCandidate {
        std::string playerId;
        std::string displayName;
        std::string pictureUrl;
        bool cannotInvite = false;
    };
    std::vector<InviteCandidate> inviteCandidates;

    // The publisher configuration's values (server addresses, download host, data versions) as the
    // platform layer fetched them; "" for a key it does not hold.
    std::map<std::string, std::string> configInfo;
    std::string GetConfigInfo(const std::string& key) const;

    // The last address handed to the system's URL opener (nothing is opened on this system).
    std::string lastOpenedUrl;

    // Binds the pending-purchase folder of this launch's Documents and starts the rescan clock.
    int Init();
    // Fetches the publisher's configuration (once, at launch, synchronously) into configInfo.
    void FetchConfiguration();

    // Logs the player in to the platform; the result reaches the account view controller, which
    // hands a success on to the game server (OnLoginPlatform).
    void ProcessLogin();
    // The platform login succeeded: while nobody is logged in, keeps the member and sends the game
    // login. A second success in the same session changes nothing.
    void OnLoginPlatform(int32_t member, const std::string& account, const std::string& name,
                         const std::string& profileUrl, const std::string& platformName, int32_t type);

    // Copies the platform layer's friend list into the two lists.
    void LoadFriendsList();
    // Forgets the member and everything the account left behind, and returns to the title, which
    // logs in again by itself.
    int OnLogout();
    void SwitchToAnotherGameCenterUser();

    // The store page (or, with the flag, its review page).
    void OpenStoreReview(bool review);
    // The events web page and the player's platform profile. This system has no web view and no
    // profile screen: the platform says so in a notice of its own (the address is still recorded).
    int ShowEvent();
    int ShowProfile();
    // The game service's own account page (for a player not signed in to it): the game service
    // opens it; the stand-in of this system has none and says so in the log.
    void OpenGameServiceAccountPage();
    // The account-option and notice screens of the platform do not exist on this system: the
    // platform says so in a notice of its own, as it does when a service is not there.
    int ShowOption();
    int ShowNotice();
    // The notice text the platform shows for an absent service.
    static std::string ServiceAbsentText(const std::string& service);
    static void ShowServiceAbsent(const std::string& service);
    // Invitations go through no platform service: nothing is sent.
    void SendInviteMessage(const std::string&) {}

    // Shares a picture of the screen to the messaging service: target 0 chat, 1 timeline; the share
    // id "家园快照" (town) or "幼龙诞生" (newborn dragon). True when the picture was made.
    bool PostWXShare(int target, const std::string& shareId);

    // In-app purchase through the platform's store; returns 0 always. A purchase while another
    // is under way starts nothing. A gift carries the message the giver wrote.
    int PurchaseProduct(const std::string& productId, bool gift, int32_t eventId, int32_t cash,
                        const std::string& giftMessage = {});
    // The purchase's completion handler: the failure popup, or the paid purchase made a record.
    // Returns whether the record is on disk (the store's transaction may then be finished).
    bool OnPurchaseResult(const std::string& productId, const PurchaseResult& result);

    // Pending purchase records (Documents/billOrder), sent only while their buyer is logged in.
    bool AddPendingPurchase(const std::string& productId, const std::string& orderId,
                            const std::string& receipt, bool gift, int32_t eventId, int32_t recipientNo,
                            const std::string& giftMessage, int32_t buyerNo);
    bool WritePendingPurchase(const PendingPurchase& record);
    std::optional<PendingPurchase> ReadPendingPurchase(const std::string& orderId);
    bool DeletePendingPurchase(const std::string& orderId);
    // Queues the record's billing request; 1 when queued.
    int SendPendingPurchase(const PendingPurchase& record);
    // Once per frame step: the 30 s folder rescan, then at most one record sent.
    void ResendPendingPurchases();
    // A billing reply for the message arrived: the order it answers (the reply's own ORDER_ID when
    // it names one, else the one order of that message in flight), and the order is no longer in flight.
    std::string TakeAnsweredOrder(int32_t messageId, const std::string& replyOrderId);
    size_t QueuedPurchaseCount() const { return sendQueue_.size(); }

    // Drops a share reward on the town field at a screen point; the town field fills it.
    std::function<void(int32_t kind, int32_t id, int32_t count, int32_t flag, int32_t x, int32_t y)>
        dropFieldReward;

    static constexpr int64_t kScanIntervalSeconds = 30;
    static constexpr int64_t kResendAgeSeconds = 31;
    // A request that got no reply for this long (a transport failure) no longer counts as in flight.
    static constexpr int64_t kInFlightSeconds = 90;

    void Reset() { *this = TandrelManager(); }

private:
    struct InFlightOrder {
        std::string orderId;
        int32_t messageId = 0;
        int64_t sentAt = 0;  // steady-clock seconds
    };

    bool RecordPaidPurchase(const PurchaseResult& result);
    void ReportChargeRequest(const std::string& productId, const PurchaseResult& result) const;
    PendingPurchaseFolder& Records();
    void ScanRecords(int64_t now);
    bool IsBusy(const std::string& orderId);
    bool IsSendable(const PendingPurchase& record) const;
    // The account leaves: nothing it queued or sent is sent or awaited any more.
    void ForgetQueuedPurchases();

    std::unique_ptr<PendingPurchaseFolder> records_;
    int64_t lastScanTime_ = 0;  // steady-clock seconds
    std::deque<PendingPurchase> sendQueue_;
    std::vector<InFlightOrder> inFlight_;

    void OpenUrl(const std::string& url);
};
