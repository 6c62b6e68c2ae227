#include "support/StoreSession.h"

#include <stdlib.h>

#include <filesystem>

#include "App/StringUtil.h"
#include "Network/ByteCodecs.h"
#include "Network/NetworkUnit.h"
#include "Network/SocialNetworkDelegate.h"

namespace {
namespace fs = std::filesystem;

const std::string kStoreKey = "dragontown-key16";
const std::string kStoreSalt = "sample-salt0";
}  // namespace

std::unique_ptr<PropertyTree> Session::Send(const std::string& category, const std::string& action,
                                            const std::string& body) const {
    const int32_t signer = loginKey.empty() ? 0 : account;
    std::string text = "m=" + category + "&f=" + action + "&t=0&k=" + loginKey +
                       "&e=" + NetworkUnit::Sign(signer, loginKey, category, action, body, 0, kStoreSalt);
    if (!loginKey.empty()) text += "&a=" + std::to_string(account);
    if (!body.empty()) text += "&j=" + UrlEscape(body);
    AesKey key{};
    ParseAesKey(kStoreKey, key);
    const std::string reply = HttpGetText(server.HttpBase() + "?" + SocialNetworkDelegate::EncodeQuery(text, key));
    auto tree = std::make_unique<PropertyTree>();
    if (!tree->Parse(ToText(DecodeResponse(reinterpret_cast<const uint8_t*>(reply.data()), reply.size(), key))))
        tree = std::make_unique<PropertyTree>();
    return tree;
}

std::unique_ptr<PropertyTree> LogIn(Session& session, int32_t member) {
    session.loginKey.clear();
    std::unique_ptr<PropertyTree> reply =
        session.Send("auth", "login", R"({"u":"","p":"","m":)" + std::to_string(member) + R"(,"s":"","n":"Sample"})");
    const PropertyTree* data = reply->GetObject("D");
    if (reply->GetInt("S") != 0 || data == nullptr) return nullptr;
    session.account = data->GetInt("NO");
    session.loginKey = data->GetString("LOGIN_KEY");
    auto copy = std::make_unique<PropertyTree>();
    return copy->Parse(data->ToJson()) ? std::move(copy) : nullptr;
}

std::string NewFolder() {
    std::string pattern = (fs::temp_directory_path() / "dt-store-XXXXXX").string();
    return mkdtemp(pattern.data());
}

FolderRemover::~FolderRemover() {
    std::error_code ec;
    fs::remove_all(path, ec);
}
