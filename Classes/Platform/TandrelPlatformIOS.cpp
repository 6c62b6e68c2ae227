/*
 * Manages the player's platform identity and logs it in against the account server. A login takes
 * the identity from the keychain or makes a random one, asks the server for its account, and
 * creates one with the chosen nickname if there is none; the outcome is posted as a notification
 * with a code. The server's address comes from the fetched configuration, so loadConfig has to
 * succeed before a login can. Identity, configuration and friend lists share one non-recursive
 * mutex, which is held for short scopes and released before HTTP requests and before calls to
 * other methods that lock it.
 */
#include "Platform/TandrelPlatformIOS.h"

#include <cjson/cJSON.h>
#include <openssl/rand.h>

#include <cstdlib>
#include <limits>

#include "App/AppConfig.h"
#include "App/DeviceInfo.h"
#include "App/FileUtil.h"
#include "App/Log.h"
#include "App/PropertyTree.h"
#include "App/TextFormat.h"
#include "App/Utf8.h"
#include "Platform/Analytics.h"
#include "Platform/FileKeychain.h"
#include "Platform/LocalGameService.h"
#include "Platform/LoginResultCode.h"
#include "Platform/NotificationCenter.h"
#include "Platform/PlatformJson.h"
#include "Platform/UserInfoModel.h"

namespace {
constexpr const char* kAccountServerKey = "PLATFORM_SERVER_IP_HTTPS";
constexpr const char* kKeychainFile = "keychain.json";
// The one auth/login status that leads on to creating an account; other non-zero ones end the
// login as refused.
constexpr int32_t kStatusNoAccount = -100;
// Both nickname statuses of auth/create map to kLoginIllegalNickname, which keeps a rejected name
// apart from a failed creation.
constexpr int32_t kStatusIllegalNickname1 = -101;
constexpr int32_t kStatusIllegalNickname2 = -102;
// The status of a reply without "s": never a success.
constexpr int32_t kStatusMissing = -99999;

// A random identity: 36 characters, upper-case hexadecimal with dashes (version 4 layout).
std::string NewUuidText() {
    unsigned char bytes[16] = {};
    if (RAND_bytes(bytes, sizeof(bytes)) != 1) {
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(std::rand());
    }
    // The high four bits become the version: 0xB7 turns into 0x47.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    // The top two bits become binary 10, the standard variant: 0xF1 turns into 0xB1.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 group the 32 digits as 8-4-4-4-12, which makes 36
        // characters.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 15];
    }
    return text;
}

// "http://" or "https://" followed by a host.
bool FormsUrl(const std::string& text) {
    for (const char* scheme : {"http://", "https://"}) {
        const std::string prefix(scheme);
        // The size test guarantees a character after the scheme, so a bare scheme fails, as does
        // one followed by a third slash. The match is case-sensitive, and nothing beyond the first
        // host character is checked.
        if (text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0 &&
            text[prefix.size()] != '/')
            return true;
    }
    return false;
}

// A null reply also yields kStatusMissing, so a caller that has seen status 0 may dereference the
// reply.
int32_t ReplyStatus(const PropertyTree* reply) {
    return reply && reply->HasKey("s") ? reply->GetInt("s") : kStatusMissing;
}

// The member number of a login or creation reply ("oid" of "c"); nothing when it is missing or
// names no member.
std::optional<int64_t> ReplyMemberNo(const PropertyTree& reply) {
    const PropertyTree* content = reply.GetObject("c");
    if (!content || !content->HasKey("oid")) return std::nullopt;
    return TandrelPlatformIOS::CheckedMemberNo(content->GetInt64("oid"));
}

// The system version with one decimal, as the login reports it.
std::string OsVersionText() { return FormatText("%.1f", std::strtod(GetOsVersion().c_str(), nullptr)); }

std::string EndpointOf(const char* path) { return std::string(path) + "?p=1&g=1"; }

}  // namespace

