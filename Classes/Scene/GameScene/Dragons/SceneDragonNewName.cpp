/*
 * Runs a one-field text screen whose result depends on the mode set before it opens. OnInit builds
 * the layout and prefills the shared TextInputBridge field, OnUpdate polls that field until an
 * entered text is long enough, and Finish turns it into a placement order for the town field or a
 * server request. The mode and its ids stay set from one opening to the next until a setter or
 * Reset changes them, so a setter has to run before the scene opens.
 */
#include "Scene/GameScene/Dragons/SceneDragonNewName.h"

#include <memory>

#include "App/LocalizedTextTable.h"
#include "App/ScreenMetrics.h"
#include "App/Sound/SoundManager.h"
#include "App/TextInputBridge.h"
#include "Data/DataManager.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Dragons/DragonRename.h"
#include "Scene/GameScene/Field/FieldPlacementOrders.h"
#include "Scene/GameScene/Field/FieldReadouts.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/FieldCore/FieldSceneName.h"
#include "Scene/GameScene/Shop/SceneShopDragonSelect.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"
#include "UI/KeptScene.h"
#include "UI/SceneManager.h"

namespace {

constexpr const char* kTextSource = "SceneDragonNewName";
constexpr const char* kLoadingScene = "Loading";
// The first-dragon layout sits lower: the field moves down with it.
constexpr int kFirstDragonFieldOffset = 34;
// The title's text key of each mode, 0 to 4.
constexpr int kTitleKeys[] = {0, 2, 3, 4, 5};

TextInputBridge& Input() { return TextInputBridge::Get(); }

void CloseNamingKeyboard() { Input().CloseKeyboard(TextField::DragonNewName); }

// Compares whole byte strings, so names differing only in case count as different. Map entries may
// hold null and are skipped.
bool HasDragonNamed(const TownObject& town, const std::string& name) {
    for (const auto& [number, dragon] : town.dragons) {
        if (dragon && dragon->name == name) return true;
    }
    return false;
}

}  // namespace

SceneDragonNewName& SceneDragonNewName::Get() { return KeptScene<SceneDragonNewName>::Get(); }

// The hand-over methods for hatched and bought dragons reach the field through field_, so the
// views are stored before the scene is registered.
void SceneDragonNewName::Register(const DragonNewNameViews& field) {
    field_.Keep(field);
    KeptScene<SceneDragonNewName>::Register(kSceneName);
}

SceneDragonNewName::SceneDragonNewName() : Scene(kSceneName) { KeptScene<SceneDragonNewName>::Keep(this); }

SceneDragonNewName::~SceneDragonNewName() { KeptScene<SceneDragonNewName>::Forget(this); }

// Sets the mode alone; lairNo must also hold the egg's lair before the text is finished, because
// the hand-over looks the lair up by it.
void SceneDragonNewName::SetHatchMode() { mode = kHatchMode; }

void SceneDragonNewName::SetShopDragonMode(int32_t shopId) {
    mode = kShopDragonMode;
    itemId = shopId;
}

// The id is stored without noting which kind it is; SendRename decides that from the chooser's
// opener.
void SceneDragonNewName::SetRenameItemMode(int32_t itemOrShopId, int32_t dragon) {
    mode = kRenameItemMode;
    itemId = itemOrShopId;
    dragonNo = dragon;
}

// The number is worked out when this runs, not when the screen opens. It is -1 without an own town
// or without dragons, and SendFirstDragonName looks the dragon up again before sending.
void SceneDragonNewName::SetRenameFirstDragonMode() {
    mode = kRenameFirstDragonMode;
    const TownObject* own = GameStateManager::Get().GetMyTown();
    // The dragon map is ordered by number: its first entry is the lowest.
    dragonNo = own != nullptr && !own->dragons.empty() ? own->dragons.begin()->first : -1;
}

void SceneDragonNewName::SetGreetingMode() { mode = kGreetingMode; }

void SceneDragonNewName::Reset() {
    mode = kNoMode;
    nameText.clear();
    dragonNo = itemId = lairNo = -1;
}

// With nickname "Ann" and dragons "Ann1" and "Ann3", the result is "Ann2": the first gap is taken.
// The limit counts bytes, so a nickname of multi-byte characters reaches it with fewer than 22
// characters.
std::string SceneDragonNewName::DefaultDragonName(const TownObject& town) {
    const std::string base =
        town.nickname.size() >= kMaxNicknameBaseBytes ? ::GetText(kTextSource, 1) : town.nickname;
    // Each try takes a number no earlier try took, and only the town's dragons can block one.
    for (size_t n = 1;; ++n) {
        std::string candidate = base + std::to_string(n);
        if (!HasDragonNamed(town, candidate)) return candidate;
    }
}

