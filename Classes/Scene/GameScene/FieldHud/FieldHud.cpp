// The town field's HUD: the sub-panel groups built from the "MainField" template group and its
// neighbours into its slots, and what showing them does to the field.
#include "Scene/GameScene/FieldHud/FieldHud.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "App/Clock.h"
#include "App/DeveloperSwitch.h"
#include "App/LocalizedTextTable.h"
#include "App/ScreenMetrics.h"
#include "App/StringUtil.h"
#include "App/UserSettingsStore.h"
#include "Data/DataManager.h"
#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/Common/QuestRewardBoxes.h"
#include "Scene/GameScene/FieldCore/FieldBatchBook.h"
#include "Scene/GameScene/FieldCore/FieldHudWidgets.h"
#include "Scene/GameScene/FieldCore/FieldMarks.h"
#include "Scene/GameScene/FieldCore/FieldSceneCalls.h"
#include "Scene/GameScene/FieldCore/FieldSceneName.h"
#include "Scene/GameScene/FieldHud/FieldHudHost.h"
#include "Scene/GameScene/FieldPanels/EnemyListPanel.h"
#include "Scene/GameScene/FieldPanels/FieldFriendList.h"
#include "Scene/GameScene/FieldPanels/FieldQuestInfo.h"
#include "Scene/GameScene/FieldPanels/FieldQuestStrip.h"
#include "Scene/GameScene/FieldPanels/FieldVisitorList.h"
#include "Scene/GameScene/FieldPanels/FriendListUnits.h"
#include "Scene/GameScene/FieldPanels/MedalPanel.h"
#include "Scene/GameScene/FieldPanels/ResearchListPanel.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/AnimationLibrary.h"
#include "UI/Drawable.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/TutorialManager.h"
#include "UI/UIElement.h"
#include "UI/UIPanel.h"
#include "UI/UIPanelImage.h"
#include "UI/UIScrollablePanel.h"
#include "Utility/FeatureManager/FeatureManager.h"

