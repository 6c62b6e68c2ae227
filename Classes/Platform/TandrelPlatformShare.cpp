// The platform object's sharing: the frame capture and thumbnail, the message, incoming URLs and
// the messaging application's answers.
#include "App/AppConfig.h"
#include "App/Log.h"
#include "App/ScreenMetrics.h"
#include "Graphics/RCGraphicsHelper.h"
#include "Network/NetworkServices.h"
#include "Network/RequestBuilders.h"
#include "Platform/TandrelPlatformIOS.h"
#include "UI/SceneLoading.h"
#include "UI/SceneManager.h"

namespace {
constexpr int kThumbnailFactor = 5;
// While the capture runs, a "Loading" opened meanwhile must not draw its back screen into the picture.
constexpr int32_t kCaptureLoadingDelayMs = 1800000;
constexpr const char* kShareDragonBorn = "幼龙诞生";
constexpr const char* kShareTown = "家园快照";

RgbaImage CaptureFrame() {
    SceneManager& scenes = SceneManager::Get();
    SceneLoading* loading = scenes.GetSceneLoading();
    // The delay is borrowed only for the capture and put back once the pixels are read; with no
    // loading scene there is nothing to change.
    const int32_t previousDelay = loading ? loading->delayMs : 0;
    if (loading) loading->delayMs = kCaptureLoadingDelayMs;
    scenes.Render(true);
    // Drawing has to be finished before the pixels are read, or the picture could miss part of the
    // frame.
    FinishFrameDrawing();
    // The framebuffer is landscape and read rows top-down: the picture is upright as it stands.
    RgbaImage frame = ReadFramebufferPixels(ScreenWidth(), ScreenHeight());
    if (loading) loading->delayMs = previousDelay;
    return frame;
}

// The static lives inside the function, so it exists at the first use, whichever of the setter and
// EndShare comes first.
std::function<void()>& ShareEndedCall() {
    static std::function<void()> call;
    return call;
}

void EndShare() {
    if (const auto& call = ShareEndedCall()) call();
}

// An id without a text gives an empty description, which sendContent takes as nothing to send.
std::string DescriptionOf(const std::string& shareId) {
    if (shareId == kShareDragonBorn) return "萌萌哒的小龙诞生了！快去祝贺他吧！快来下载游戏一起玩吧！";
    if (shareId == kShareTown) return "让我们一起来打造小龙的梦幻乐园吧！";
    return {};
}
}  // namespace

void TandrelPlatformIOS::SetShareEndedCall(std::function<void()> call) { ShareEndedCall() = std::move(call); }

void TandrelPlatformIOS::SetSocialShare(std::unique_ptr<SocialShare> share) {
    share_ = std::move(share);
    shareOpen_ = false;
    if (share_) share_->Register(AppConfig::Get().GetString("wechat_app_id"), "dragontown");
}

// The result tells whether a picture was captured, not whether a message was sent: it is also true
// when the messaging application is missing or refuses.
bool TandrelPlatformIOS::postWXShare(int target, const std::string& shareId) {
    // The previous message still waits for onResp. The ended call runs here as well, so a caller
    // waiting for it is released.
    if (shareOpen_) {
        EndShare();
        return false;
    }
    // The capture comes before the message box below, which therefore cannot appear in the
    // picture.
    const RgbaImage thumbnail = ShrinkImageOpaque(CaptureFrame(), kThumbnailFactor);
    if (share_ && share_->IsInstalled()) {
        sendContent(thumbnail, shareId, target);
    } else {
        Net::ShowBox({.message = "您尚未安装“微信”，请安装后使用该功能！", .buttons = {{.text = "确定"}}});
    }
    EndShare();
    return !thumbnail.Empty();
}

void TandrelPlatformIOS::sendContent(const RgbaImage& thumbnail, const std::string& shareId, int target) {
    // A target outside the range is ignored and scene_ keeps the one used before.
    if (target >= kShareTargetChat && target <= kShareTargetFavourites) scene_ = target;
    const std::string description = DescriptionOf(shareId);
    if (description.empty() || !share_) return;
    ShareMessage message;
    message.title =
        scene_ == kShareTargetTimeline ? "《Zorblin》最轻松好玩的养成游戏，快一起来吧！" : "Zorblin";
    message.description = description;
    message.url = AppConfig::Get().GetString("share_link_url");
    message.thumbnail = thumbnail;
    message.target = scene_;
    const bool accepted = share_->Send(message);
    // An accepted message blocks further shares until onResp arrives; a refused one leaves the way
    // free at once.
    shareOpen_ = accepted;
    if (shareId == kShareDragonBorn && !accepted) LogPrintf("失败了\n");
}

bool TandrelPlatformIOS::handleUrl(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return true;
    const std::string appScheme = AppConfig::Get().GetString("wechat_app_id") + "://";
    if (url.compare(0, scheme + 3, appScheme) != 0) return true;
    return share_ ? share_->HandleOpenUrl(url, *this) : false;
}

void TandrelPlatformIOS::onReq(int type) {
    const char* text = type == kShareReqGetMessage    ? "返回应用2"
                       : type == kShareReqShowMessage ? "返回应用3"
                       : type == kShareReqLaunch      ? "返回应用4"
                                                      : "返回应用5";
    LogPrintf("%s\n", text);
}

void TandrelPlatformIOS::onResp(int type, int errCode) {
    if (type != kShareRespSendMessage) return;
    // Any answer to a sent message reopens sharing, a cancelled or failed one too; only error code
    // 0 goes on to the server request.
    shareOpen_ = false;
    LogPrintf("返回应用1\n");
    if (errCode == 0) RequestEventShareToWeixin(0);
}

void TandrelPlatformIOS::DeliverShareEvents() {
    if (share_) share_->DeliverPending(*this);
}
