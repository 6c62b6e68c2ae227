// The balloons an on-tile object keeps for its town record, and the edit-mode visibility pass.
#include <gtest/gtest.h>

#include "Field/FieldTestSupport.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/UIPanel.h"
#include "UI/UIPanelImage.h"

namespace {

// A name whose laid-out width the test chooses.
class FixedWidthText : public UIElement {
public:
    FixedWidthText(std::string_view name, int32_t width) : UIElement(name), width_(width) {}
    int32_t GetTextWidth() const override { return width_; }
    // Only the text changes here. The width stays as constructed, so a name written by the balloon
    // step cannot alter the measure a test chose.
    void SetText(std::string_view text) override { text_ = text; }
    const std::string& GetText() const override { return text_; }

private:
    int32_t width_;
    std::string text_;
};

// Drives one object by hand: a test changes the record, the class tables or the field mode, calls
// Step, then looks at the object's children. The fixture owns only object_; own_ and record_ are
// plain pointers to what AddOwnTown and AddRecord returned.
class ObjectBalloonsTest : public FieldSceneTest {
protected:
    static constexpr int32_t kProducer = 300;
    static constexpr int32_t kCooldownSec = 60;

    void SetUp() override {
        FieldSceneTest::SetUp();
        own_ = &AddOwnTown();
        own_->nickname = "Me";
        object_ = std::make_unique<RanchOnTileObjectInstance>();
        object_->field = &Field();  // as the field's manager hands it to what it takes in
        record_ = &AddRecord(*own_, 1, kProducer);
        object_->record = record_;
    }

    void MakeReady(int32_t maxCash) {
        Store().harvests[kProducer] = HarvestMasterRecord{
            .master_fobject_id = kProducer, .cooltime = kCooldownSec, .max_gold = 200, .max_cash = maxCash};
        record_->harvestState = 2;
        record_->harvestCooldownSec = kCooldownSec;
        // 60 * 1000 = 60,000 ms before kNowMs, so the cooldown has run out to the millisecond.
        // Stamping the harvest with kNowMs instead starts a full wait again.
        record_->lastHarvestMs = kNowMs - kCooldownSec * 1000LL;
    }

    // A visitor (account) helped at the object; the help table knows the class.
    void HelpedBy(int32_t account) {
        Store().arbeits[kProducer] = ArbeitMasterRecord{};
        record_->arbeitAccount = account;
    }

    void Step() { object_->UpdateBalloons(); }
    // A missing balloon, a missing icon and a hidden icon all give false, so a false result alone
    // does not prove that the balloon is there. The tests therefore check both icons, one of which
    // must be shown.
    bool Shown(std::string_view balloon, std::string_view icon) const {
        const UIElement* widget = Child(object_.get(), balloon);
        const UIElement* part = widget ? widget->GetChild(icon) : nullptr;
        return part != nullptr && part->IsRender();
    }

