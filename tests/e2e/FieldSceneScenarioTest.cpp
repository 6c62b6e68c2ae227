// The town field as a player reaches it: the login against the local test server, the tap on
// the title opens "MainField", which stands the sample town (the login
// reply's FOBJECT rows) on the field. Leaving and entering again (the field replacing itself, as
// between towns) sends what is still batched and keeps or resets the camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "App/ResourceFolders.h"
#include "Field/FieldTestSupport.h"
#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/Field/TownRewardObject.h"
#include "Scene/GameScene/FieldCore/FieldBatchBook.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/Startup/SceneTitle.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/Drawable.h"
#include "UI/SceneManager.h"
#include "UI/Sprite.h"
#include "UI/TextureImage.h"
#include "UI/UIElement.h"
#include "UI/UIPanelImage.h"
#include "e2e/FieldScenarioSupport.h"
#include "support/GoldenImage.h"
#include "support/ScenarioDriver.h"
#include "support/StoreSession.h"
#include "support/TempFolders.h"
#include "support/TextLayoutCheck.h"

namespace {

// Whether the screen point lies in the widget's rectangle.
bool Contains(const UIElement& widget, float x, float y) {
    const UIPoint at = widget.GetAbsolutePosition();
    const UISize size = widget.GetSize();
    return x >= static_cast<float>(at.x) && x < static_cast<float>(at.x + size.width) &&
           y >= static_cast<float>(at.y) && y < static_cast<float>(at.y + size.height);
}

// The names of the field scene's own widgets in the order it draws them.
std::vector<std::string> FieldDrawOrder() {
    std::vector<UIElement*> children;
    GetSceneMainField()->GetChildren(children);
    std::vector<std::string> names;
    for (const UIElement* child : children) names.push_back(child->GetName());
    return names;
}

constexpr int32_t kDragonClass = 100;
constexpr int32_t kResearchPlaceholderClass = 205;

SceneMainField& Field() {
    SceneMainField* field = GetSceneMainField();
    EXPECT_NE(field, nullptr);
    return *field;
}

TownObject& OwnTown() { return *GameStateManager::Get().GetMyTown(); }

int CountRecordsOfClass(const TownObject& town, int32_t classId) {
    int count = 0;
    for (const auto& [number, record] : town.fieldObjects) count += record->masterObjectId == classId ? 1 : 0;
    return count;
}

// Leaves the field and enters it again at once, as a switch between towns does.
bool ReenterField(ScenarioDriver& game) {
    SceneManager::Get().ReplaceScene(SceneMainField::kSceneName);
    return game.StepFrames(2) && SceneManager::Get().GetSceneNameFromTop(0) == SceneMainField::kSceneName;
}

int HarvestBatchesSent(const TestServer& server) {
    int count = 0;
    for (const std::string& action : Actions(server.Log())) count += action == "field/harvest_batch" ? 1 : 0;
    return count;
}

// The gold drop on the field (currency kind 5, id 0), or null.
const TownRewardObject* GoldDrop() {
    for (const auto& [name, drop] : TownRewardManager::Get().Objects()) {
        if (drop->Kind() == 5 && drop->Id() == 0) return drop.get();
    }
    return nullptr;
}

// The gold drop's state; -1 without one.
int32_t GoldDropState() {
    const TownRewardObject* drop = GoldDrop();
    return drop ? drop->State() : -1;
}

// The rewards whose flying icon is drawn over their own count's figures, as the frame last drew them.
std::vector<std::string> IconsOverTheirCounts() {
    std::vector<std::string> faults;
    for (const auto& [name, reward] : TownRewardManager::Get().Objects()) {
        const UIElement* item = reward->ItemWidget();
        const UIElement* icon = item != nullptr ? item->GetChild("img_item") : nullptr;
        const UIElement* count = reward->CountWidget();
        if (icon == nullptr || count == nullptr || reward->State() != TownRewardObject::kFly) continue;
        const UIPoint at = icon->GetAbsolutePosition();
        for (const ShownText& text : ShownTexts(*count)) {
            if (at.x < text.x1 && text.x0 < at.x + icon->GetSize().width && at.y < text.y1 &&
                text.y0 < at.y + icon->GetSize().height)
                faults.push_back(name + " over \"" + text.text + "\"");
        }
    }
    return faults;
}

// Whether the object's land image shows the named picture.
bool ShowsLandImage(const RanchOnTileObjectInstance* object, const char* picture) {
    const auto* land = object ? dynamic_cast<const TextureImage*>(object->landImage.get()) : nullptr;
    return land != nullptr && land->GetTexture() != nullptr &&
           land->GetTexture() == TextureManager::GetTexture(picture);
}

TEST(FieldSceneScenario, TheTapOnTheTitleOpensTheSampleTownAtTheHomeView) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachField(game));
    // The arrival's greetings answered, the town itself is shown.
    AnswerArrivalGreetings(game);
    ASSERT_TRUE(ArrivalGreetingsDone());
    SceneMainField& field = Field();
    EXPECT_TRUE(field.IsShown());
    EXPECT_EQ(field.Selection().Mode(), kFieldNormal);

    // The special buildings: of the two lairs the one with the higher number stays; the mailbox.
    const RanchOnTileObjectInstance* lair = field.Objects().GetObjectById(field.Landmarks().lairBuildingId);
    const RanchOnTileObjectInstance* mailbox = field.Objects().GetObjectById(field.Landmarks().mailboxId);
    ASSERT_NE(lair, nullptr);
    ASSERT_NE(mailbox, nullptr);
    EXPECT_EQ(lair->record->number, 2);
    EXPECT_EQ(mailbox->record->number, 3);
    // The road of three pieces in a column joins up: south only, north and south, north only.
    EXPECT_TRUE(ShowsLandImage(field.Objects().FindObjectByRecordNo(9), "field/roads.png"));
    EXPECT_TRUE(ShowsLandImage(field.Objects().FindObjectByRecordNo(10), "field/roadns.png"));
    EXPECT_TRUE(ShowsLandImage(field.Objects().FindObjectByRecordNo(11), "field/roadn.png"));
    EXPECT_FALSE(ShowsLandImage(field.Objects().FindObjectByRecordNo(11), "field/roadns.png"));

    // The own HUD groups are up and read the own town.
    EXPECT_TRUE(field.Hud().IsSubPanelShown(EUGMain));
    EXPECT_TRUE(field.Hud().IsSubPanelShown(EUGTaskbar));
    EXPECT_FALSE(field.Hud().IsSubPanelShown(EUGFriendBottom));
    EXPECT_TRUE(field.Hud().IsSubPanelShown(EUGQuestPanel)) << "the quest button";
    EXPECT_EQ(field.Hud().GetSubPanel(4), nullptr);
    ASSERT_NE(game.FindWidget("money"), nullptr);
    EXPECT_EQ(game.FindWidget("money")->GetText(), "5,000");
    EXPECT_EQ(game.FindWidget("Level")->GetText(), "5");

    const IntPoint centre = GetFieldCamera().GetPosition();
    EXPECT_EQ(centre.x, SceneMainField::kHomeCameraX);
    EXPECT_EQ(centre.y, SceneMainField::kHomeCameraY);
    ASSERT_TRUE(game.StepFrames(30));
    // Every mark over the town reads on its own: the mailbox's new message, the researching
    // dragon's finished research beside the lab, the mine's harvest and the collection's book.
    std::vector<std::string> marks;
    for (const ShownBalloon& balloon : ShownBalloons()) marks.push_back(balloon.name);
    for (const char* mark : {"MailBalloon_New", "ResearchFinish", "Harvest", "CollectionBalloon"})
        EXPECT_NE(std::find(marks.begin(), marks.end(), mark), marks.end()) << mark;
    EXPECT_EQ(OverlappingBalloons(), std::vector<std::string>{});
    EXPECT_EQ(BalloonsUnderTheHud(), std::vector<std::string>{});
    // The new-mail balloon points at its mailbox: what shows just under its tail is the mailbox or
    // what stands behind it, not a tree standing in front of it.
    for (const ShownBalloon& balloon : ShownBalloons()) {
        if (balloon.name != "MailBalloon_New") continue;
        const IntPoint under = GetFieldCamera().ScreenToWorld(
            {balloon.box.x + balloon.box.width / 2, balloon.box.y + balloon.box.height + 8});
        const RanchOnTileObjectInstance* shown =
            field.Objects().GetObjectById(field.Objects().PickObjectAt({under.x, under.y}));
        if (shown == nullptr || shown == mailbox) continue;
        EXPECT_LE(shown->cell.x + shown->cell.y, mailbox->cell.x + mailbox->cell.y)
            << "record " << (shown->record ? shown->record->number : -1) << " stands in front of the mailbox";
    }
    const std::string shot = game.SaveShot();
    ASSERT_FALSE(shot.empty());
    EXPECT_TRUE(MatchesGoldenImage(DecodeImage(ReadWholeFile(shot), shot), "field/sample_town_home.png"));
}