namespace {

// The group of each sub-panel slot; null for the slots that hold no panel.
constexpr const char* kSubPanelNames[kFieldSubPanelCount] = {
    "EUGMain",         "EUGTaskbar",    "EUGQuestPanel",       "EUGDragonSelect",  nullptr,
    "EUGFriendList",   "EUGQuestInfo",  "EUGLeftSideMenu",     "EUGRightSideMenu", "EUGEditTop",
    "EUGEditBottom",   "EUGFriend",     "EUGFriendLeft",       "EUGFriendBottom",  "EUGEnemyList",
    "EUGResearchList", "EUGScreenShot", "EUGScreenShotBottom",
};

constexpr const char* kMainGroup = "MainField";
// Elements here can carry the same names as those of "MainField": LevelPanel_MainField is asked
// for under either group, so code that looks the panel up by name works with both layouts.
constexpr const char* kUtility2 = "UtilityUI2";
constexpr const char* kFriendFieldGroup = "FriendField";

// Elements of "MainField" that live elsewhere than the main group (task bar, dragon bar, quest
// column, scene) or only behind the developer switch.
constexpr const char* kTakenFromMain[] = {
    "LevelPanel_MainField",
    "ResourcePanel_MainField",
    "MoneyPanel_MainField",
    "EnergyPanel_MainField",
    "FoodPanel_MainField",
    "CashPanel_MainField",
    "ResearchPanel_MainField",
    "MissionPanel_MainField",
    "FeedButton_MainField",
    "TownRewardLayer_MainField",
    "TownRewardLayer",
    "DemoButton_MainField",
    "ConsoleCommandButton_MainField",
    "QuestClearButton_MainField",
    "MonsterDemoButton_MainField",
    "QuestUnitPanel_MainField",
    "QuestScrollPanel_MainField",
    "LevelToolTip_MainField",
};
// BuildOwnTownGroups removes these after the wide level tooltip. All but EditModePanel_MainField
// are added again one by one, to the task bar, the right side menu or the HUD parent; left in the
// main group as well, they would exist twice under one name.
constexpr const char* kTakenFromMainAfterLevelTip[] = {
    "GoldToolTip_MainField",        "EnergyToolTip_MainField",  "EnergyFullToolTip_MainField",
    "EnergyEmptyToolTip_MainField", "FoodToolTip_MainField",    "pnl_collection_popup",
    "MatingFullPanel_MainField",    "RightSidePanel_MainField", "EditModePanel_MainField",
};
// Buttons of "MainField" that only a developer build answers.
constexpr std::array<std::string_view, 4> kDeveloperButtons{
    "ConsoleCommandButton_MainField", "DemoButton_MainField", "MonsterDemoButton_MainField",
    "QuestClearButton_MainField"};
// BuildTaskbar hides these as soon as they are added, so a tooltip added to the bar belongs in
// this list too, or it is on show from the start.
constexpr const char* kTaskbarToolTips[] = {
    "LevelToolTip_MainField",      "GoldToolTip_MainField",        "EnergyToolTip_MainField",
    "EnergyFullToolTip_MainField", "EnergyEmptyToolTip_MainField", "FoodToolTip_MainField",
};
// The 0 and 1 at the end of the names are the parts grade less one; ShowPartsGradeOfLevelPanel
// hides the whole list and then builds the names of one pair from the town's grade.
constexpr const char* kPartsGradeWidgets[] = {
    "gauge_dragon_parts_grade_0", "img_dragon_parts_grade_0",     "gauge_dragon_parts_grade_1",
    "img_dragon_parts_grade_1",   "txt_gauge_dragon_parts_grade",
};
// Children of the friend list background shown only in the older layout.
constexpr const char* kOldFriendListChildren[] = {"town_name", "NewImage_FriendList_0_1", "profile_image",
                                                  "NewImage_FriendList_0"};

constexpr int32_t kFriendPictureSize = 86;
constexpr int32_t kShareMargin = 5;
// Measured between the right edges of the two share buttons, not between their facing sides, so it
// has to exceed the width of the right one or they overlap.
constexpr int32_t kShareGap = 150;
constexpr int32_t kLevelTipDrop = 15;
constexpr int32_t kRemoveFriendShift = 160;
constexpr int32_t kTutorialCameraSteps = 7;
// Added to the steady clock when the notice slides in; ReopenCollectionPopup compares against that
// sum.
constexpr int64_t kCollectionPopupShownMs = 3000;

// What the builders fill: the HUD's slots, and the scene's panel and side panels.
struct HudBuild {
    FieldHud& hud;
    FieldHudHost& host;
};

bool PartsGradeEnabled() { return GameStateManager::Get().constants.dragonPartsGradeEnabled; }

// Adds the template element to the parent; the added widget, or null when the template lacks it.
UIElement* AddElement(UIPanel& parent, std::string_view group, std::string_view element) {
    // The parent takes ownership, so the raw pointer is read before the move and is good only as
    // long as the parent keeps the child. A name the template lacks adds nothing, which is why
    // callers pass the result through a null check or ShowIfPresent.
    std::unique_ptr<UIElement> made = SceneManager::Get().CreateUIElement(group, element);
    if (!made) return nullptr;
    UIElement* added = made.get();
    parent.AddChild(std::move(made));
    return added;
}

void AddElements(UIPanel& parent, std::string_view group, std::initializer_list<const char*> elements) {
    for (const char* element : elements) AddElement(parent, group, element);
}

// A plain group under its EUG name, filed in its slot and added to the scene.
UIPanel& NewSubPanel(const HudBuild& build, int32_t index) {
    // The index must be one with a name in kSubPanelNames. The scene's panel owns the group while
    // the slot keeps a bare pointer to it. The group's name matters as well, since
    // ShowQuestInfoOverField and HideQuestInfo reorder the groups by it. Nothing here looks for an
    // earlier group in the slot; callers that may meet one check first.
    auto panel = std::make_unique<UIPanel>(kSubPanelNames[index]);
    UIPanel& made = *panel;
    build.hud.SetSubPanel(index, &made);
    build.host.HudParent().AddChild(std::move(panel));
    return made;
}

// A list's scroll panel from its template, kept in its group (the hide takes it out again).
template <class Panel>
void AddListPanel(UIPanel& group, std::string_view templateGroup, std::string_view element, Panel*& kept) {
    // The pointer handed in is written only on success. When the element is missing or of another
    // type, it is dropped here and the caller's null goes on to Keep.
    std::unique_ptr<UIElement> made = SceneManager::Get().CreateUIElement(templateGroup, element);
    auto* panel = dynamic_cast<Panel*>(made.get());
    if (panel == nullptr) return;
    kept = panel;
    group.AddChild(std::move(made));
}

// Hides every grade widget first, then shows the gauge and picture of one grade plus the shared
// text. With partsGrade 2 the suffix is "1", so gauge_dragon_parts_grade_1 and
// img_dragon_parts_grade_1 appear. Without an own town the suffix is "-1", which matches no name
// in the list, and only the text shows. A level panel without the first gauge is left untouched.
void ShowPartsGradeOfLevelPanel(UIElement* level) {
    if (field_hud::Below(level, "gauge_dragon_parts_grade_0") == nullptr) return;
    for (const char* name : kPartsGradeWidgets) ShowIfPresent(field_hud::Below(level, name), false);
    if (!PartsGradeEnabled()) return;
    const TownObject* own = GameStateManager::Get().GetMyTown();
    const std::string grade = std::to_string(own ? own->partsGrade - 1 : -1);
    ShowIfPresent(field_hud::Below(level, "gauge_dragon_parts_grade_" + grade), true);
    ShowIfPresent(field_hud::Below(level, "img_dragon_parts_grade_" + grade), true);
    ShowIfPresent(field_hud::Below(level, "txt_gauge_dragon_parts_grade"), true);
}

// Adds exactly one of the two level tooltips. Its place in BuildTaskbar, between the resource
// panels and the other tooltips, comes before the loop that hides the tooltips by their plain
// names, so the wide one must be renamed by then.
void AddLevelToolTip(UIPanel& bar) {
    UIElement* tip = nullptr;
    if (!PartsGradeEnabled()) {
        tip = AddElement(bar, kMainGroup, "LevelToolTip_MainField");
    } else if (std::unique_ptr<UIElement> wide =
                   SceneManager::Get().CreateUIElement(kMainGroup, "LevelToolTip_MainField_Ex")) {
        // Every later lookup of the level tooltip finds the wide one under the plain name.
        wide->SetTag("LevelToolTip_MainField");
        wide->SetName("LevelToolTip_MainField");
        tip = wide.get();
        bar.AddChild(std::move(wide));
    }
    // The drop goes with the later layout and not with the parts grades, so it applies to the
    // plain and the wide tooltip alike.
    if (tip != nullptr && FeatureManager::IsEnable(FeatureManager::kVisitorListAndFriendTabs)) {
        const UIPoint at = tip->GetAbsolutePosition();
        tip->SetPosition(at.x, at.y + kLevelTipDrop);
    }
}

// Built in both an own and a friend's town, and before the other groups: in the later layout
// BuildFriendListGroup fetches this bar from its slot to put the avatar panel on it.
void BuildTaskbar(const HudBuild& build) {
    UIPanel& bar = NewSubPanel(build, EUGTaskbar);
    const bool laterLayout = FeatureManager::IsEnable(FeatureManager::kVisitorListAndFriendTabs);
    UIElement* level = AddElement(bar, laterLayout ? kUtility2 : kMainGroup, "LevelPanel_MainField");
    if (laterLayout) ShowPartsGradeOfLevelPanel(level);
    AddElements(bar, kMainGroup,
                {"ResourcePanel_MainField", "MoneyPanel_MainField", "EnergyPanel_MainField",
                 "FoodPanel_MainField", "CashPanel_MainField"});
    AddLevelToolTip(bar);
    AddElements(bar, kMainGroup,
                {"GoldToolTip_MainField", "EnergyToolTip_MainField", "EnergyFullToolTip_MainField",
                 "EnergyEmptyToolTip_MainField", "FoodToolTip_MainField"});
    for (const char* name : kTaskbarToolTips) ShowIfPresent(bar.GetChild(name), false);
    // The bar names the player's own town even during a visit; the friend's name goes to
    // TownName_FriendField.
    const TownObject* own = GameStateManager::Get().GetMyTown();
    if (UIElement* name = field_hud::Below(level, "town_name"); name && own) name->SetText(own->nickname);
    // Added hidden, and after the level and resource panels; a visit adds a second panel of this
    // name to the friend group, where ShowFriendMatingNotice sets its visibility.
    if (FeatureManager::IsEnable(FeatureManager::kDailyMatingCount))
        ShowIfPresent(AddElement(bar, kUtility2, "MatingFullPanel_MainField"), false);
}

// Fills the main group with the whole template and then takes out what belongs to other groups, so
// an element newly added to "MainField" lands in the main group unless one of the two lists names
// it. The removed parts are made afresh from the template for their own groups rather than moved.
void BuildOwnTownGroups(const HudBuild& build) {
    SceneManager& scenes = SceneManager::Get();
    UIPanel& main = NewSubPanel(build, EUGMain);
    scenes.BuildUITemplate(kMainGroup, &main);
    for (const char* name : kTakenFromMain) main.RemoveChild(name);
    if (PartsGradeEnabled()) main.RemoveChild("LevelToolTip_MainField_Ex");
    for (const char* name : kTakenFromMainAfterLevelTip) main.RemoveChild(name);
    // The developer buttons come back, hidden until ShowDeveloperButtons, only with the switch on.
    if (DeveloperSwitch::IsOn()) {
        // Only names found in both lists come back. A developer button missing from kTakenFromMain
        // would never be removed above and would stay in the main group even with the switch off.
        for (const char* name : kTakenFromMain)
            if (FieldHud::IsDeveloperButton(name)) AddElement(main, kMainGroup, name);
    }

    // It hangs on the HUD parent and not on a group, because ResetCollectionPopup and
    // AnimateCollectionPopup look for it there. It has to exist before BuildSharedGroups runs the
    // reset that moves it out of view.
    AddElement(build.host.HudParent(), kMainGroup, "pnl_collection_popup");
    build.host.Medal().Create();
    AddElement(build.host.HudParent(), kMainGroup, "TownRewardLayer");
    // The list panel remembers its strip, so one that already has a strip gets no second group.
    // The enemy list and the quest strip below follow the same rule.
    if (build.host.ResearchList().Strip() == nullptr) {
        UIPanel& group = NewSubPanel(build, EUGResearchList);
        AddElement(group, "ResearchList", "Background_ResearchList");
        UIScrollablePanel* strip = nullptr;
        AddListPanel(group, "ResearchList", "ScrollPanel_ResearchList", strip);
        build.host.ResearchList().Keep(strip);
    }
    if (build.host.EnemyList().Strip() == nullptr) {
        UIPanel& group = NewSubPanel(build, EUGEnemyList);
        AddElement(group, "EnemyList", "Background_EnemyList");
        UIScrollablePanel* strip = nullptr;
        AddListPanel(group, "EnemyList", "ScrollPanel_EnemyList", strip);
        build.host.EnemyList().Keep(strip);
    }
    UIPanel& questInfo = NewSubPanel(build, EUGQuestInfo);
    scenes.BuildUITemplate("QuestList", &questInfo);
    FieldQuestInfo::DropQuestListPageWidgets(questInfo);
    DropQuestRewardLeftovers(questInfo);
    // Only UIPanel is asked of this strip, where the two lists above insist on a
    // UIScrollablePanel, as the quest strip is kept as a plain panel and walked through its
    // children.
    if (build.host.QuestStrip().Panel() == nullptr) {
        UIPanel& column = NewSubPanel(build, EUGLeftSideMenu);
        UIPanel* strip = nullptr;
        AddListPanel(column, kMainGroup, "QuestScrollPanel_MainField", strip);
        build.host.QuestStrip().Keep(strip);
    }
    // The quest button carries no quest of its own (-1): it opens the quest list.
    if (UIElement* quests = AddElement(NewSubPanel(build, EUGQuestPanel), kMainGroup, "QuestPanel_MainField"))
        quests->SetIntTag(-1);
    UIPanel& right = NewSubPanel(build, EUGRightSideMenu);
    UIElement* side = AddElement(right, kMainGroup, "RightSidePanel_MainField");
    // The ad panel needs a build this platform does not make (feature 7 stays off).
    ShowIfPresent(field_hud::Below(side, "CaulyPanel_MainField"), false);
    ShowIfPresent(field_hud::Below(side, "EventPanel_MainField"), true);
    // These three were taken out of the main group by kTakenFromMain and get a group of their own,
    // so they can be shown and hidden apart from the menu.
    UIPanel& dragonBar = NewSubPanel(build, EUGDragonSelect);
    AddElements(dragonBar, kMainGroup,
                {"ResearchPanel_MainField", "MissionPanel_MainField", "FeedButton_MainField"});
}

// Picks the picture by town: one fixed nickname has a picture of its own, a town listed in
// npcTowns takes large_image from the friendNpcs row under its nickname, and other towns wait. The
// size is set only where a picture was set, so the early returns leave the template's picture and
// size alone.
void SetFriendPicture(UIElement* picture, const TownObject& town) {
    auto* image = dynamic_cast<UIPanelImage*>(picture);
    if (image == nullptr) return;
    const GameStateManager& state = GameStateManager::Get();
    const DataManager* store = GetDataManager();
    if (town.nickname == "VORO") {
        image->SetImageName("2_friend\\voro_sample.png");
    } else if (state.npcTowns.contains(town.accountNo) && store != nullptr) {
        const auto row = store->friendNpcs.find(town.nickname);
        if (row == store->friendNpcs.end()) return;
        const std::string& large = row->second.large_image;
        // The sprite texture is loaded only when the manager does not hold it yet, and before the
        // image is switched to that name.
        if (TextureManager::GetTexture(large) == nullptr) TextureManager::GetSpriteTexture(large, 1);
        image->SetImageName(large);
    } else {
        return;  // the profile image arrives later, through the image-loaded hook
    }
    image->SetSize(kFriendPictureSize, kFriendPictureSize);
}

// Tells the visitor that the town has no mating left, which a count of 0 or less means. With the
// daily count feature the full panel says so and the text notice stays hidden; without it the
// notice itself carries the text.
void ShowFriendMatingNotice(UIPanel& top, const TownObject& town) {
    const bool noneLeft = town.remainMatingCount < 1;
    UIElement* notice = top.GetChild("NoticePanel_FriendField");
    // The button sits in the friend bottom group, so the search starts from the parent the groups
    // share. That group must be built before this runs, or neither of its two images is switched.
    UIElement* dragonList = field_hud::Below(top.GetParent(), "DragonListButton_FriendField");
    if (FeatureManager::IsEnable(FeatureManager::kDailyMatingCount)) {
        ShowIfPresent(AddElement(top, kUtility2, "MatingFullPanel_MainField"), noneLeft);
        ShowIfPresent(notice, false);
    } else if (noneLeft) {
        ShowIfPresent(notice, true);
        if (UIElement* text = field_hud::Below(notice, "text")) text->SetText(GetText("SceneMainField.0000"));
    } else {
        ShowIfPresent(notice, false);
    }
    // Hides the image that does not apply and leaves the other as the template has it: a remaining
    // count of 0 hides img_normal, a count of 3 hides img_full.
    ShowIfPresent(field_hud::Below(dragonList, noneLeft ? "img_normal" : "img_full"), false);
}

// Builds all three groups before filling in any values, as the mating notice reaches from the top
// group into the bottom one. Without a current town the widgets stay as the template made them.
void BuildFriendTownGroups(const HudBuild& build) {
    UIPanel& top = NewSubPanel(build, EUGFriend);
    AddElements(top, kFriendFieldGroup,
                {"TownName_FriendField", "NoticePanel_FriendField", "AddFriendButton_FriendField"});
    UIPanel& left = NewSubPanel(build, EUGFriendLeft);
    AddElements(left, kFriendFieldGroup,
                {"HelpPanel1_FriendField", "HelpPanel2_FriendField", "HelpPanel3_FriendField"});
    UIPanel& bottom = NewSubPanel(build, EUGFriendBottom);
    AddElements(bottom, kFriendFieldGroup,
                {"BackButton_FriendField", "FriendButton_FriendField", "DragonListButton_FriendField",
                 "RubyGiftButton_FriendField"});
    if (const TownObject* town = GameStateManager::Get().GetCurrentTown()) {
        // A town that is already a friend offers no button to add it.
        ShowIfPresent(top.GetChild("AddFriendButton_FriendField"), !town->isFriend);
        UIElement* name = top.GetChild("TownName_FriendField");
        if (UIElement* level = field_hud::Below(name, "level")) level->SetNumber(town->level);
        if (UIElement* nickname = field_hud::Below(name, "town_name")) nickname->SetText(town->nickname);
        SetFriendPicture(field_hud::Below(name, "profile_image"), *town);
        ShowFriendMatingNotice(top, *town);
    }
    AddElement(build.host.HudParent(), kMainGroup, "TownRewardLayer");
}

// Builds the widgets around the list for one of two layouts and only then has the list filled. The
// older layout shows the player's town on the background and keeps the avatar panel in this group;
// the later one hides those children, adds the tabs and puts the avatar panel on the task bar.
void BuildFriendListGroup(const HudBuild& build) {
    UIPanel& list = NewSubPanel(build, EUGFriendList);
    AddElements(list, kFriendListGroup,
                {"Background_FriendList", "AddFriendButton_FriendList", "RemoveFriendButton_FriendList",
                 "ConfirmFriendEditButton_FriendList"});
    UIElement* background = list.GetChild("Background_FriendList");
    ShowIfPresent(field_hud::Below(background, "loading_sprite"), false);
    ShowIfPresent(list.GetChild("ConfirmFriendEditButton_FriendList"), false);
    if (!FeatureManager::IsEnable(FeatureManager::kVisitorListAndFriendTabs)) {
        const TownObject* own = GameStateManager::Get().GetMyTown();
        if (UIElement* name = field_hud::Below(background, "town_name"); name && own)
            name->SetText(own->nickname);
        for (const char* child : kOldFriendListChildren)
            ShowIfPresent(field_hud::Below(background, child), true);
        AddElement(list, kFriendListGroup, "AvatarPanel_FriendList");
    } else {
        for (const char* child : kOldFriendListChildren)
            ShowIfPresent(field_hud::Below(background, child), false);
        AddElements(list, kUtility2,
                    {"FriendsListTab_Bottom", "VisitorsListTab_Bottom", "FriendsListTab_Top",
                     "VisitorsListTab_Top", "RemainArbeitPanel_FriendList", "ArbeitToolTipPanel"});
        ShowIfPresent(list.GetChild("ArbeitToolTipPanel"), false);
        if (UIElement* remove = list.GetChild("RemoveFriendButton_FriendList")) {
            // Moves the button left by the fixed shift and keeps its height: from x 500 it goes to
            // 340.
            const UIPoint at = remove->GetAbsolutePosition();
            remove->SetPosition(at.x - kRemoveFriendShift, at.y);
        }
        if (UIPanel* bar = build.hud.GetSubPanel(EUGTaskbar))
            AddElement(*bar, kUtility2, "AvatarPanel_FriendList");
    }
    // Comes after the background, buttons and tabs have been added, so the list is built into a
    // complete group.
    build.host.FriendList().BuildFriendList(true);
    if (build.host.VisitorList().Panel() == nullptr) build.host.VisitorList().RebuildVisitorList();
}

void BuildScreenshotGroups(const HudBuild& build) {
    UIPanel& picture = NewSubPanel(build, EUGScreenShot);
    if (const RC_TEXTURE* title = TextureManager::GetSpriteTexture("bg_title_02.png", 0)) {
        auto image = std::make_unique<UIPanelImage>("img_screenshot");
        image->SetTexture(title, false, false, true);
        // Multiplies before dividing because these are whole numbers: a width of 333 gives 26640 /
        // 100 = 266, while dividing first would give 3 * 80 = 240.
        image->SetSize(title->GetWidth() * 80 / 100, title->GetHeight() * 80 / 100);
        image->SetPosition(5, 5);
        picture.AddChild(std::move(image));
    }
    // Puts the two share buttons side by side in the lower right corner, measured from the screen
    // size at build time. On a 1280 by 720 screen with buttons of 140 by 60, ShareToWXF lies at x
    // 1280 - (140 + 5 + 150) = 985 and ShareToWXFC at 1135, both at y 655, which leaves 10 between
    // them.
    UIPanel& share = NewSubPanel(build, EUGScreenShotBottom);
    const int32_t width = Camera::ScreenWidth();
    const int32_t height = Camera::ScreenHeight();
    for (const auto& [element, gap] : {std::pair{"ShareToWXF", kShareGap}, std::pair{"ShareToWXFC", 0}}) {
        std::unique_ptr<UIElement> button = SceneManager::Get().CreateUIElement(kUtility2, element);
        // A missing button is skipped without moving the other, since each is placed from the
        // screen edge and not from its neighbour.
        if (!button) continue;
        const UISize size = button->GetSize();
        button->SetPosition(width - (size.width + kShareMargin + gap), height - (size.height + kShareMargin));
        share.AddChild(std::move(button));
    }
}

// Without the present inventory the gift box goes and its neighbours close up the gap.
void CloseUpMenuWithoutGiftBox(UIPanel& main) {
    UIElement* inventory = main.GetChild("InventoryPanel_MainField");
    UIElement* giftBox = main.GetChild("GiftboxPanel_MainField");
    UIElement* edit = main.GetChild("EditPanel_MainField");
    UIElement* option = main.GetChild("OptionPanel_MainField");
    UIElement* museum = main.GetChild("MuseumPanel_MainField");
    auto place = [](UIElement* widget) { return widget ? widget->GetAbsolutePosition() : UIPoint{}; };
    // All places are read before anything moves. Were they read along the way, the edit button
    // would take the inventory's new place, the gift box's, and land on top of it.
    const UIPoint giftAt = place(giftBox), editAt = place(edit), inventoryAt = place(inventory),
                  optionAt = place(option);
    ShowIfPresent(giftBox, false);
    // Each button moves one place along the chain: inventory to gift box, edit to inventory,
    // option to edit, museum to option. A move needs both widgets, because the place of a missing
    // one reads as the origin and would send its neighbour into the corner.
    if (inventory && giftBox) inventory->SetPosition(giftAt.x, giftAt.y);
    if (option && edit) option->SetPosition(editAt.x, editAt.y);
    if (edit && inventory) edit->SetPosition(inventoryAt.x, inventoryAt.y);
    if (museum && option) museum->SetPosition(optionAt.x, optionAt.y);
}

// Runs after the town's own groups, since it adjusts widgets they made: the collection notice on
// the HUD parent and the menu buttons in the main group. The edit and screenshot groups are built
// on a visit as well.
void BuildSharedGroups(const HudBuild& build) {
    AddElement(NewSubPanel(build, EUGEditTop), "EditScene", "TitlePanel_EditScene");
    AddElement(NewSubPanel(build, EUGEditBottom), "EditScene", "ClosePanel_EditScene");
    // A friend list that already has its panel is kept, along with the group built around it.
    if (build.host.FriendList().Panel() == nullptr) BuildFriendListGroup(build);
    BuildScreenshotGroups(build);
    build.hud.ResetCollectionPopup();
    for (const FieldMarks::Mark mark :
         {FieldMarks::kNewItem, FieldMarks::kNewGift, FieldMarks::kNewDragonBall})
        build.host.Marks().ReadStored(mark);
    // A visit builds no main group, so the menu changes below concern the own town only.
    UIPanel* main = build.hud.GetSubPanel(EUGMain);
    if (main == nullptr) return;
    if (!FeatureManager::IsEnable(FeatureManager::kPresentInventory)) CloseUpMenuWithoutGiftBox(*main);
    // The museum button is the last in the chain that closes up the menu, so hiding it afterwards
    // leaves no hole between the other buttons.
    if (!GameStateManager::Get().constants.museumEnabled)
        ShowIfPresent(main->GetChild("MuseumPanel_MainField"), false);
}

// The marks of every unit of the quest column, by the quests' states (all hidden while the quest
// information lies over them).
void ShowQuestColumnMarks(const UIPanel* column, bool questInfoShown) {
    // Walks down through the panels until it meets units named "Slot_Quest_" and a number, and
    // does not look inside those for further units. A child that is no panel becomes null in the
    // cast, and the call for it ends with an empty list.
    std::vector<UIElement*> units;
    if (column != nullptr) column->GetChildren(units);
    for (UIElement* unit : units) {
        const std::string& name = unit->GetName();
        if (!name.starts_with("Slot_Quest_")) {
            ShowQuestColumnMarks(dynamic_cast<const UIPanel*>(unit), questInfoShown);
            continue;
        }
        // The prefix is 11 characters long, so "Slot_Quest_1042" reads the "quest" setting of
        // index 1042; a rest that is no number reads index 0. With the quest information on show
        // the state is left empty, which matches neither letter below.
        const std::string state =
            questInfoShown ? ""
                           : GetUserSettingIndexed(
                                 "quest", ParseDecimalOr(std::string_view(name).substr(11), int64_t{0}));
        // State "n" shows the new mark and "c" the complete mark; with another state, none of the
        // three is shown.
        ShowIfPresent(unit->GetChild("new_icon"), state == "n");
        ShowIfPresent(unit->GetChild("progress_icon"), false);
        ShowIfPresent(unit->GetChild("complete_icon"), state == "c");
    }
}

}  // namespace