    TownObject* own_ = nullptr;
    FieldObjectData* record_ = nullptr;
    std::unique_ptr<RanchOnTileObjectInstance> object_;
};

TEST_F(ObjectBalloonsTest, MarkedChildrenLeaveOnePerStepSmallerNameFirst) {
    // Zeta is added and marked first, so Alpha leaving first shows that the name decides and not
    // the order of adding.
    AddPanelChild(*object_, "Zeta")->MarkForRemoval();
    AddPanelChild(*object_, "Alpha")->MarkForRemoval();
    Step();
    EXPECT_EQ(Child(object_.get(), "Alpha"), nullptr);
    EXPECT_NE(Child(object_.get(), "Zeta"), nullptr);
    Step();
    EXPECT_EQ(Child(object_.get(), "Zeta"), nullptr);
}

TEST_F(ObjectBalloonsTest, HarvestBalloonWaitsWhileTheObjectMenuIsOpen) {
    MakeReady(0);
    UIElement* menu = AddPanelChild(*object_, "ObjectBalloon");
    Step();
    EXPECT_EQ(Child(object_.get(), "Harvest"), nullptr);
    // A single step both removes the marked menu and adds the harvest balloon, so removal has to
    // come before the balloons are judged.
    menu->MarkForRemoval();
    Step();
    EXPECT_EQ(Child(object_.get(), "ObjectBalloon"), nullptr);
    EXPECT_TRUE(HasKeptChild(object_.get(), "Harvest"));
}

TEST_F(ObjectBalloonsTest, HarvestIconFollowsTheClassCashCap) {
    struct Case {
        int32_t maxCash;
        bool cash;
    };
    for (const Case& c : {Case{500, true}, Case{0, false}}) {
        SCOPED_TRACE(c.maxCash);
        object_->DeleteAllChildren();
        // The gold cap is 200 in both cases, so the cash cap alone picks the icon: 500 shows cash,
        // 0 shows gold.
        MakeReady(c.maxCash);
        Step();
        EXPECT_EQ(Shown("Harvest", "icon_cash"), c.cash);
        EXPECT_EQ(Shown("Harvest", "icon_gold"), !c.cash);
    }
}

TEST_F(ObjectBalloonsTest, HarvestBalloonLeavesWhenHarvested) {
    MakeReady(0);
    Step();
    ASSERT_TRUE(HasKeptChild(object_.get(), "Harvest"));
    record_->lastHarvestMs = kNowMs;
    Step();
    // Marked children leave before the balloons are judged, so a balloon marked while being judged
    // needs a second step to go.
    Step();
    EXPECT_EQ(Child(object_.get(), "Harvest"), nullptr);
}

TEST_F(ObjectBalloonsTest, HelpOfferIconInAFriendsTownFollowsTheEnergyReward) {
    TownObject& friendTown = AddTown(7002);
    // This count and the own town's points stay above zero throughout, so the two cases differ
    // only in the energy reward: 0 shows gold, 4 shows energy.
    friendTown.arbeitRemainCount = 3;
    own_->arbeitPoints = 5;
    State().visiting = true;
    State().visitedAccountNo = 7002;
    struct Case {
        int32_t energyReward;
        bool energy;
    };
    for (const Case& c : {Case{0, false}, Case{4, true}}) {
        SCOPED_TRACE(c.energyReward);
        object_->DeleteAllChildren();
        Store().arbeits[kProducer] = ArbeitMasterRecord{.reward_from_energy = c.energyReward};
        Step();
        EXPECT_EQ(Shown("ArbeitBalloon", "icon_energy"), c.energy);
        EXPECT_EQ(Shown("ArbeitBalloon", "icon_gold"), !c.energy);
    }
}

TEST_F(ObjectBalloonsTest, VisitorBalloonShowsTheWorkersNameAndPicture) {
    // Town and profile get the same nickname, so the test passes whichever of the two the step
    // reads.
    AddTown(7002).nickname = "VORO";
    State().profiles[7002].nickname = "VORO";
    AddTown(7003).nickname = "Kim";
    State().profiles[7003].nickname = "Kim";
    struct Case {
        int32_t account;
        std::string storedPicture;
        std::string name;
        std::string picture;
    };
    // With no stored picture, 7002 gets a picture of its own and the others the common one; a
    // stored picture, as in the third case, replaces the common one. 5001 is the player's own
    // account, and 7009, known to neither towns nor profiles, must still get a card.
    const Case cases[] = {
        {7002, "", "VORO", "2_friend\\voro_sample.png"}, {7003, "", "Kim", "2_friend\\picture.png"},
        {7003, "profile_7003", "Kim", "profile_7003"},   {5001, "", "Me", "2_friend\\picture.png"},
        {7009, "", "", "2_friend\\picture.png"},  // no nickname: the empty name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        object_->DeleteAllChildren();
        HelpedBy(c.account);
        record_->workerPicture = c.storedPicture;
        // The step lowers this flag once it has filled the card, as the last check shows, so it is
        // raised again for each case.
        record_->workerPictureChanged = true;
        Step();
        const UIElement* balloon = Child(object_.get(), "ArbeitHarvest");
        ASSERT_NE(balloon, nullptr);
        EXPECT_EQ(balloon->GetChild("friend_name")->GetText(), c.name);
        const auto* picture = dynamic_cast<const UIPanelImage*>(balloon->GetChild("profile_image"));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetImageName(), c.picture);
        // The width holds at 73 whichever picture is put in.
        EXPECT_EQ(picture->GetSize().width, 73);
        EXPECT_FALSE(record_->workerPictureChanged);
    }
}