// Whether the object's footprint takes the cell.
bool Covers(const RanchOnTileObjectInstance& object, GridCell cell) {
    const GridSize size = object.GetFootprint();
    return cell.x >= object.cell.x && cell.x < object.cell.x + size.width && cell.y >= object.cell.y &&
           cell.y < object.cell.y + size.height;
}

TEST(FieldSceneScenario, TheSampleTownsDragonsStandOnOpenLandNoBuildingTakes) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachField(game));
    SceneMainField& field = Field();
    const TownObject& town = OwnTown();
    int standing = 0;
    for (const auto& [number, record] : town.fieldObjects) {
        if (record->masterObjectId != kDragonClass) continue;
        const DragonData* dragon = town.GetDragonData(record->dragonNo);
        ASSERT_NE(dragon, nullptr) << "dragon row " << number;
        ASSERT_TRUE(field.DragonSprites().Has(dragon->number)) << "dragon " << dragon->number;
        const auto* sprite = dynamic_cast<const DragonSprite*>(
            field.Objects().GetObjectById(field.DragonSprites().IdOf(dragon->number)));
        ASSERT_NE(sprite, nullptr);
        // Away at research or at the tournament: its spot is kept, the sprite is off the field.
        const bool atTournament = town.tournament && town.tournament->enteredDragonNo == dragon->number;
        if (dragon->researchId != -1 || atTournament) continue;
        const GridCell cell{record->posX, record->posY};
        EXPECT_EQ(sprite->cell, cell) << "dragon " << dragon->number;
        EXPECT_TRUE(town.IsInUnlockedTileGroup(cell.x, cell.y)) << "dragon " << dragon->number;
        ASSERT_NE(sprite->GetSprite(), nullptr);
        EXPECT_GT(sprite->GetSprite()->GetCurrentMotion().frameCount, 0) << "dragon " << dragon->number;
        for (const auto& [id, object] : field.Objects().Objects()) {
            const bool building = object->record != nullptr && object->record->masterObjectId != kDragonClass;
            EXPECT_FALSE(building && field.Objects().IsObjectInGrid(id) && Covers(*object, cell))
                << "dragon " << dragon->number << " stands in object " << object->record->number;
        }
        ++standing;
    }
    EXPECT_GE(standing, 2) << "a player's first town shows dragons at home";
}