// The slots need the HUD parent at once, so the host must be able to answer HudParent() while the
// HUD is being made. The host's other calls wait until later.
FieldHud::FieldHud(FieldHudHost& host, FieldSceneCalls& scene)
    : FieldSubPanelSlots(host.HudParent()), host_(host), scene_(scene) {}

// The whole name has to match, upper and lower case included. BuildOwnTownGroups also uses this to
// pick which removed buttons come back.
bool FieldHud::IsDeveloperButton(std::string_view name) {
    return std::ranges::find(kDeveloperButtons, name) != kDeveloperButtons.end();
}

void FieldHud::ShowDeveloperButtons(bool show) {
    // Asking to show them with the switch off hides them instead, so callers need not check the
    // switch themselves.
    const bool on = show && DeveloperSwitch::IsOn();
    for (std::string_view button : kDeveloperButtons)
        if (UIElement* widget = FindHudWidget(button)) widget->SetRender(on);
}

// Which groups are built is decided once per loading, by the visiting flag at that moment.
void FieldHud::BuildUI() {
    // The order matters: the task bar comes first because the friend list may add to it, and the
    // shared groups come last because they adjust what the town's groups made.
    const HudBuild build{*this, host_};
    BuildTaskbar(build);
    if (host_.IsFriendFieldMode()) {
        BuildFriendTownGroups(build);
    } else {
        BuildOwnTownGroups(build);
    }
    BuildSharedGroups(build);
}

