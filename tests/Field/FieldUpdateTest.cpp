// The field's update step: which steps run when (pending placement, the first-building camera, the
// screenshot mode), on a fixed clock, with the field standing alone or under another scene.
#include <gtest/gtest.h>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/ResourceFolders.h"
#include "App/UserSettingsStore.h"
#include "Field/FieldTestSupport.h"
#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Network/NetworkUnit.h"
#include "Network/ProtocolId.h"
#include "Scene/GameScene/Field/FieldPlacement.h"
#include "Scene/GameScene/Field/FieldTouchInput.h"
#include "Scene/GameScene/Field/PendingPlacement.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/GameStateManager.h"
#include "State/StateTestSupport.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"

namespace {

class FieldUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPlayerState();
        // A request left waiting by an earlier test of the process would keep the HUD up.
        NetworkUnit::Get().Clear();
        ResourceFolders::Get().SetBundle(SourceAssetsFolder());
        ReloadTexts();
        SetTimeSource([this] { return now; });
        SetServerTimeMs(now);
        SceneManager::Get().Shutdown();
        SceneManager::ClearRegisteredScenes();
        // Stand-ins for the field on the stack and for a screen stacked over it.
        for (const char* name : {"MainField", "ShopCatalog"})
            SceneManager::RegisterScene(name, [name] { return std::make_unique<Scene>(name); });
        SceneManager::Get().Init();
        Open("MainField");
        ReturnFieldToNormalMode(Field());
        Field().TouchInput().SetLastTouchTimeMs(-1);
        Field().Objects().SetGridSize(44, 44);
        GetFieldCamera().SetBounds({});
        GetFieldCamera().SetPosition({1420, 650}, true);
    }

    void TearDown() override {
        Field().Placement().Clear();
        SceneManager::Get().Shutdown();
        SceneManager::ClearRegisteredScenes();
        ResetPlayerState();
        SetTimeSource({});
        SetServerTimeMs(GetTimeMs());
    }

    static void Open(const char* scene) {
        SceneManager::Get().OpenScene(scene);
        SceneManager::Get().ProcessCommands();
    }

    void StepFor(int64_t ms) {
        for (const int64_t until = now + ms; now < until;) {
            now += 16;
            Field().OnUpdate();
        }
    }

    // A touch release the field accepted, on the clock the field's touch rules read.
    void Touch() { Field().TouchInput().SetLastTouchTimeMs(GetSteadyTimeMs()); }

    static const PopupRequest* Popup() { return SceneManager::Get().GetScenePopup()->Current(); }

    TempFolders folders;
    int64_t now = 1700000000000LL;
    // Taken after the scene manager's shutdown, which may delete an instance it owned.
    SceneMainField& Field() { return SceneMainField::Get(); }
};

TEST_F(FieldUpdate, ScreenshotModeAfterTenUntouchedSecondsUntilTheNextTouch) {
    StepFor(20000);
    EXPECT_EQ(Field().Selection().Mode(), kFieldNormal) << "never touched since entering";

    Touch();
    StepFor(9984);
    EXPECT_EQ(Field().Selection().Mode(), kFieldNormal);
    testing::internal::CaptureStdout();
    StepFor(16);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("截屏界面"), std::string::npos);
    EXPECT_EQ(Field().Selection().Mode(), kFieldScreenshot);
    StepFor(20000);
    EXPECT_EQ(Field().Selection().Mode(), kFieldScreenshot);

    Touch();
    StepFor(16);
    EXPECT_EQ(Field().Selection().Mode(), kFieldNormal);
    StepFor(9000);
    EXPECT_EQ(Field().Selection().Mode(), kFieldNormal) << "leaving resets the touch time";
}

// A player waiting for a slow reply is not idle: the HUD stays through the wait, and the ten seconds
// count from the reply on. A request that goes out under the picture view leaves it alone.
TEST_F(FieldUpdate, NoScreenshotModeWhileARequestIsOut) {
    Touch();
    ASSERT_EQ(QueuePacket(ProtocolId::FieldHarvestUnlock, "field", "harvest_unlock", "{\"n\":4,\"c\":9}", 1),
              1);
    StepFor(25000);
    EXPECT_EQ(Field().Selection().Mode(), kFieldNormal) << "the reply is still out";
    NetworkUnit::Get().Clear();  // the reply came
    StepFor(9984);
    EXPECT_EQ(Field().Selection().Mode(), kFieldNormal) << "ten seconds from the reply on";
    StepFor(32);
    EXPECT_EQ(Field().Selection().Mode(), kFieldScreenshot);

    ASSERT_EQ(QueuePacket(ProtocolId::FieldHarvestUnlock, "field", "harvest_unlock", "{\"n\":5,\"c\":9}", 1),
              1);
    StepFor(1000);
    EXPECT_EQ(Field().Selection().Mode(), kFieldScreenshot);
    NetworkUnit::Get().Clear();
}