std::vector<std::string> QueuedEventTexts(SceneMainField& field) {
    std::vector<std::string> texts;
    for (const FieldEvent& event : field.EventQueue().Events()) texts.push_back(event.Text());
    return texts;
}

TEST(FieldSceneScenario, TheHudPlaysWhatItCanOfTheEventQueueAndKeepsTheRestOutsideTownEdit) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachField(game));
    SceneMainField& field = Field();
    field.EventQueue().Clear();
    field.EventQueue().Add({"quest", {"4001"}});
    field.EventQueue().Add({"refreshmenu", {}});
    field.EventQueue().Add({"popupmsg", {"hello"}});

    SetFieldSelection(field, {.mode = kFieldEditTown});
    field.EventRunner().Run();
    EXPECT_EQ(QueuedEventTexts(field),
              (std::vector<std::string>{"quest;4001", "refreshmenu", "popupmsg;hello"}));
    SetFieldSelection(field, {.mode = kFieldNormal});
    field.EventRunner().Run();
    EXPECT_EQ(QueuedEventTexts(field), (std::vector<std::string>{"refreshmenu", "popupmsg;hello"}));

    // Tooltips: one at a time; 0 hides the one on show.
    field.Hud().SwitchToolTip(FieldHud::kGoldToolTip);
    EXPECT_TRUE(field.Hud().FindHudWidget("GoldToolTip_MainField")->IsRender());
    field.Hud().SwitchToolTip(FieldHud::kFoodToolTip);
    EXPECT_FALSE(field.Hud().FindHudWidget("GoldToolTip_MainField")->IsRender());
    EXPECT_TRUE(field.Hud().FindHudWidget("FoodToolTip_MainField")->IsRender());
    field.Hud().SwitchToolTip(FieldHud::kNoToolTip);
    EXPECT_FALSE(field.Hud().FindHudWidget("FoodToolTip_MainField")->IsRender());

    // The selection tint moves with the selection.
    RanchOnTileObjectInstance* mailbox = field.Objects().GetObjectById(field.Landmarks().mailboxId);
    RanchOnTileObjectInstance* lair = field.Objects().GetObjectById(field.Landmarks().lairBuildingId);
    ASSERT_TRUE(mailbox && lair && mailbox->mainImage && lair->mainImage);
    field.SelectObject(mailbox->id);
    EXPECT_EQ(mailbox->mainImage->GetColor(), (UIColor{0x9B, 0x9B, 0x9B, 0x9B}));
    field.SelectObject(lair->id);
    EXPECT_EQ(mailbox->mainImage->GetColor(), (UIColor{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(lair->mainImage->GetColor(), (UIColor{0x9B, 0x9B, 0x9B, 0x9B}));
}

TEST(FieldSceneScenario, EnteringAgainKeepsOneResearchPlaceholderPerBuilding) {
    ScenarioDriver game;
    ASSERT_TRUE(game.Started());
    // The arrival's level-up and message would open over the field entered again.
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    // 疾风 is away at a research: the login made the record that keeps her spot, and entering
    // stood one placeholder object for it. Every dragon row of the town has its sprite.
    const size_t dragonRows = static_cast<size_t>(CountRecordsOfClass(OwnTown(), kDragonClass));
    ASSERT_GT(dragonRows, 0u);
    EXPECT_EQ(CountRecordsOfClass(OwnTown(), kResearchPlaceholderClass), 1);
    EXPECT_EQ(Field().DragonSprites().All().size(), dragonRows);
    for (int visit = 0; visit < 2; ++visit) {
        ASSERT_TRUE(ReenterField(game));
        EXPECT_EQ(CountRecordsOfClass(OwnTown(), kResearchPlaceholderClass), 1)
            << "entering again, visit " << visit;
        EXPECT_EQ(Field().DragonSprites().All().size(), dragonRows);
    }
}

TEST(FieldSceneScenario, LeavingSendsTheOpenHarvestAndReenteringKeepsTheCameraUnlessAVisitResetIt) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    SceneMainField& field = Field();
    ASSERT_TRUE(GetFieldCamera().SetPosition({1500, 800}, true));
    GetFieldCamera().SetZoom(1.2f);
    field.Batches().AddHarvest(&HarvestBatch::fieldHarvests, 4);
    ASSERT_NE(field.Batches().Harvests().opened, -1);

    ASSERT_TRUE(ReenterField(game));
    ASSERT_TRUE(game.WaitUntil([&] { return HarvestBatchesSent(*game.Server()) == 1; }));
    EXPECT_EQ(field.Batches().Harvests().opened, -1);
    IntPoint centre = GetFieldCamera().GetPosition();
    EXPECT_EQ(centre.x, 1500);
    EXPECT_EQ(centre.y, 800);
    EXPECT_FLOAT_EQ(GetFieldCamera().GetZoom(), 1.2f);

    // A visit to a friend's town (and the way home) sets the camera back to the home view.
    field.ResetCameraOnEntry();
    ASSERT_TRUE(ReenterField(game));
    centre = GetFieldCamera().GetPosition();
    EXPECT_EQ(centre.x, SceneMainField::kHomeCameraX);
    EXPECT_EQ(centre.y, SceneMainField::kHomeCameraY);
    EXPECT_FALSE(field.IsCameraResetPending());
}

TEST(FieldSceneScenario, ATapOnTheReadyGoldMineCollectsItAndTheServerReceivesTheHarvestBatch) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    // The sample town's gold mine (record 4) is ready and shows its harvest balloon.
    FieldObjectData* mine = OwnTown().GetFieldObjectData(4);
    const RanchOnTileObjectInstance* object = Field().Objects().FindObjectByRecordNo(4);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(mine->IsHarvestReady());
    UIPoint at;
    ASSERT_TRUE(TapPointOn(game, *object, at));
    ASSERT_FALSE(game.SaveShot("FieldSceneScenario.TapOnReadyGoldMine.before").empty());

    ASSERT_EQ(game.FindWidget("money")->GetText(), "5,000");
    // The server counts the mine's gold, with the login's 20 % gold buff and the one more a harvest
    // buff gives: 200 + 40 + 1.

    ASSERT_TRUE(game.TapAt(at.x, at.y));
    EXPECT_FALSE(mine->IsHarvestReady());
    // The drop is made on the next drawn frame; the HUD keeps the town's gold until the server's
    // status array brings the new one.
    ASSERT_TRUE(game.WaitUntil([] { return GoldDrop() != nullptr; }, 2));
    EXPECT_EQ(game.FindWidget("money")->GetText(), "5,000");
    const std::string dropName = GoldDrop()->Name();
    const auto* coin = dynamic_cast<const UIPanelImage*>(GoldDrop()->ItemWidget()->GetChild("img_item"));
    ASSERT_NE(coin, nullptr);
    EXPECT_NE(coin->GetTexture(), nullptr) << "the drop shows its coin";
    EXPECT_EQ(GoldDropState(), TownRewardObject::kDrop);
    ASSERT_TRUE(game.WaitUntil([] { return GoldDropState() >= TownRewardObject::kFly; }, 120));
    ASSERT_FALSE(game.SaveShot("FieldSceneScenario.TapOnReadyGoldMine.flying").empty());

    // It ends on the HUD's gold panel, never drawn over the figures it leaves behind (nor is the
    // town XP's star over its own).
    std::vector<std::string> covered;
    ASSERT_TRUE(game.WaitUntil(
        [&] {
            for (const std::string& fault : IconsOverTheirCounts()) covered.push_back(fault);
            return GoldDropState() >= TownRewardObject::kArrive;
        },
        120));
    EXPECT_TRUE(covered.empty()) << covered.front();
    ASSERT_FALSE(game.SaveShot("FieldSceneScenario.TapOnReadyGoldMine.after").empty());
    ASSERT_NE(GoldDrop(), nullptr);
    const UIElement* goldPanel = game.FindWidget("MoneyPanel_MainField");
    ASSERT_NE(goldPanel, nullptr);
    const UIPoint panelAt = goldPanel->GetAbsolutePosition();
    EXPECT_EQ(static_cast<int32_t>(GoldDrop()->X()), panelAt.x - 30);
    EXPECT_EQ(static_cast<int32_t>(GoldDrop()->Y()), panelAt.y + 19);
    ASSERT_NE(GoldDrop()->CountWidget(), nullptr);
    EXPECT_EQ(GoldDrop()->CountWidget()->GetChild("txt_count")->GetText(), "+241 !");
    // The coin ends on the gold icon of the resource bar, not on a number.
    const UIElement* goldIcon = game.FindWidget("icon_money");
    ASSERT_NE(goldIcon, nullptr);
    EXPECT_TRUE(Contains(*goldIcon, GoldDrop()->X(), GoldDrop()->Y()));
    for (const char* number : {"energy_count", "money", "cash_count", "food_count"}) {
        const UIElement* widget = game.FindWidget(number);
        ASSERT_NE(widget, nullptr) << number;
        EXPECT_FALSE(Contains(*widget, GoldDrop()->X(), GoldDrop()->Y())) << number;
    }
    // The count stays where the coin landed, drawn over the town but under every HUD group; the
    // flying coin is drawn over the bars it flies to.
    const std::vector<std::string> order = FieldDrawOrder();
    const auto place = [&](const std::string& name) {
        return std::find(order.begin(), order.end(), name) - order.begin();
    };
    const std::string countName = GoldDrop()->Name() + "_count";
    const UIElement* countLayer = GetSceneMainField()->GetChild(TownRewardManager::kCountLayerName);
    ASSERT_NE(countLayer, nullptr);
    EXPECT_EQ(countLayer->GetChild(countName), GoldDrop()->CountWidget());
    EXPECT_EQ(place(TownRewardManager::kCountLayerName), 0) << "the first widget the field draws";
    EXPECT_GT(place(TownRewardManager::kLayerName), place("EUGMain"));
    EXPECT_GT(place(TownRewardManager::kLayerName), place("EUGTaskbar"));
    ASSERT_FALSE(game.SaveShot("FieldSceneScenario.TapOnReadyGoldMine.arrived").empty());
    // Having lingered it goes; the harvest batch has reached the server and its reply's gold shows.
    ASSERT_TRUE(game.WaitUntil([&] { return TownRewardManager::Get().Objects().count(dropName) == 0; }, 400));
    ASSERT_TRUE(game.WaitUntil([&] { return HarvestBatchesSent(*game.Server()) == 1; }, 200));
    ASSERT_TRUE(game.WaitUntil([&] { return game.FindWidget("money")->GetText() == "5,241"; }, 200));
    // What the server kept: the gold, and the mine's new production start the town also holds.
    const std::unique_ptr<PropertyTree> stored = StoredOwnTown(game);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetInt("T", 2), 5241);
    ASSERT_NE(FieldObject(*stored, 4), nullptr);
    EXPECT_EQ(FieldObject(*stored, 4)->GetInt64("LAST_HARVEST") * 1000, mine->lastHarvestMs);
}

}  // namespace