TEST_F(ObjectBalloonsTest, NamePlateGrowsAroundALongNameAndNeverShrinks) {
    struct Case {
        int32_t textWidth;
        int32_t plateWidth;
        int32_t plateX;
    };
    // The plate needs the text width plus 10 and grows about its centre, x 20 + 100 / 2 = 70. Text
    // of 120 makes it 130 wide, starting at 70 - 65 = 5; text of 40 would need only 50, so the
    // plate keeps its 100 at x 20.
    for (const Case& c : {Case{120, 130, 5}, Case{40, 100, 20}}) {
        SCOPED_TRACE(c.textWidth);
        object_->DeleteAllChildren();
        // Built by hand under the name the step looks for, so the step fills in this card, whose
        // text has a known width, instead of one measured with a real font.
        auto balloon = std::make_unique<UIPanel>("ArbeitHarvest");
        auto plate = std::make_unique<UIPanel>("name_back");
        plate->SetPosition(20, 84);
        plate->SetSize(100, 22);
        // Taken before the plate is moved into the card; it stays valid until the next case
        // deletes the object's children.
        UIElement* plateRef = plate.get();
        balloon->AddChild(std::move(plate));
        balloon->AddChild(std::make_unique<FixedWidthText>("friend_name", c.textWidth));
        // AddChildElement is handed the pointer without a move, so it takes a reference, and that
        // needs a variable of the base pointer type.
        std::unique_ptr<UIElement> widget = std::move(balloon);
        ASSERT_TRUE(object_->AddChildElement(widget));
        HelpedBy(7003);
        record_->workerPictureChanged = true;
        Step();
        EXPECT_EQ(plateRef->GetSize().width, c.plateWidth);
        EXPECT_EQ(plateRef->GetPosition().x, c.plateX);
    }
}

// A gain rising from an object that carries a friend's card rises above the card, not across the
// portrait; with no card it rises from the object's own anchor.
TEST_F(ObjectBalloonsTest, ARisingFigureClearsTheCardItsObjectCarries) {
    object_->DeleteAllChildren();
    UIElement* figure = AddPanelChild(*object_, "EffTownGoldReward");
    figure->SetPosition(-56, -40);
    figure->SetSize(120, 28);
    const UIPoint anchor{400, 300};
    EXPECT_EQ(object_->ChildAnchor(*figure, anchor), anchor);
    UIElement* card = AddPanelChild(*object_, "ArbeitHarvest");
    card->SetPosition(-55, -128);
    card->SetSize(110, 122);
    const UIPoint at = object_->ChildAnchor(*figure, anchor);
    EXPECT_EQ(at.x, anchor.x);
    // The card's top is at 300 - 128 = 172. From the plain anchor the figure's bottom would be at
    // 300 - 40 + 28 = 288, inside the card, so the returned y may be at most 184.
    EXPECT_LE(at.y + figure->GetPosition().y + figure->GetSize().height, anchor.y + card->GetPosition().y)
        << "the figure starts inside the card";
}

TEST_F(ObjectBalloonsTest, EditModesHideTheChildrenExceptTheEditPanelAndArrow) {
    ShowField();
    UIElement* balloon = AddPanelChild(*object_, "SimpleObjectBalloon");
    UIElement* editPanel = AddPanelChild(*object_, "EditModePanel_MainField");
    UIElement* arrow = AddPanelChild(*object_, "TutorialArrow");
    UIElement* timed = AddPanelChild(*object_, "Timed");
    // A child with a life time of its own is left alone by the visibility pass and stays drawn in
    // all four modes.
    timed->SetLifeTime(1000);
    struct Case {
        int32_t mode;
        bool balloonShown;
        bool editShown;
    };
    // The same children go through every mode, with the normal one last, so the final case also
    // proves that what was hidden is shown again.
    for (const Case& c : {Case{kFieldEditTown, false, true}, Case{kFieldScreenshot, false, false},
                          Case{kFieldMoveOne, false, true}, Case{kFieldNormal, true, true}}) {
        SCOPED_TRACE(c.mode);
        SetFieldSelection(Field(), {.mode = c.mode});
        Step();
        EXPECT_EQ(balloon->IsRender(), c.balloonShown);
        EXPECT_EQ(editPanel->IsRender(), c.editShown);
        EXPECT_EQ(arrow->IsRender(), c.editShown);
        EXPECT_TRUE(timed->IsRender());
    }
}

TEST_F(ObjectBalloonsTest, TileGroupObjectsGetNoBalloonsAndStayVisible) {
    ShowField();
    MakeReady(0);
    // Without this flag the ready harvest would bring a balloon and the screenshot mode would hide
    // the sign, as the tests above show; the flag alone prevents both.
    record_->isTileGroupObject = true;
    UIElement* sign = AddPanelChild(*object_, "Sign");
    SetFieldSelection(Field(), {.mode = kFieldScreenshot});
    Step();
    EXPECT_EQ(Child(object_.get(), "Harvest"), nullptr);
    EXPECT_TRUE(sign->IsRender());
}

}  // namespace