void FieldHud::ResetCollectionPopup() {
    if (host_.IsFriendFieldMode()) return;
    // Puts the notice's left edge on the right border of the screen and keeps its height, with no
    // animation.
    if (UIElement* popup = host_.HudParent().GetChild("pnl_collection_popup"))
        popup->SetPosition(Camera::ScreenWidth(), popup->GetPosition().y);
    // State 1 also keeps ReopenCollectionPopup idle, so a freshly built HUD does not play the
    // slide out for a notice that is not in view.
    collectionPopupState_ = 1;
}

// Acts on the quest information alone; the other slots need nothing here. The tutorial and its
// arrows are brought up to date before the field changes, both on showing and on hiding.
void FieldHud::OnSubPanelShown(int32_t index, bool show, bool animate) {
    if (index != EUGQuestInfo) return;
    TutorialManager::Get().ShowTutorial(kMainFieldSceneName);
    SyncTutorialArrows();
    if (show) {
        ShowQuestInfoOverField();
    } else {
        HideQuestInfo(animate);
    }
}

void FieldHud::ShowQuestInfoOverField() {
    host_.CloseObjectMenus();
    // The friend list gives way to the quest information, and the groups that belong to the field
    // come back: the bottom bar of a visit and the main menu of the own town. Both are asked for,
    // though one loading builds only one of them.
    if (IsSubPanelShown(EUGFriendList)) {
        ShowSubPanel(EUGFriendList, false, true);
        ShowSubPanel(EUGFriendBottom, true, true);
        ShowSubPanel(EUGMain, true, true);
    }
    // A second show while one lies there already keeps the one back screen.
    if (host_.HudParent().GetChild("Background_BackScreen") == nullptr)
        AddElement(host_.HudParent(), "BackScreen", "Background_BackScreen");
    // The order of the names is the order they end up in: back screen, quest information, then the
    // quest column as the last child. Moving the back screen later would put it over the panels it
    // is meant to lie behind.
    for (const char* name : {"Background_BackScreen", "EUGQuestInfo", "EUGLeftSideMenu"})
        host_.HudParent().MoveChildToEnd(name);
    ShowQuestColumnMarks(host_.QuestStrip().Panel(), true);
}

