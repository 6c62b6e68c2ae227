#pragma once
// The gift box and the money-tree list against the local test server: the town field opened with
// the box, its accept popup and the money-tree list registered, the player logged in with presents and friend gifts switched on (the sample
// login leaves them off), the box's lists empty and its replies handled.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "App/Clock.h"
#include "App/PropertyTree.h"
#include "Field/FieldTestSupport.h"
#include "Network/NetworkServices.h"
#include "Network/RequestBuilders.h"
#include "Platform/AnalyticsLog.h"
#include "Scene/GameScene/Gifts/SceneGiftPopup.h"
#include "Scene/GameScene/Gifts/SceneGiftbox.h"
#include "Scene/GameScene/Gifts/SceneMoneyTreeBoard.h"
#include "Scene/GameScene/Gifts/SceneMoneyTreeList.h"
#include "Scene/GameScene/Gifts/ServerMessageHandlerGiftbox.h"
#include "Scene/GameScene/Gifts/ServerMessageHandlerMoneyTree.h"
#include "Scene/GameScene/Shop/RewardItemList.h"
#include "UI/Scene.h"
#include "UI/SceneManager.h"
#include "UI/UIScrollablePanel.h"
#include "Utility/FeatureManager/FeatureManager.h"
#include "support/GiftsLogin.h"

class GiftboxServerTest : public FieldShownOnServerTest {
protected:
    void SetUp() override {
        FieldShownOnServerTest::SetUp();
        if (HasFatalFailure()) return;
        LoginFeatureFlags flags = FeatureManager::GetLoginFlags();
        flags.includePresentInventory = 1;
        FeatureManager::SetLoginFlags(flags);
        PassSceneCommandsThrough();
        ASSERT_TRUE(FeatureManager::IsEnable(2)) << "presents on";
        ASSERT_TRUE(FeatureManager::IsEnable(0)) << "friend gifts on";
        SceneManager::Get().Shutdown();
        SceneManager::RegisterScene("Loading", [] { return std::make_unique<Scene>("Loading"); });
        SceneGiftbox::Register();
        SceneMoneyTreeList::Register();
        SceneMoneyTreeBoard::Register();
        SceneManager::Get().Init();
        Show(SceneMainField::kSceneName);
        SendQueued();
        server.Clear();
        RegisterGiftboxReplyHandlers();
        RegisterMoneyTreeReplyHandlers();
        SetServerTimeMs(now);
        Box().ResetGiftLists();
        Box().currentTab = SceneGiftbox::kPresentTab;
        RewardItemList::Get().Clear();
        AnalyticsLog::Get().Clear();
    }
    void TearDown() override {
        Box().ResetGiftLists();
        Box().currentTab = SceneGiftbox::kPresentTab;
        RewardItemList::Get().Clear();
        FieldShownOnServerTest::TearDown();
    }

    SceneGiftbox& Box() { return SceneGiftbox::Get(); }
    // Sends what is queued, lets the replies in and runs the scene commands they left; the
    // requests the server received since the last call.
    std::vector<ServerLogEntry> Answer() {
        std::vector<ServerLogEntry> log = SendQueued();
        server.Clear();
        SceneManager::Get().ProcessCommands();
        return log;
    }
    void Click(Scene& scene, const std::string& widget) {
        scene.MsgProc(widget, kEventClick, nullptr);
        SceneManager::Get().ProcessCommands();
    }
    // Drags the list up by `points` in steps, the scene updating after each, as a finger pulls it.
    static void PullPanel(UIScrollablePanel& panel, int32_t points, Scene& updated) {
        const UIPoint origin = panel.GetAbsolutePosition();
        UIPoint at{origin.x + 100, origin.y + panel.GetSize().height - 10};
        panel.OnTouch(1, at, kTouchPress, 0);
        for (int32_t moved = 0; moved < points; moved += 20) {
            at.y -= 20;
            panel.OnTouch(1, at, kTouchMove, moved);
            updated.OnUpdate();
        }
        panel.OnTouch(1, at, kTouchRelease, points);
    }
    // Whether "Loading" is up once the scene commands queued so far have run.
    bool LoadingShown() {
        SceneManager::Get().ProcessCommands();
        return SceneManager::Get().IsSceneShown("Loading");
    }
    // The box's slot of that name in the tab's panel, or null.
    UIElement* Unit(UIScrollablePanel* panel, const std::string& name) {
        return panel != nullptr ? panel->GetChild(name) : nullptr;
    }
    std::vector<int32_t> PresentNumbers() {
        std::vector<int32_t> numbers;
        for (const GiftboxEntry& entry : Box().presents) numbers.push_back(entry.no);
        return numbers;
    }
    std::vector<int32_t> FriendGiftNumbers() {
        std::vector<int32_t> numbers;
        for (const KakaoGiftboxEntry& entry : Box().friendGifts) numbers.push_back(entry.no);
        return numbers;
    }
    // The number a logged request carried under "n" in its JSON body.
    static int32_t BodyNumber(const ServerLogEntry& entry, const char* key = "n") {
        PropertyTree body;
        return body.Parse(entry.Field("j")) ? body.GetInt(key) : -1000;
    }
    std::string Popup() const { return recorder.popups.empty() ? std::string() : recorder.popups.back().message; }
};
