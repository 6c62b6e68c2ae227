/*
 * Leads from the first frame to the game, steered by a handful of flags. OnInit builds the widgets
 * and then starts the patch check or, if that work is already applied, may log in at once. OnDraw
 * polls the patch manager and, when the resource delay and the patch work are both over, runs the
 * post-patch steps, which end in a login. Code starts that login by sending MsgProc a click on the
 * login button, so both share one path. waitingForTap turns the next click into the entry to the
 * game.
 */
#include "Scene/GameScene/Startup/SceneTitle.h"

#include <cstdio>
#include <string>
#include <vector>

#include "App/AppConfig.h"
#include "App/ApplicationExit.h"
#include "App/Clock.h"
#include "App/DeviceInfo.h"
#include "App/ScreenMetrics.h"
#include "App/Sound/SoundManager.h"
#include "Graphics/GraphicFont.h"
#include "Graphics/SpriteResourceManager.h"
#include "Graphics/TextureManager.h"
#include "Network/RequestBuilders.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/Startup/CurrentVersion.h"
#include "Scene/GameScene/Startup/PatchManager.h"
#include "Scene/GameScene/Startup/PatchedResources.h"
#include "Scene/GameScene/Startup/ScenePatchDownload.h"
#include "Scene/GameScene/Startup/StartupWidgets.h"
#include "State/GameStateManager.h"
#include "UI/AnimationLibrary.h"
#include "UI/KeptScene.h"
#include "UI/SceneManager.h"
#include "UI/UIPanelImage.h"
#include "UI/UITemplateStore.h"

namespace {

// The fixed test account comes from the bundle's settings only; without one its buttons are absent.
std::string TestAccount() { return AppConfig::Get().GetString("test_login_account"); }

// Looked up anew at each use, and callers check for null, so the title holds no pointer to a scene
// that may be gone.
ScenePatchDownload* PatchDownloadScene() {
    return SceneManager::Get().GetScene<ScenePatchDownload>(ScenePatchDownload::kName);
}

// The button press and the close every screen plays: ready before the title takes its first tap.
const std::vector<std::string> kFirstUiSounds = {"Sound_UI_005", "Sound_UI_006"};
}  // namespace

SceneTitle::SceneTitle() : Scene(kName) { KeptScene<SceneTitle>::Keep(this); }

SceneTitle::~SceneTitle() { KeptScene<SceneTitle>::Forget(this); }

SceneTitle& SceneTitle::Get() { return KeptScene<SceneTitle>::Get(); }

void SceneTitle::Register() { KeptScene<SceneTitle>::Register(kName); }

// Back to the state before any patch check: the next OnInit takes the patch branch and OnDraw
// waits for the resource delay again.
void SceneTitle::Reset() {
    waitingForTap = autoLogin = resourcesStarted = patchApplied = false;
    patchFinished = false;
    accountName.clear();
}

void SceneTitle::OnInit() {
    initTime = GetSteadyTimeMs();
    backgroundImage = "bg_title.png";
    AddCoverImage(backgroundImage);
    bottomImage = "black.png";
    AddBottomStrip();
    tapImage = "touchscreen.png";
    // Comes before AddLogo, which looks for the Logo_Template mark among the children, and before
    // the login click below, because it clears waitingForTap; with that flag still up the click
    // would enter the game instead of logging in.
    BuildTitleUI();
    logoImage = "bg_title_02.png";
    AddLogo();
    accountName.clear();
    if (!patchApplied) {
        SceneManager::Get().OpenScene(ScenePatchDownload::kName);
        PatchManager::Get().CheckPatch();
    } else if (autoLogin) {
        // Cleared before the click so that one request gives one login, not one at every later
        // opening.
        autoLogin = false;
        MsgProc("LoginButton_Title", kEventClick, nullptr);
    }
}

void SceneTitle::AddCoverImage(const std::string& image) {
    auto widget = MakeImageWidget(image, image);
    CoverScreen(*widget);
    AddChild(std::move(widget));
}

void SceneTitle::AddBottomStrip() {
    auto widget = MakeImageWidget(bottomImage, bottomImage);
    // The picture's own height is read before the resize; the strip is then stretched in width
    // only and sits on the bottom edge.
    const int32_t stripHeight = widget->GetSize().height;
    widget->SetPosition(0, ScreenHeight() - stripHeight);
    widget->SetSize(ScreenWidth(), stripHeight);
    AddChild(std::move(widget));
}

