// A tap on the parts-transfer laboratory: cooling down it offers its unlock balloon, ready it opens
// the transfer screen on its own number, and with fewer than two dragons it only explains why not.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "Field/FieldTestSupport.h"
#include "Scene/GameScene/Field/FieldTapDispatch.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Museum/ScenePartsTransfer.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/SceneCalls.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "support/PopupDismissal.h"

namespace {

// The class tagged "/spread_lab/" in SetUp; the town record and the object placed on the field
// both use it.
constexpr int32_t kTappedLabClass = 1008;
constexpr int32_t kTappedLab = 13;

// Stands one laboratory in the player's own town, as a record and as a field object on the same
// cell. The test then varies only the cooldown's end and the number of dragons.
class FieldLabTap : public FieldSceneTest {
protected:
    std::vector<std::string> StandInScenes() const override { return {"PartsTransfer"}; }

    void SetUp() override {
        FieldSceneTest::SetUp();
        // The lambda reads the member at each call, so the clock stands still unless a test
        // changes now; the server time starts from the same value.
        SetTimeSource([this] { return now; });
        SetServerTimeMs(now);
        own_ = &AddOwnTown();
        AddTaggedClass(kTappedLabClass, "/spread_lab/");
        lab_ = &AddRecord(*own_, kTappedLab, kTappedLabClass, {4, 4});
        placed_ = Place(kTappedLabClass, {4, 4}, lab_);
        SceneManager::Get().OpenScene(SceneMainField::kSceneName);
        SceneManager::Get().ProcessCommands();
        // The scene object outlives a single test, so its number starts at -1: a laboratory number
        // found there later was put there by the tap.
        ScenePartsTransfer::Get().labObjectNo = -1;
    }

    void TearDown() override {
        ScenePartsTransfer::Get().labObjectNo = -1;
        FieldSceneTest::TearDown();
    }

    // Replaces whatever the case before left, so the town holds exactly count dragons, numbered
    // from 1; with 0 it holds none.
    void GiveDragons(int count) {
        own_->dragons.clear();
        for (int32_t no = 1; no <= count; ++no) {
            auto dragon = std::make_unique<DragonData>();
            dragon->number = no;
            own_->dragons[no] = std::move(dragon);
        }
    }

    int64_t now = 1700000000000LL;
    TownObject* own_ = nullptr;
    FieldObjectData* lab_ = nullptr;
    RanchOnTileObjectInstance* placed_ = nullptr;
};

TEST_F(FieldLabTap, TheLaboratoryAnswersByItsCoolDownAndTheDragonsAtHand) {
    const struct {
        const char* what;
        int64_t cooldownLeftSec;  // from now; 0 or less: ready
        int dragons;
        bool balloon;
        const char* timeLeft;  // the balloon's countdown, read before any update step
        // Whether the tap adds one popup request, the explanation that dragons are lacking.
        bool asked;
        const char* top;
        // The number the transfer screen must hold after the tap; -1 where it must stay untouched.
        int32_t labNo;
    } cases[] = {
        {"cooling down", 61, 3, true, "01:01", false, SceneMainField::kSceneName, -1},
        {"ends in one second", 1, 3, true, "00:01", false, SceneMainField::kSceneName, -1},
        {"ready, two dragons", 0, 2, false, nullptr, false, "PartsTransfer", kTappedLab},
        {"ready, one dragon", 0, 1, false, nullptr, true, "Popup", -1},
        {"ready, no dragon", -5, 0, false, nullptr, true, "Popup", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The "ready, two dragons" case leaves this screen on top; it has to be gone before the
        // next case reads the top scene.
        SceneManager::Get().CloseScene("PartsTransfer");
        SceneManager::Get().ProcessCommands();
        DismissPopups();  // the case before asked the same
        const size_t popupsBefore = SceneManager::Get().GetScenePopup()->PendingCount();
        ScenePartsTransfer::Get().labObjectNo = -1;
        GiveDragons(c.dragons);
        // The record keeps seconds while now is in milliseconds: 61 gives 1700000000 + 61, which
        // the balloon shows as 01:01.
        lab_->labCooldownEndSec = now / 1000 + c.cooldownLeftSec;
        // The selection goes by the placed object's id, the tap below by the record number.
        SetFieldSelection(Field(), {.object = placed_->id});

        Field().Taps().OnBuildingTapped(kTappedLab);
        // Scene changes wait as commands, so they are carried out before the top scene is read.
        SceneManager::Get().ProcessCommands();

        EXPECT_EQ(placed_->HasChildElement("TransferUnlockBalloon"), c.balloon);
        EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), c.top);
        EXPECT_EQ(ScenePartsTransfer::Get().labObjectNo, c.labNo);
        const ScenePopup& popups = *SceneManager::Get().GetScenePopup();
        // Fatal on a mismatch, since back() below needs a request in the queue.
        ASSERT_EQ(popups.PendingCount(), popupsBefore + (c.asked ? 1 : 0));
        if (c.asked) {
            EXPECT_EQ(popups.Pending().back().message, GetText("SceneMainField.0113"));
        }
        if (c.balloon) {
            // The tap fills the balloon's figures itself: the frame that first shows it shows them.
            const UIElement* time = SceneManager::FindChildByName(
                placed_->GetChildElement("TransferUnlockBalloon"), "remain_time", true);
            ASSERT_NE(time, nullptr);
            EXPECT_EQ(time->GetText(), c.timeLeft);
            // A second tap keeps the one balloon the first added.
            Field().Taps().OnBuildingTapped(kTappedLab);
            EXPECT_TRUE(placed_->HasChildElement("TransferUnlockBalloon"));
            // The placed object is shared by all cases, and the ready ones expect no balloon on
            // it.
            placed_->DeleteChildElement("TransferUnlockBalloon");
        }
    }
}

}  // namespace
