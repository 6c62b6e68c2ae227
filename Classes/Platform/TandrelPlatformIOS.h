#pragma once
// The platform layer's one object: the publisher's configuration, the player's platform identity
// (kept in the keychain), the logins against the publisher's account server, the game-service
// player and friends. Results go out as notifications of the default centre.
//
// Threads: the configuration fetch and the platform login run on the main thread. Game-service
// completions (reconciliation, friend resolution) run on the thread that delivers them; the
// identity fields, the keychain and the friend lists are guarded by one mutex, and what they post
// reaches the observers on the main thread.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/AccountServerConnection.h"
#include "Platform/GameService.h"
#include "Platform/Keychain.h"
#include "Platform/PaymentStore.h"
#include "Platform/PurchaseResult.h"
#include "Platform/SocialShare.h"
#include "Platform/TandrelPlayer.h"

class PropertyTree;

class TandrelPlatformIOS : public PaymentStoreObserver, public SocialShareDelegate {
public:
    static TandrelPlatformIOS& sharedInstance();
    TandrelPlatformIOS();
    ~TandrelPlatformIOS() override;

    // The stand-ins of the platform services; the defaults are the Linux ones (keychain file
    // under Documents, no game service). Tests put doubles in.
    void SetKeychain(std::unique_ptr<Keychain> keychain);
    // The keychain file of the Documents folder in use; every launch binds it once its folders are set.
    void UseDocumentsKeychain();
    void SetGameService(std::shared_ptr<GameService> service);
    std::shared_ptr<GameService> GetGameService() const;
    AccountServerConnection& Connection() { return connection_; }
    // Back to the state of a fresh process: no configuration, no identity in memory, no friends.
    void Reset();

    // Configuration.
    // The configuration file's address: "<host>sdk_config-ios/<bundle id>/<short version>/sdkconfig.json".
    static std::string ConfigAddress();
    // Fetches the configuration once, synchronously; nothing arrived leaves every key absent.
    bool loadConfig(const std::string& url);
    // "CONFIG_INFO"[key] of the configuration, nothing when absent or not a text.
    std::optional<std::string> getConfigInfo(const std::string& key) const;
    std::map<std::string, std::string> AllConfigValues() const;

    void resetLocalVars();
    void setNickName(const std::string& nickName);
    // The keychain's "LoginIdType", "RAND" when none.
    std::string getLoginType() const;
    bool isUserAuthenticated() const;

    // Platform login (main thread).
    void loginPlatform();
    int32_t loginPlatformInternal();
    void getLocalUserInfo();
    void onLoginPlatformComplete(int32_t code);

    // Account-server endpoints; null when no reply (or no account-server address).
    std::unique_ptr<PropertyTree> isUserExists(const std::string& playerId);
    std::unique_ptr<PropertyTree> getPlatformUserInfo(const std::string& loginId,
                                                      const std::string& loginIdType);
    std::unique_ptr<PropertyTree> generatePlatformUser();
    void bindPlatformUserAndGameCenterUser(const std::string& previousLoginId,
                                           const std::string& gameCenterId);

    // Game service.
    void loginGameCenter();
    void onLoginGameCenterComplete(const GameServicePlayer& player);
    void switchToAnotherGameCenterUser();

    // Game-service friends (resolution on the completion thread).
    std::vector<TandrelPlayer> loadFriendsData();
    void ResolveFriends(const std::string& localPlayerId, const std::vector<std::string>& friendIds,
                        const std::vector<std::string>& recordIds);
    void inviteFriendJoinGameCenter(const std::vector<std::string>& playerIds);
    std::vector<TandrelPlayer> friendsData() const;
    void setFriendsData(std::vector<TandrelPlayer> players);
    std::vector<std::string> friendsNotInGame() const;
    // The keychain is damaged: an identity stored there before cannot be read any more.
    bool KeychainDamaged() const;

    // Identity, read under the lock.
    int64_t MemberNo() const;
    std::string NickName() const;
    std::string LoginId() const;
    std::string LoginIdType() const;
    std::string SwitchCandidateId() const;

    // In-app purchase (main thread). One purchase at a time: a second one while another is under
    // way starts nothing and returns false. The purchase under way (product, event id, cash, gift,
    // buyer)
    // is saved before the store is asked, so that a transaction the store reports after a restart
    // still becomes the right record.
    void SetPaymentStore(std::unique_ptr<PaymentStore> store);
    PaymentStore* Store() const { return store_.get(); }
    bool purchaseByProductID(const std::string& productId, bool isGift, int64_t cash, int64_t eventId,
                             int32_t recipientNo, const std::string& giftMessage, int32_t buyerNo,
                             PurchaseCompletionHandler completionHandler);
    void requestProductsList(const std::string& productIds);
    bool PurchaseUnderWay() const { return purchaseUnderWay_; }
    // Takes the store's answers; called once per frame step.
    void DeliverStoreEvents();
    // Receives paid transactions that no purchase of this run waits for (an earlier run's, or one
    // left over a user switch), so they become records too.
    void SetUnclaimedTransactionHandler(PurchaseCompletionHandler handler);
    // No handler, cash 0, event id -1, no gift (creation and game-service user switch).
    void resetPurchaseState();