void SceneTitle::AddLogo() {
    auto widget = MakeImageWidget(logoImage, logoImage);
    // The template decides the logo's place if it has the mark; otherwise the logo goes to the
    // lower left, 10 from the side and 5 above the bottom.
    if (const UIElement* mark = GetChild("Logo_Template")) {
        const UIPoint at = mark->GetAbsolutePosition();
        widget->SetPosition(at.x, at.y);
    } else {
        widget->SetPosition(10, ScreenHeight() - 5 - widget->GetSize().height);
    }
    AddChild(std::move(widget));
}

void SceneTitle::BuildTitleUI() {
    SceneManager::Get().BuildUITemplate(kName, this);
    const DataVersions versions = DataVersions::Unpack(GetCurrentVersions());
    const std::string line = "Ver. " + GetAppVersion() + " - [csv:" + std::to_string(versions.csv) +
                             ",patch:" + std::to_string(versions.patch) + "] Live";
    if (UIElement* panel = GetChild("VersionPanel_Title")) {
        if (UIElement* text = panel->GetChild("version")) text->SetText(line);
    }
    UIElement* login = GetChild("LoginButton_Title");
    if (login) {
        if (UIElement* name = login->GetChild("account_name")) name->SetText("");
        // The button is hidden but stays a child; the login is normally started from code.
        login->SetRender(false);
    }
    if (UIElement* voro = GetChild("VoroLoginButton_Title")) voro->SetRender(false);
    ApplyTestAccountButtons();
    if (UIElement* panel = GetChild("pnl_title_message")) {
        if (auto* image = dynamic_cast<UIPanelImage*>(panel->GetChild("img_message"))) {
            image->SetImageName(tapImage);
            image->SetTexture(TextureManager::GetTexture(tapImage), false, false, true);
        }
        // Hidden until UpdateTapMessage finds waitingForTap set.
        panel->SetRender(false);
    }
    waitingForTap = false;
}

void SceneTitle::ApplyTestAccountButtons() {
    if (!TestAccount().empty()) return;
    RemoveChild("VoroLoginButton_Title");
    RemoveChild("TestButton_Title");
}

// The two gates are independent: patch work that ends within the first second still waits for
// resourcesStarted, and slow patch work is looked for again on each frame. patchApplied then keeps
// the sequence from running twice.
void SceneTitle::OnDraw(UIPoint /*offset*/) {
    PatchManager::Get().Poll();
    UpdateTapMessage();
    if (!resourcesStarted) StartResources(GetSteadyTimeMs() - initTime);
    if (!resourcesStarted) return;
    if (!patchApplied && patchFinished) RunPostPatchSequence();
}

// 400 ms off, 400 ms on; only the image toggles. The panel is shown whenever the title waits for
// the tap, so the prompt is visible after a logout too.
void SceneTitle::UpdateTapMessage() {
    if (!waitingForTap) return;
    UIElement* panel = GetChild("pnl_title_message");
    if (!panel) return;
    panel->SetRender(true);
    if (UIElement* image = panel->GetChild("img_message")) {
        // The blinking prompt is the panel's picture: shown anew every blink, it would never have
        // been seen long enough to take a tap, so the panel under it takes the tap.
        image->SetTouchable(false);
        // With a period of 800, a clock of 1000 gives 200 and hides the image, while 1300 gives
        // 500 and shows it.
        image->SetRender(GetSteadyTimeMs() % kBlinkPeriodMs >= kBlinkPeriodMs / 2);
    }
}

// Called on each frame until resourcesStarted is set, with the time since OnInit. The two limits
// are tested separately, so one long frame that passes both still sets the message image before
// loading.
void SceneTitle::StartResources(int64_t elapsed) {
    if (elapsed >= kMessageImageMs) {
        if (ScenePatchDownload* download = PatchDownloadScene()) download->SetMessageImage("loadingres.png");
    }
    if (elapsed >= kResourcesMs) {
        LoadUpdateAnimation();
        // The output opens beside the frames, long after the first one, not in the frame of a press.
        vesk::SoundManager::Get().PrepareInBackground(kFirstUiSounds);
        resourcesStarted = true;
    }
}

