/*
 * Builds an own town, opens the breeding screens for tests and lets them click and read widgets.
 * SetUp fills the town, request and hatchery pointers that the tests and helpers share, so it has
 * to succeed before any of them is used. Clicks go straight to a scene's MsgProc, and what follows
 * can be read back from the pending popups or the network queue.
 */
#include "Breeding/BreedingTestSupport.h"

#include <memory>

#include "Network/NetworkUnit.h"
#include "Scene/GameScene/Breeding/SceneMatingRequest.h"
#include "Scene/GameScene/Breeding/SceneMatingResult.h"
#include "Scene/GameScene/Breeding/ServerMessageHandlerMating.h"
#include "State/Buff.h"
#include "State/DragonData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "support/AllFieldViewsForTests.h"

void BreedingScreensTest::SetUp() {
    StateTest::SetUp();
    ASSERT_TRUE(LoadSampleScreens({"MainField", "ShopCatalog", "DragonNewName"}));
    // Both screens must be registered before GetScene asks for them by name.
    SceneMatingRequest::Register();
    SceneMatingResult::Register(TestAllFieldViews());
    RegisterMatingReplyHandlers(TestAllFieldViews());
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

void BreedingScreensTest::TearDown() {
    SceneCustomPopup::ClearKinds();
    SampleScreensTest::TearDown();
}

DragonData& BreedingScreensTest::AddDragon(TownObject& owner, int32_t number, int32_t price) {
    auto dragon = std::make_unique<DragonData>();
    dragon->number = number;
    dragon->name = "D" + std::to_string(number);
    dragon->level = 3;
    dragon->partsPrice = price;
    // The town takes ownership below; the reference stays valid until another dragon is stored
    // under the same number.
    DragonData& made = *dragon;
    owner.dragons[number] = std::move(dragon);
    return made;
}

void BreedingScreensTest::OpenScene(const char* scene) {
    SceneManager::Get().OpenScene(scene);
    SceneManager::Get().ProcessCommands();
    // A failed assertion leaves only this helper, and the calling test carries on.
    ASSERT_TRUE(SceneManager::Get().IsOnStack(scene));
}

void BreedingScreensTest::OpenRequest(int32_t partner) {
    request->SetTargetDragonNo(partner);
    OpenScene(SceneMatingRequest::kSceneName);
}

void BreedingScreensTest::Click(Scene* scene, const char* name) {
    EXPECT_EQ(scene->MsgProc(name, kEventClick, nullptr), 1) << name;
}

UIElement* BreedingScreensTest::Child(const UIElement* parent, const char* name) {
    return parent ? SceneManager::FindChildByName(parent, name, true) : nullptr;
}

std::string BreedingScreensTest::TextOf(const UIElement* parent, const char* name) const {
    const UIElement* widget = Child(parent, name);
    // For a missing widget called title this gives "<missing title>", so a text comparison fails
    // with the name in its message instead of dereferencing null.
    return widget ? widget->GetText() : "<missing " + std::string(name) + ">";
}

bool BreedingScreensTest::Shown(const UIElement* parent, const char* name) {
    const UIElement* widget = Child(parent, name);
    // False means either that the widget is missing or that it is not rendered.
    return widget != nullptr && widget->IsRender();
}

const PopupRequest* BreedingScreensTest::Popup() const {
    const auto& pending = SceneManager::Get().GetScenePopup()->Pending();
    // The pointer leads into the pending list, so use it before that list changes.
    return pending.empty() ? nullptr : &pending.back();
}

size_t BreedingScreensTest::PopupCount() const {
    return SceneManager::Get().GetScenePopup()->Pending().size();
}

std::string BreedingScreensTest::PopupCommand() const {
    const PopupRequest* popup = Popup();
    return popup && !popup->buttons.empty() ? popup->buttons[0].command : "";
}

std::string BreedingScreensTest::OnlyQueued(int32_t messageId) const {
    const auto& queued = NetworkUnit::Get().Queued();
    EXPECT_EQ(queued.size(), 1u);
    // ASSERT macros need a void function, so this return takes their place and keeps front() from
    // being called on an empty queue.
    if (queued.size() != 1u) return "";
    EXPECT_EQ(queued.front().messageId, messageId);
    return queued.front().body;
}

void BreedingScreensTest::AddBuff(const char* effect, int32_t value) {
    Buff buff;
    buff.name = effect;
    buff.effects.emplace_back(effect, value);
    // One hour after the test clock, in seconds: a kNowMs of 5000000 would give 5000 + 3600 =
    // 8600.
    buff.endDate = kNowMs / 1000 + 3600;
    buff.dailyEndHour = 23;
    buff.dailyEndMinute = 59;
    State().buffs.push_back(buff);
}