// Constructed on first use; the language makes that construction thread-safe.
TandrelPlatformIOS& TandrelPlatformIOS::sharedInstance() {
    static TandrelPlatformIOS instance;
    return instance;
}

// The local service is set in the initializer list, so it exists when its availability is read
// below. The keychain is bound here, but no identity is read until getLocalUserInfo.
TandrelPlatformIOS::TandrelPlatformIOS() : gameService_(std::make_shared<LocalGameService>()) {
    UseDocumentsKeychain();
    resetLocalVars();
    gameCenterAvailable_ = gameService_->IsAvailable();
    connection_.LoadSettings();
    AnalyticsStart(AppConfig::Get().GetString("analytics_key"), "IOS APP Store");
}

TandrelPlatformIOS::~TandrelPlatformIOS() = default;

// Replaces only the store. An identity already in memory stays in use until resetLocalVars, since
// getLocalUserInfo does not read the keychain while loginId_ is set.
void TandrelPlatformIOS::SetKeychain(std::unique_ptr<Keychain> keychain) {
    std::lock_guard lock(mutex_);
    keychain_ = std::move(keychain);
}

void TandrelPlatformIOS::UseDocumentsKeychain() {
    SetKeychain(std::make_unique<FileKeychain>(GetDocumentsPath(kKeychainFile),
                                               AppConfig::Get().GetString("bundle_id")));
}

// Availability is sampled here and kept, so later checks read the flag. A null service counts as
// unavailable. Calls in progress hold their own shared pointer, so the replaced service lives
// until they return.
void TandrelPlatformIOS::SetGameService(std::shared_ptr<GameService> service) {
    std::lock_guard lock(mutex_);
    gameService_ = std::move(service);
    gameCenterAvailable_ = gameService_ && gameService_->IsAvailable();
}

std::shared_ptr<GameService> TandrelPlatformIOS::GetGameService() const {
    std::lock_guard lock(mutex_);
    return gameService_;
}

void TandrelPlatformIOS::Reset() {
    // Must run before the lock below is taken, because it locks the same mutex. The keychain's
    // content, the game service and the purchase state are not touched by a reset.
    resetLocalVars();
    std::lock_guard lock(mutex_);
    allConfigInfo_.clear();
    oldFriendsData_.clear();
    friendsData_.clear();
    friendsNotInGame_.clear();
}

// ---- configuration ----

std::string TandrelPlatformIOS::ConfigAddress() {
    const AppConfig& config = AppConfig::Get();
    std::string host = config.GetString("platform_config_host");
    // The slash is added only to a non-empty host that lacks one: "cdn" and "cdn/" give the same
    // address.
    if (!host.empty() && host.back() != '/') host += '/';
    return host + "sdk_config-ios/" + config.GetString("bundle_id") + "/" + GetAppVersion() +
           "/sdkconfig.json";
}

// Each call replaces the whole map, so a failed fetch also drops the values of an earlier one;
// logins then end with kLoginNoServer.
bool TandrelPlatformIOS::loadConfig(const std::string& url) {
    connection_.LoadSettings();
    std::unique_ptr<PropertyTree> reply = connection_.SendSyncHttpRequest(url, "", "");
    std::map<std::string, std::string> values;
    const PropertyTree* info = reply ? reply->GetObject("CONFIG_INFO") : nullptr;
    if (info) {
        std::vector<std::string> keys;
        info->GetKeys(keys);
        for (const std::string& key : keys) {
            // The raw node is examined so that only real strings are taken; numbers, booleans and
            // nested objects are skipped and later read as absent.
            const cJSON* value = cJSON_GetObjectItemCaseSensitive(info->Node(), key.c_str());
            if (cJSON_IsString(value) && value->valuestring) values[key] = value->valuestring;
        }
    }
    LogPrintf("platform: configuration %s (%zu values)\n", info ? "loaded" : "not available", values.size());
    // Locked only for the swap, so readers are not held up while the request runs.
    std::lock_guard lock(mutex_);
    allConfigInfo_ = std::move(values);
    return info != nullptr;
}