// Everything a patch can change is read again before the login.
void SceneTitle::RunPostPatchSequence() {
    // The reload has to come before the login click at the end, so that the login and what follows
    // work with the patched data.
    ReloadPatchedResources();
    SceneManager::Get().CloseScene(ScenePatchDownload::kName);
    patchApplied = true;
    if (ScenePatchDownload* download = PatchDownloadScene()) download->HideProgress();
    if (UIElement* panel = GetChild("pnl_title_message")) panel->SetRender(true);
    MsgProc("LoginButton_Title", kEventClick, nullptr);
}

int32_t SceneTitle::MsgProc(const std::string& name, int32_t event, UIElement* /*sender*/) {
    if (event != kEventClick) return 1;
    // While the title waits, a click on any widget enters the game, the option button included.
    // The flag is dropped first, so a second click cannot ask for the scene change again.
    if (waitingForTap) {
        waitingForTap = false;
        SceneManager::Get().ReplaceScene(GameStateManager::Get().prologuePending ? "Prologue" : "MainField");
        return 1;
    }
    // These buttons are taken as handled but start nothing.
    if (name == "NormalLoginButton_Title" || name == "SignupButton_Title" ||
        name == "TandrelCreateAccountButton_Title") {
        return 1;
    }
    if (name == "LoginButton_Title") {
        StartLogin();
        return 1;
    }
    if (name == "OptionButton_Title") {
        SceneManager::Get().OpenScene("Option");
        return 1;
    }
    // Read again at each click; with an empty account the two test buttons below do nothing.
    const std::string account = TestAccount();
    if (name == "VoroLoginButton_Title") {
        if (!account.empty()) {
            RequestAuthLoginAccount(account, AppConfig::Get().GetString("test_login_password"), -1);
        }
        return 1;
    }
    if (name == "TestButton_Title") {
        if (!account.empty()) SceneManager::Get().ReplaceScene("Prologue");
        return 1;
    }
    // 0 is returned only for clicks on names not known here; other events and handled clicks
    // return 1.
    return 0;
}

void SceneTitle::StartLogin() {
    SceneManager::Get().OpenScene("Loading");
    TandrelManager::Get().ProcessLogin();
}

void SceneTitle::OnPopupResult(const std::string& command) {
    // Compares just the first 12 characters, the length of "NetworkRetry", so commands that carry
    // more text after it are caught too.
    if (command.compare(0, 12, "NetworkRetry") == 0) return RetryAfterNetworkFailure();
    if (command == "GotoUpdate" || command == "ReloginForPatch" || command == "QuitApplication") {
        // A forced update first shows the player where the new version is.
        if (command == "GotoUpdate") TandrelManager::Get().OpenStoreReview(false);
        ExitApplication(0);
        return;
    }
    if (command == "RestartPatch") {
        PatchManager::Get().CheckPatch();
        return;
    }
    if (command == "SessionExpireRelogin") {
        // The logout queues a new title, which logs in once by itself.
        TandrelManager::Get().OnLogout();
        autoLogin = true;
        return;
    }
    if (command == "ReEnterNickName") SceneManager::Get().OpenScene("LoginPopup");
}

// With the title on the stack the retry is a logout followed by an automatic login. From another
// screen the member is logged in again in place, and "Loading" opens only if the request returned
// 1.
void SceneTitle::RetryAfterNetworkFailure() {
    if (SceneManager::Get().IsOnStack(kName)) {
        // One login only: the rebuilt title starts it and covers the screen with "Loading".
        TandrelManager::Get().OnLogout();
        autoLogin = true;
        return;
    }
    const TandrelManager& platform = TandrelManager::Get();
    if (RequestAuthRelogin(platform.memberNo, platform.nickname) == 1)
        SceneManager::Get().OpenScene("Loading");
}

// Another user starts over: the flags are lowered after the logout so that the next opening checks
// for patches and reloads the data before it logs in. Unlike Reset, this keeps accountName and
// asks for a login.
void SceneTitle::SwitchUser() {
    TandrelManager& platform = TandrelManager::Get();
    platform.SwitchToAnotherGameCenterUser();
    platform.OnLogout();
    waitingForTap = false;
    autoLogin = true;
    resourcesStarted = patchApplied = false;
    patchFinished = false;
}

// Only raises the flag; OnDraw acts on it in a later frame. Being atomic, it may be raised from a
// thread other than the drawing one. Reset and SwitchUser lower it.
void SceneTitle::SetPatchFinished(bool /*flag*/) { patchFinished = true; }

void SceneTitle::SetAccountName(std::string name) {
    accountName = std::move(name);
#ifndef NDEBUG
    std::printf("account = %s\n", accountName.c_str());
#endif
}
