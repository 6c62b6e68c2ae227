#pragma once
// The breeding screens over the sample bundle: the real mating request screen and hatchery
// registered with the scene manager beside plain stand-ins for the screens they open, an own town
// with dragons, and a friend's town with a partner.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "App/LocalizedTextTable.h"
#include "App/TextFormat.h"
#include "Network/NetworkUnit.h"
#include "Scene/GameScene/Breeding/SceneMatingRequest.h"
#include "Scene/GameScene/Breeding/SceneMatingResult.h"
#include "Scene/GameScene/Breeding/ServerMessageHandlerMating.h"
#include "State/Buff.h"
#include "State/SampleScreensTestSupport.h"
#include "UI/PopupRequest.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UITemplateStore.h"

class BreedingScreensTest : public SampleScreensTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        ASSERT_TRUE(LoadSampleScreens({"MainField", "ShopCatalog", "DragonNewName"}));
        SceneMatingRequest::Register();
        SceneMatingResult::Register();
        RegisterMatingReplyHandlers();
        SceneManager::Get().Init();
        request = SceneManager::Get().GetScene<SceneMatingRequest>(SceneMatingRequest::kSceneName);
        hatchery = SceneManager::Get().GetScene<SceneMatingResult>(SceneMatingResult::kSceneName);
        ASSERT_NE(request, nullptr);
        ASSERT_NE(hatchery, nullptr);
        hatchery->Reset();
        town = &AddOwnTown();
        town->nickname = "Ava";
        town->gold = 100000;
        town->cash = 100;
        town->energy = 5;
        town->maxDragon = 10;
        State().constants.matingUnlockWeight = 600;
        State().constants.lairUnlockWeight = 600;
    }

    void TearDown() override {
        SceneCustomPopup::ClearKinds();
        SampleScreensTest::TearDown();
    }

    DragonData& AddDragon(TownObject& owner, int32_t number, int32_t price = 1000) {
        auto dragon = std::make_unique<DragonData>();
        dragon->number = number;
        dragon->name = "D" + std::to_string(number);
        dragon->level = 3;
        dragon->partsPrice = price;
        DragonData& made = *dragon;
        owner.dragons[number] = std::move(dragon);
        return made;
    }

    void OpenScene(const char* scene) {
        SceneManager::Get().OpenScene(scene);
        SceneManager::Get().ProcessCommands();
        ASSERT_TRUE(SceneManager::Get().IsOnStack(scene));
    }

    // Opens the request screen for the partner of the town on show.
    void OpenRequest(int32_t partner) {
        request->SetTargetDragonNo(partner);
        OpenScene(SceneMatingRequest::kSceneName);
    }

    void Click(Scene* scene, const char* name) {
        EXPECT_EQ(scene->MsgProc(name, kEventClick, nullptr), 1) << name;
    }

    static UIElement* Child(const UIElement* parent, const char* name) {
        return parent ? SceneManager::FindChildByName(parent, name, true) : nullptr;
    }
    std::string TextOf(const UIElement* parent, const char* name) const {
        const UIElement* widget = Child(parent, name);
        return widget ? widget->GetText() : "<missing " + std::string(name) + ">";
    }
    static bool Shown(const UIElement* parent, const char* name) {
        const UIElement* widget = Child(parent, name);
        return widget != nullptr && widget->IsRender();
    }

    // The popup asked for last; null when none waits.
    const PopupRequest* Popup() const {
        const auto& pending = SceneManager::Get().GetScenePopup()->Pending();
        return pending.empty() ? nullptr : &pending.back();
    }
    size_t PopupCount() const { return SceneManager::Get().GetScenePopup()->Pending().size(); }
    std::string PopupCommand() const {
        const PopupRequest* popup = Popup();
        return popup && !popup->buttons.empty() ? popup->buttons[0].command : "";
    }

    // The one queued request's body; fails when not exactly one was queued.
    std::string OnlyQueued(int32_t messageId) const {
        const auto& queued = NetworkUnit::Get().Queued();
        EXPECT_EQ(queued.size(), 1u);
        if (queued.size() != 1u) return "";
        EXPECT_EQ(queued.front().messageId, messageId);
        return queued.front().body;
    }

    void AddBuff(const char* effect, int32_t value) {
        Buff buff;
        buff.name = effect;
        buff.effects.emplace_back(effect, value);
        buff.endDate = kNowMs / 1000 + 3600;
        buff.dailyEndHour = 23;
        buff.dailyEndMinute = 59;
        State().buffs.push_back(buff);
    }

    TownObject* town = nullptr;
    SceneMatingRequest* request = nullptr;
    SceneMatingResult* hatchery = nullptr;
};