// nameText is emptied before Prefill, whose last step copies any non-empty nameText into the
// field; a leftover from the previous opening would otherwise show up again.
void SceneDragonNewName::OnInit() {
    InitScreenMetrics();
    Input().InitTextFields();
    nameText.clear();
    BuildScreen();
    // The range test also guards the kTitleKeys lookup, as kNoMode is -1 and would index before
    // the array. Mode 2, for example, takes text key 3.
    if (mode >= kHatchMode && mode <= kGreetingMode) {
        if (UIElement* background = GetChild("Background_DragonNewName")) {
            if (UIElement* title = SceneManager::FindChildByName(background, "title", true))
                title->SetText(::GetText(kTextSource, kTitleKeys[mode]));
        }
        Prefill();
    }
    Input().OpenKeyboard(TextField::DragonNewName);
    ShowTypedText();
}

void SceneDragonNewName::BuildScreen() {
    SceneManager& manager = SceneManager::Get();
    // The first-dragon mode has its own template and goes without the backdrop.
    if (mode != kRenameFirstDragonMode) {
        if (std::unique_ptr<UIElement> backdrop =
                manager.CreateUIElement("BackScreen", "Background_BackScreen"))
            AddChild(std::move(backdrop), true);
    }
    manager.BuildUITemplate(mode == kRenameFirstDragonMode ? "DragonNewNameFirst" : kSceneName, this);
}

// A missing town, shop row or dragon leaves nameText empty, and then the input field is not
// written. The first-dragon and greeting modes propose no text.
void SceneDragonNewName::Prefill() {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    switch (mode) {
        case kHatchMode:
            if (own != nullptr) nameText = DefaultDragonName(*own);
            break;
        case kShopDragonMode:
            if (const ShopMasterRecord* row = FindMasterRow(&DataManager::shopItems, itemId))
                nameText = row->script;
            break;
        case kRenameItemMode:
            if (const DragonData* dragon = own ? own->GetDragonData(dragonNo) : nullptr)
                nameText = dragon->name;
            break;
        case kRenameFirstDragonMode:
            Input().SetPositionY(TextField::DragonNewName, kFirstDragonFieldOffset);
            break;
        default:
            break;
    }
    if (!nameText.empty()) Input().SetInputText(TextField::DragonNewName, nameText);
}

void SceneDragonNewName::OnHide() { CloseNamingKeyboard(); }

// The desktop has no native field over the screen: the screen draws the field's text itself.
void SceneDragonNewName::ShowTypedText() {
    if (UIElement* text = SceneManager::FindChildByName(this, "txt_input_DragonNewName", true))
        text->SetText(Input().Text(TextField::DragonNewName));
}

// Input is polled here, so the Done button and the keyboard end in the same path.
void SceneDragonNewName::OnUpdate() {
    ShowTypedText();
    if (!Input().CheckInputText()) return;
    const std::optional<std::string> typed = Input().GetInputText(TextField::DragonNewName);
    if (!typed) return;
    nameText = *typed;
    // The length is in bytes: "A" is refused, while one character encoded in two or more bytes
    // passes.
    if (nameText.size() < kMinNameBytes) {
        // Too short: the keyboard comes back and the player types on.
        Input().OpenKeyboard(TextField::DragonNewName);
        return;
    }
    Finish();
}

// Without a mode the text has no destination, so the input is cleared and the screen stays open.
void SceneDragonNewName::Finish() {
    switch (mode) {
        case kHatchMode:
            HandHatchedDragonToField();
            break;
        case kShopDragonMode:
            HandBoughtDragonToField();
            break;
        case kRenameItemMode:
            SendRename();
            break;
        case kRenameFirstDragonMode:
            SendFirstDragonName();
            break;
        case kGreetingMode:
            SendGreeting();
            break;
        default:
            Input().clearInputText();
            break;
    }
}