std::optional<std::string> TandrelPlatformIOS::getConfigInfo(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const auto found = allConfigInfo_.find(key);
    if (found == allConfigInfo_.end()) return std::nullopt;
    return found->second;
}

std::map<std::string, std::string> TandrelPlatformIOS::AllConfigValues() const {
    std::lock_guard lock(mutex_);
    return allConfigInfo_;
}

// A missing address becomes an empty text, which FormsUrl rejects.
std::string TandrelPlatformIOS::AccountServer() const {
    return getConfigInfo(kAccountServerKey).value_or("");
}

// ---- identity ----

void TandrelPlatformIOS::resetLocalVars() {
    std::lock_guard lock(mutex_);
    nickName_.clear();
    // The empty id is what makes the next getLocalUserInfo consult the keychain again. The
    // keychain itself is not cleared.
    loginId_.clear();
    loginIdType_ = "RAND";
    // -1 stands for no member; CheckedMemberNo lets no such number in from the server.
    memberNo_ = -1;
    switchToGCUserId_.clear();
    gcNickName_.clear();
}

void TandrelPlatformIOS::setNickName(const std::string& nickName) {
    std::lock_guard lock(mutex_);
    nickName_ = nickName;
}

// Answers from the keychain, not from loginIdType_, so it reports what is stored and not an
// identity held only in memory.
std::string TandrelPlatformIOS::getLoginType() const {
    std::lock_guard lock(mutex_);
    return keychain_ ? keychain_->Read(kItemLoginIdType).value_or("RAND") : "RAND";
}

bool TandrelPlatformIOS::isUserAuthenticated() const {
    std::lock_guard lock(mutex_);
    return gameService_ && gameService_->IsAuthenticated();
}

int64_t TandrelPlatformIOS::MemberNo() const {
    std::lock_guard lock(mutex_);
    return memberNo_;
}

std::string TandrelPlatformIOS::NickName() const {
    std::lock_guard lock(mutex_);
    return nickName_;
}

std::string TandrelPlatformIOS::LoginId() const {
    std::lock_guard lock(mutex_);
    return loginId_;
}

std::string TandrelPlatformIOS::LoginIdType() const {
    std::lock_guard lock(mutex_);
    return loginIdType_;
}

std::string TandrelPlatformIOS::SwitchCandidateId() const {
    std::lock_guard lock(mutex_);
    return switchToGCUserId_;
}

void TandrelPlatformIOS::getLocalUserInfo() {
    std::lock_guard lock(mutex_);
    // An id already in memory is kept, so a retry after a failed login asks for the same account
    // instead of making up another identity.
    if (!loginId_.empty()) return;
    const std::optional<std::string> stored = keychain_ ? keychain_->Read(kItemLoginId) : std::nullopt;
    if (stored && !stored->empty()) {
        loginId_ = *stored;
        loginIdType_ = keychain_->Read(kItemLoginIdType).value_or("RAND");
        return;
    }
    // Not stored yet: the account server must confirm it first (auth/create).
    loginIdType_ = "RAND";
    loginId_ = NewUuidText();
}

// Writes the keychain only; callers bring the fields in memory into line themselves. The type is
// written only after the id was stored, and true means both writes succeeded.
bool TandrelPlatformIOS::StoreIdentity(const std::string& loginId, const std::string& loginIdType) {
    std::lock_guard lock(mutex_);
    const bool stored = keychain_ && keychain_->Store(kItemLoginId, loginId) &&
                        keychain_->Store(kItemLoginIdType, loginIdType);
    if (!stored) LogPrintf("platform: the identity could not be stored in the keychain\n");
    return stored;
}

bool TandrelPlatformIOS::IdentityStored() const {
    std::lock_guard lock(mutex_);
    // Only the id is compared. Without a keychain the answer is false.
    return keychain_ && keychain_->Read(kItemLoginId).value_or("") == loginId_;
}

