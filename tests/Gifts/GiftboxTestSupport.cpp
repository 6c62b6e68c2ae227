/*
 * Brings a test to a shown town field with the gift, money-tree and message-wall scenes
 * registered, then drives those scenes by name, touch and queued request. Scene changes go through
 * the scene manager's command queue, so Answer, Click and LoadingShown run that queue before they
 * hand back. The gift box is one shared object, which is why its lists and tab are reset on both
 * sides of a test.
 */
#include "Gifts/GiftboxTestSupport.h"

#include <memory>

#include "App/Clock.h"
#include "App/PropertyTree.h"
#include "Platform/AnalyticsLog.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Gifts/SceneGiftbox.h"
#include "Scene/GameScene/Gifts/SceneMessageWall.h"
#include "Scene/GameScene/Gifts/SceneMoneyTreeBoard.h"
#include "Scene/GameScene/Gifts/SceneMoneyTreeList.h"
#include "Scene/GameScene/Gifts/ServerMessageHandlerGiftbox.h"
#include "Scene/GameScene/Gifts/ServerMessageHandlerMessageWall.h"
#include "Scene/GameScene/Gifts/ServerMessageHandlerMoneyTree.h"
#include "UI/Scene.h"
#include "UI/SceneManager.h"
#include "UI/UIScrollablePanel.h"
#include "Utility/FeatureManager/FeatureManager.h"
#include "support/AllFieldViewsForTests.h"

void GiftboxServerTest::SetUp() {
    FieldShownOnServerTest::SetUp();
    if (HasFatalFailure()) return;
    LoginFeatureFlags flags = FeatureManager::GetLoginFlags();
    // Only this flag is changed in the copy; the other login flags go back as they were. It has to
    // be set before the two checks below read the feature state.
    flags.includePresentInventory = 1;
    FeatureManager::SetLoginFlags(flags);
    PassSceneCommandsThrough();
    ASSERT_TRUE(FeatureManager::IsEnable(2)) << "presents on";
    ASSERT_TRUE(FeatureManager::IsEnable(0)) << "friend gifts on";
    // The scenes are registered between Shutdown and Init, so the manager starts up knowing them
    // all. A bare Scene is enough for "Loading", which is only looked up by name.
    SceneManager::Get().Shutdown();
    SceneManager::RegisterScene("Loading", [] { return std::make_unique<Scene>("Loading"); });
    SceneGiftbox::Register();
    SceneMoneyTreeList::Register();
    SceneMoneyTreeBoard::Register();
    SceneMessageWall::Register(TestAllFieldViews());
    SceneManager::Get().Init();
    Show(SceneMainField::kSceneName);
    AnswerEntryRequests();
    RegisterGiftboxReplyHandlers(TestAllFieldViews());
    RegisterMoneyTreeReplyHandlers();
    RegisterMessageWallReplyHandlers(TestAllFieldViews());
    SetServerTimeMs(now);
    Box().ResetGiftLists();
    Box().currentTab = SceneGiftbox::kPresentTab;
    RewardItemList::Get().Clear();
    AnalyticsLog::Get().Clear();
}

void GiftboxServerTest::TearDown() {
    Box().ResetGiftLists();
    Box().currentTab = SceneGiftbox::kPresentTab;
    RewardItemList::Get().Clear();
    FieldShownOnServerTest::TearDown();
}

SceneGiftbox& GiftboxServerTest::Box() { return SceneGiftbox::Get(); }

std::vector<ServerLogEntry> GiftboxServerTest::Answer() {
    // The log is taken before the server forgets it, so the next call reports newer requests only.
    // Requests queued by the scene commands at the end wait for that next call.
    std::vector<ServerLogEntry> log = SendQueued();
    server.Clear();
    SceneManager::Get().ProcessCommands();
    return log;
}

void GiftboxServerTest::Click(Scene& scene, const std::string& widget) {
    // The message goes straight to the scene under the widget's name, so a widget that is not
    // rendered can be clicked too.
    scene.MsgProc(widget, kEventClick, nullptr);
    SceneManager::Get().ProcessCommands();
}

void GiftboxServerTest::PullPanel(UIScrollablePanel& panel, int32_t points, Scene& updated) {
    const UIPoint origin = panel.GetAbsolutePosition();
    UIPoint at{origin.x + 100, origin.y + panel.GetSize().height - 10};
    panel.OnTouch(1, at, kTouchPress, 0);
    // A pull of 400 gives 20 moves of 20 points. Other lengths round up: 50 gives three moves, 60
    // points of travel, while the release still reports 50.
    for (int32_t moved = 0; moved < points; moved += 20) {
        at.y -= 20;
        panel.OnTouch(1, at, kTouchMove, moved);
        updated.OnUpdate();
    }
    panel.OnTouch(1, at, kTouchRelease, points);
}

bool GiftboxServerTest::LoadingShown() {
    SceneManager::Get().ProcessCommands();
    return SceneManager::Get().IsSceneShown("Loading");
}

UIElement* GiftboxServerTest::Unit(UIScrollablePanel* panel, const std::string& name) {
    return panel != nullptr ? panel->GetChild(name) : nullptr;
}

std::vector<int32_t> GiftboxServerTest::PresentNumbers() {
    std::vector<int32_t> numbers;
    for (const GiftboxEntry& entry : Box().presents) numbers.push_back(entry.no);
    return numbers;
}

std::vector<int32_t> GiftboxServerTest::FriendGiftNumbers() {
    std::vector<int32_t> numbers;
    for (const KakaoGiftboxEntry& entry : Box().friendGifts) numbers.push_back(entry.no);
    return numbers;
}

int32_t GiftboxServerTest::BodyNumber(const ServerLogEntry& entry, const char* key) {
    PropertyTree body;
    // -1000 marks a body that does not parse.
    return body.Parse(entry.Field("j")) ? body.GetInt(key) : -1000;
}

std::string GiftboxServerTest::Popup() const {
    return recorder.popups.empty() ? std::string() : recorder.popups.back().message;
}