// Race and costume come from the lair, while shopId and dragonNo are -1. The count test comes
// before at(), which would throw for an unknown lairNo.
void SceneDragonNewName::HandHatchedDragonToField() {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    const LairData* lair = nullptr;
    if (own != nullptr && own->lairs.count(lairNo) > 0) lair = &own->lairs.at(lairNo);
    if (lair != nullptr) {
        PendingPlacement order;
        order.kind = PendingPlacement::kHatchedDragon;
        order.shopId = -1;
        order.masterObjectId = FieldObjectData::kDragonMasterObjectId;
        order.extraValue = -1;
        order.width = 1;
        order.height = 2;
        order.dragonNo = -1;
        order.name = nameText;
        order.lairNo = lairNo;
        order.race = lair->race;
        order.hatchling = 0;
        order.costumeParts = lair->costume;
        field_->placement().SetPendingPlacement(order);
        field_->readouts().RefreshResourcePanel();
        SceneManager::Get().CloseScene(kSceneName);
        SceneManager::Get().CloseScene("MatingResult");
    }
    // Without the lair the screen stays: Close is the way out.
    CloseNamingKeyboard();
}

// Here the shop row supplies race, hatchling flag and costume, and the main field replaces the
// current scene. Without the row no order is made and the screen stays, with its keyboard closed.
void SceneDragonNewName::HandBoughtDragonToField() {
    const ShopMasterRecord* row = FindMasterRow(&DataManager::shopItems, itemId);
    if (row != nullptr) {
        PendingPlacement order;
        order.kind = PendingPlacement::kBoughtDragon;
        order.shopId = itemId;
        order.masterObjectId = FieldObjectData::kDragonMasterObjectId;
        order.extraValue = 1;
        order.width = 1;
        order.height = 2;
        order.dragonNo = -1;
        order.name = nameText;
        order.lairNo = -1;
        order.race = row->dragon.race;
        order.hatchling = row->dragon.hatchling ? 1 : 0;
        order.costumeParts = row->dragon.costume;
        field_->placement().SetPendingPlacement(order);
        SceneManager::Get().ReplaceScene(kMainFieldSceneName);
    }
    CloseNamingKeyboard();
}

void SceneDragonNewName::SendRename() {
    const std::string dragonText = std::to_string(dragonNo);
    // itemId is read as a shop row for buy-and-use, otherwise as an inventory item, so openerName
    // must still name the chooser's opener at this point.
    const bool fromShop = SceneShopDragonSelect::Get().openerName == "ShopCatalog";
    const int queued = fromShop ? RequestShopBuyNUse(itemId, dragonText, nameText)
                                : RequestInvenUse(itemId, dragonText, nameText);
    // Not queued: the mark stays and the next step tries again.
    if (queued != 1) return;
    SceneManager::Get().CloseScene(kSceneName);
    SceneManager::Get().OpenScene(kLoadingScene);
    CloseNamingKeyboard();
}

void SceneDragonNewName::SendFirstDragonName() {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    if (own == nullptr || own->GetDragonData(dragonNo) == nullptr) {
        // No dragon in the town to rename: nothing is sent and the screen goes.
        CloseNamingKeyboard();
        SceneManager::Get().CloseScene(kSceneName);
        return;
    }
    // The dragon takes the name when the server accepts it (the dragon/editname reply).
    if (SendDragonRename(dragonNo, nameText) != 1) return;
    SceneManager::Get().CloseScene(kSceneName);
    SceneManager::Get().OpenScene(kLoadingScene);
    CloseNamingKeyboard();
}

// Loading opens only when the request was queued, but this screen closes either way, unlike the
// rename paths, which stay open to try again.
void SceneDragonNewName::SendGreeting() {
    if (RequestMsgWallTodayMsg(nameText) == 1) SceneManager::Get().OpenScene(kLoadingScene);
    CloseNamingKeyboard();
    SceneManager::Get().CloseScene(kSceneName);
}

// Returns 0 only for a click on a name not handled here; other events count as handled.
int32_t SceneDragonNewName::MsgProc(const std::string& name, int32_t event, UIElement*) {
    if (event != kEventClick) return 1;
    if (name == "CloseButton_DragonNewName") {
        vesk::SoundManager::Get().PlaySound("effect02", false);
        CloseNamingKeyboard();
        SceneManager::Get().CloseScene(kSceneName);
        return 1;
    }
    if (name == "DoneButton_DragonNewName") {
        vesk::SoundManager::Get().PlaySound("effect02", false);
        // Only submits the text; the next OnUpdate checks its length and acts on it.
        Input().setInputText();
        return 1;
    }
    return 0;
}