bool TandrelPlatformIOS::KeychainDamaged() const {
    std::lock_guard lock(mutex_);
    return keychain_ && keychain_->IsDamaged();
}

// ---- platform login ----

void TandrelPlatformIOS::loginPlatform() { onLoginPlatformComplete(loginPlatformInternal()); }

std::optional<int64_t> TandrelPlatformIOS::CheckedMemberNo(int64_t number) {
    // The game reads member numbers as 32-bit account numbers, where -1 means nobody: a larger
    // number would turn into someone else's, or into nobody.
    if (number < 1 || number > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return number;
}

std::optional<std::string> TandrelPlatformIOS::CheckedNickname(const PropertyTree* content) {
    // The name goes into the game login's address, the screens and the analytics log.
    std::string name = content ? content->GetString("n") : std::string();
    // The limit counts bytes, not characters: 21 three-byte Chinese characters are 63 bytes and
    // pass, 22 are 66 and are refused. A null content gives an empty name, which is valid, so
    // callers must not take a value as proof of a name.
    if (name.size() > kMaxNicknameBytes || !IsValidUtf8(name)) {
        LogPrintf("platform: a nickname of %zu bytes that is too long or not UTF-8 is refused\n",
                  name.size());
        return std::nullopt;
    }
    return name;
}

int32_t TandrelPlatformIOS::TakeUserInfo(const PropertyTree& reply) {
    const std::optional<int64_t> memberNo = ReplyMemberNo(reply);
    const std::optional<std::string> nickName = CheckedNickname(reply.GetObject("c"));
    // Both values are checked before either is written, so a half-valid reply cannot pair a new
    // member number with an old nickname.
    if (!memberNo || !nickName) return kLoginRefused;
    std::lock_guard lock(mutex_);
    memberNo_ = *memberNo;
    nickName_ = *nickName;
    return kLoginOk;
}

// Runs the login to a result code without posting it. The identity must be settled first, because
// the request reads it from memory.
int32_t TandrelPlatformIOS::loginPlatformInternal() {
    getLocalUserInfo();
    if (!FormsUrl(AccountServer())) return kLoginNoServer;
    std::unique_ptr<PropertyTree> reply = getPlatformUserInfo(LoginId(), LoginIdType());
    if (!reply) return kLoginNoReply;
    const int32_t status = ReplyStatus(reply.get());
    if (status == 0) {
        // A creation whose reply was lost made the account all the same: keep its identity now.
        if (ReplyMemberNo(*reply) && !IdentityStored()) StoreIdentity(LoginId(), LoginIdType());
        return TakeUserInfo(*reply);
    }
    // Only the no-account status goes on to creation, so another server error cannot make a second
    // account.
    if (status != kStatusNoAccount) return kLoginRefused;
    // Creation needs a name. The id stays in memory, so calling setNickName and logging in again
    // continues with the same identity.
    if (NickName().empty()) return kLoginNicknameNeeded;
    std::unique_ptr<PropertyTree> created = generatePlatformUser();
    if (!created) return kLoginCreateFailed;
    const int32_t createStatus = ReplyStatus(created.get());
    if (createStatus == kStatusIllegalNickname1 || createStatus == kStatusIllegalNickname2)
        return kLoginIllegalNickname;
    // A success status without a valid member number counts as failure; generatePlatformUser has
    // not stored the identity in that case either.
    if (createStatus != 0 || !ReplyMemberNo(*created)) return kLoginCreateFailed;
    // A refused nickname can still end the login here although the identity is already stored; the
    // next login then finds the account through auth/login.
    return TakeUserInfo(*created);
}

void TandrelPlatformIOS::onLoginPlatformComplete(int32_t code) {
    UserInfoModel model;
    if (code == kLoginOk) {
        std::lock_guard lock(mutex_);
        // The narrowing loses nothing after a successful login, because TakeUserInfo accepted the
        // number only within 1..INT32_MAX.
        model.memberNo = static_cast<int32_t>(static_cast<uint32_t>(memberNo_));
        model.nickName = nickName_;
        model.kakaoUserId = loginId_;
    }
    // Kept outside the locked scope above, since getLoginType takes the same mutex and would
    // deadlock.
    if (code == kLoginOk) model.loginType = getLoginType() == "GC" ? 0 : 1;
    // Success and failure use the same notification with the code under "Error"; after a failure
    // the model keeps its default values.
    PlatformNotification notification{kNotifyPlatformLogin, model, {{"Error", code}}};
    NotificationCenter::Default().Post(std::move(notification));
}

// ---- account-server endpoints ----

std::unique_ptr<PropertyTree> TandrelPlatformIOS::getPlatformUserInfo(const std::string& loginId,
                                                                      const std::string& loginIdType) {
    const std::string server = AccountServer();
    if (!FormsUrl(server)) return nullptr;
    // The identity type is sent as "r" for a random id and "u" for any other type.
    const std::string body = PrintJsonTexts(
        {{"u", loginId}, {"t", loginIdType == "RAND" ? "r" : "u"}, {"code", ""}, {"v", OsVersionText()}});
    return connection_.SendSyncHttpRequest(server, EndpointOf("auth/login"), body);
}

std::unique_ptr<PropertyTree> TandrelPlatformIOS::generatePlatformUser() {
    // The three fields are copied under one lock so they belong together. The same copies are
    // stored after the reply, even if a game-service completion changes the fields during the
    // request.
    std::string loginId, loginIdType, nickName;
    {
        std::lock_guard lock(mutex_);
        loginId = loginId_;
        loginIdType = loginIdType_;
        nickName = nickName_;
    }
    const std::string body =
        PrintJsonTexts({{"u", loginId}, {"t", loginIdType == "RAND" ? "r" : "u"}, {"n", nickName}});
    std::unique_ptr<PropertyTree> reply =
        connection_.SendSyncHttpRequest(AccountServer(), EndpointOf("auth/create"), body);
    // The identity is kept only once the server confirmed the account it belongs to.
    if (ReplyStatus(reply.get()) == 0 && ReplyMemberNo(*reply)) StoreIdentity(loginId, loginIdType);
    return reply;
}

// Status 0 means the player has an account, and a non-zero one that it has none. Null or a missing
// status means no answer, which callers have to keep apart from "no account".
std::unique_ptr<PropertyTree> TandrelPlatformIOS::isUserExists(const std::string& playerId) {
    const std::string server = AccountServer();
    if (!FormsUrl(server)) return nullptr;
    return connection_.SendSyncHttpRequest(server, EndpointOf("auth/exist"),
                                           PrintJsonTexts({{"u", playerId}}));
}

void TandrelPlatformIOS::bindPlatformUserAndGameCenterUser(const std::string& previousLoginId,
                                                           const std::string& gameCenterId) {
    const std::string server = AccountServer();
    if (!FormsUrl(server)) return;
    const std::string body =
        PrintJsonTexts({{"oid", std::to_string(MemberNo())}, {"u", gameCenterId}, {"r", previousLoginId}});
    std::unique_ptr<PropertyTree> reply =
        connection_.SendSyncHttpRequest(server, EndpointOf("auth/bind"), body);
    // Server first, then keychain, then memory: each step runs only if the one before succeeded,
    // so the fields in memory never name a binding that was not accepted and stored.
    if (ReplyStatus(reply.get()) != 0) return;
    if (!StoreIdentity(gameCenterId, "GC")) return;
    std::lock_guard lock(mutex_);
    // Only the id and its type change; the member number and nickname stay, as the bind attaches
    // the new id to the existing account.
    loginId_ = gameCenterId;
    loginIdType_ = "GC";
}