// The idle wait is the time the player really left the field alone: a device clock set back an
// hour does not hold the HUD on screen for that hour.
TEST_F(FieldUpdate, AClockSetBackDoesNotHoldTheHud) {
    Touch();
    now -= 3600000;
    StepFor(9984);
    EXPECT_EQ(Field().Selection().Mode(), kFieldNormal);
    StepFor(32);
    EXPECT_EQ(Field().Selection().Mode(), kFieldScreenshot)
        << "ten untouched seconds, whatever the clock says";
}

TEST_F(FieldUpdate, NoScreenshotModeUnderAnotherSceneOrInAFriendsTown) {
    Open("ShopCatalog");
    Touch();
    StepFor(12000);
    EXPECT_EQ(Field().Selection().Mode(), kFieldNormal);

    SceneManager::Get().CloseScene("ShopCatalog", true);
    GameStateManager::Get().visiting = true;
    StepFor(12000);
    EXPECT_EQ(Field().Selection().Mode(), kFieldNormal);
}

// Time under another screen is not idle: the wait starts again when the field is alone once more.
TEST_F(FieldUpdate, IdleTimeStartsAnewWhenTheFieldIsTheOneSceneAgain) {
    Touch();
    Open("ShopCatalog");
    StepFor(12000);
    SceneManager::Get().CloseScene("ShopCatalog", true);
    StepFor(9984);
    EXPECT_EQ(Field().Selection().Mode(), kFieldNormal) << "the HUD stays for the whole wait";
    StepFor(32);
    EXPECT_EQ(Field().Selection().Mode(), kFieldScreenshot);
}

TEST_F(FieldUpdate, PendingPlacementWaitsForTheNormalModeAndJumpsTheCameraForTheFirstBuilding) {
    GameStateManager::Get().questProgress[20006] = {0, 0};
    PendingPlacement order;
    order.kind = 0;
    order.masterObjectId = 2000;
    order.width = 2;
    order.height = 2;
    Field().Placement().SetPendingPlacement(order);

    SetFieldSelection(Field(), {.mode = kFieldEditTown});
    StepFor(160);
    EXPECT_EQ(Field().Placement().Order().kind, 0);
    EXPECT_EQ(GetFieldCamera().GetPosition(), (IntPoint{1420, 650}));
    EXPECT_EQ(Popup(), nullptr);

    // Back in the normal mode the order is placed at once; this town has no free unlocked land,
    // so it is cancelled with the message.
    SetFieldSelection(Field(), {.mode = kFieldNormal});
    StepFor(16);
    EXPECT_EQ(GetFieldCamera().GetPosition(), (IntPoint{1800, 650}));
    EXPECT_EQ(Field().Placement().Order().kind, -1);
    EXPECT_EQ(Field().Selection().Mode(), kFieldNormal);
    EXPECT_EQ(Field().Selection().ObjectId(), kNoObjectId);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->message, GetText("SceneMainField", 108));
    EXPECT_FALSE(Popup()->message.empty());
    ASSERT_EQ(Popup()->buttons.size(), 1u);
    EXPECT_EQ(Popup()->buttons[0].text, GetText("SceneManager", 2));
}

TEST_F(FieldUpdate, TheCameraStaysForOtherObjectsOrWithoutTheQuest) {
    struct Case {
        bool quest;
        int32_t classId;
    };
    for (const Case c : {Case{true, 2001}, Case{false, 2000}}) {
        GameStateManager::Get().questProgress.clear();
        if (c.quest) GameStateManager::Get().questProgress[20006] = {0};
        PendingPlacement order;
        order.kind = 0;
        order.masterObjectId = c.classId;
        Field().Placement().SetPendingPlacement(order);
        StepFor(16);
        EXPECT_EQ(GetFieldCamera().GetPosition(), (IntPoint{1420, 650})) << c.classId;
    }
}

TEST_F(FieldUpdate, TheNewGiftMarkIsSetFromTheSettingAndNeverClearedByTheUpdate) {
    LoadUserSettings(5001);
    SetUserSetting("NewGiftIcon", "y");
    StepFor(16);
    EXPECT_TRUE(Field().Marks().IsSet(FieldMarks::kNewGift));
    RemoveUserSetting("NewGiftIcon");
    StepFor(16);
    EXPECT_TRUE(Field().Marks().IsSet(FieldMarks::kNewGift));
}

}  // namespace