    void ProductsReceived(const StoreProductsResponse& response) override;
    void ProductsFailed(int errorCode, const std::string& errorText) override;
    void TransactionsUpdated(const std::vector<StoreTransaction>& transactions) override;

    // Sharing to the messaging service (main thread).
    void SetSocialShare(std::unique_ptr<SocialShare> share);
    SocialShare* Share() const { return share_.get(); }
    // Captures the frame, makes the 1/5 thumbnail and sends it; true when the picture was made.
    // Nothing is sent while a sent share has not been answered (a double tap opens one share).
    bool postWXShare(int target, const std::string& shareId);
    // What the screen that started a share does when it ends, whatever happened (the town field
    // shows the share buttons it hid for the capture); set by that screen's registration.
    static void SetShareEndedCall(std::function<void()> call);
    // The game is back from the messaging application: a share it never answered no longer holds
    // the next one back.
    void ShareReturned() { shareOpen_ = false; }
    void sendContent(const RgbaImage& thumbnail, const std::string& shareId, int target);
    bool handleUrl(const std::string& url);
    void onReq(int type) override;
    void onResp(int type, int errCode) override;
    int ShareTarget() const { return scene_; }
    // Takes the messaging service's answers; called once per frame step.
    void DeliverShareEvents();

    static constexpr const char* kPurchaseUnderWayFile = "purchase_underway.json";
    // The largest purchase-under-way file read (one product, a few numbers and a gift message);
    // a larger one is damaged, unread.
    static constexpr std::uintmax_t kMaxUnderWayBytes = 64u * 1024u;
    static constexpr const char* kItemLoginId = "LoginId";
    static constexpr const char* kItemLoginIdType = "LoginIdType";
    static constexpr size_t kMaxInvitationRecipients = 3;
    static constexpr size_t kMaxNicknameBytes = 64;

    // Account-server values: a member number is 1..INT32_MAX; a nickname ("n" of the reply's
    // content) is valid UTF-8 of at most kMaxNicknameBytes. Nothing for anything else.
    static std::optional<int64_t> CheckedMemberNo(int64_t number);
    static std::optional<std::string> CheckedNickname(const PropertyTree* content);

private:
    std::string AccountServer() const;
    bool StoreIdentity(const std::string& loginId, const std::string& loginIdType);
    // The keychain holds the identity in use.
    bool IdentityStored() const;
    int32_t TakeUserInfo(const PropertyTree& reply);
    void PostSwitchOffer(const std::string& name);

    // The purchase fields handed to the handler with each result.
    struct PurchaseFields {
        std::string productId;
        int64_t cash = 0;
        int64_t eventId = -1;
        bool gift = false;
        int32_t recipientNo = -1;
        std::string giftMessage;
        int32_t buyerNo = -1;
    };
    void completeTransaction(const StoreTransaction& transaction);
    void failedTranaction(const StoreTransaction& transaction);
    void restoreTransaction(const StoreTransaction& transaction);
    // Builds the result and hands it to the waiting purchase's handler, or, for a paid transaction
    // no purchase waits for, to the unclaimed handler. Returns whether the transaction may be finished.
    bool callCallback(const std::string& productId, const std::string& transactionId,
                      const std::string& receipt, int64_t errorNo, const std::string& errorDesc);
    bool DeliverResult(PurchaseResult result, bool paid);
    void ReportPurchaseFailure(const PurchaseResult& result) const;
    bool SaveUnderWay() const;
    void LoadUnderWay();
    // Finishes a transaction whose record is on disk, then drops the saved fields it was made with.
    void FinishRecorded(const std::string& transactionId);

    // Main-thread purchase state.
    std::unique_ptr<PaymentStore> store_;
    PurchaseCompletionHandler purchaseCompletionHandler_;
    PurchaseCompletionHandler unclaimedHandler_;
    PurchaseFields purchase_;
    bool purchaseUnderWay_ = false;
    // What an earlier run had under way, for its transaction replayed after a restart.
    std::optional<PurchaseFields> earlierPurchase_;
    bool storeDelivered_ = false;
    // The last paid result was recorded with the saved fields, which go once its transaction is finished.
    bool underWayRecorded_ = false;

    std::unique_ptr<SocialShare> share_;
    int scene_ = 0;           // share target: 0 chat, 1 timeline, 2 favourites
    bool shareOpen_ = false;  // a share was sent and its answer has not come

    mutable std::mutex mutex_;
    std::unique_ptr<Keychain> keychain_;
    std::shared_ptr<GameService> gameService_;
    AccountServerConnection connection_;

    std::map<std::string, std::string> allConfigInfo_;
    bool gameCenterAvailable_ = false;
    std::string nickName_;
    std::vector<TandrelPlayer> oldFriendsData_;
    std::string loginId_;
    std::string loginIdType_ = "RAND";
    int64_t memberNo_ = -1;
    std::string switchToGCUserId_;
    std::string gcNickName_;
    std::vector<TandrelPlayer> friendsData_;
    std::vector<std::string> friendsNotInGame_;
};