// Undoes what ShowQuestInfoOverField did to the field: the back screen goes, the friend list
// becomes the last child again and the quest marks return by their stored states. Friend list and
// menu groups are not switched back.
void FieldHud::HideQuestInfo(bool animate) {
    host_.HudParent().RemoveChild("Background_BackScreen");
    host_.HudParent().MoveChildToEnd("EUGFriendList");
    ShowQuestColumnMarks(host_.QuestStrip().Panel(), false);
    // A hide without animation stops here, so a camera move the tutorial has waiting is not taken
    // and stays for a later animated hide.
    if (!animate) return;
    TutorialManager& tutorial = TutorialManager::Get();
    if (!tutorial.HasScript(tutorial.GetTutorialId())) return;
    UIPoint target{};
    if (tutorial.TakeCameraMove(target)) {
        // The last argument is the inverse of the vertical UI scale, so a scale of 2 passes 0.5.
        GetFieldCamera().Pan({static_cast<float>(target.x), static_cast<float>(target.y)},
                             kTutorialCameraSteps, 1.0f / GetUIScaleY());
    }
}

// State 1 slides the collection notice out of view, 0 into view for three seconds (the step check
// pushes it out again); any other state is only stored.
void FieldHud::AnimateCollectionPopup(int32_t open, bool animate) {
    if (host_.IsFriendFieldMode()) return;
    UIElement* popup = host_.HudParent().GetChild("pnl_collection_popup");
    if (open == 1 && popup != nullptr) {
        PlayPanelAnimation(popup, "CollectionPopupPush", animate);
    } else if (open == 0) {
        // Set anew on each call with 0, even when the notice is already in view, so
        // RefreshCollectionPopup can lengthen its stay: called at 10000 ms the time runs to 13000,
        // called again at 11000 it runs to 14000.
        collectionPopupReopenMs_ = GetSteadyTimeMs() + kCollectionPopupShownMs;
        if (popup != nullptr) PlayPanelAnimation(popup, "CollectionPopupPop", animate);
    }
    // Stored even when the notice is missing, so the state follows what was asked for and not what
    // was drawn.
    collectionPopupState_ = open;
}

// Meant to be called again and again: it does nothing until the clock has passed the stored time,
// so a limit of 13000 acts from 13001 on. The push sets state 1, which keeps the next call from
// starting it again.
void FieldHud::ReopenCollectionPopup() {
    if (collectionPopupState_ == 0 && collectionPopupReopenMs_ < GetSteadyTimeMs())
        AnimateCollectionPopup(1, true);
}
