/*
 * Shows the money tree's history as a scrolling list of rows with town, message, amount and
 * picture, loaded page by page. RequestPage asks, AppendPage stores the reply's rows, and
 * BuildEntryUnits makes units for those that have none and ends the wait. OnUpdate asks for the
 * next page once the list is scrolled far enough. The rows outlive the panel: OnHide drops only
 * the panel, and the next OnInit rebuilds it from `entries` without a request, until ForgetRows
 * empties them.
 */
#include "Scene/GameScene/Gifts/SceneMoneyTreeBoard.h"

#include <memory>

#include "App/PropertyTree.h"
#include "Graphics/TextureManager.h"
#include "Network/RequestBuilders.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/KeptScene.h"
#include "UI/SceneManager.h"
#include "UI/UIPanelImage.h"
#include "UI/UIScrollablePanel.h"

namespace money_tree_board {
constexpr const char* kPanel = "ScrollPanel_MoneyTreeBoard";
constexpr const char* kUnit = "Unit_MoneyTreeBoard";
constexpr const char* kSamplePicture = "2_friend\\voro_sample.png";
constexpr const char* kPlainPicture = "2_friend\\picture.png";

const char* PictureOf(int32_t accountNo) {
    const TownObject* town = GameStateManager::Get().GetTown(accountNo);
    // An account whose town is not held gives null and gets the plain picture.
    return town != nullptr && town->nickname == "VORO" ? kSamplePicture : kPlainPicture;
}
}  // namespace money_tree_board

SceneMoneyTreeBoard& SceneMoneyTreeBoard::Get() { return KeptScene<SceneMoneyTreeBoard>::Get(); }

void SceneMoneyTreeBoard::Register() { KeptScene<SceneMoneyTreeBoard>::Register(kName); }

SceneMoneyTreeBoard::SceneMoneyTreeBoard() : Scene(kName) { KeptScene<SceneMoneyTreeBoard>::Keep(this); }

SceneMoneyTreeBoard::~SceneMoneyTreeBoard() { KeptScene<SceneMoneyTreeBoard>::Forget(this); }

// Afterwards the next opening finds no rows and asks page 1 again; builtCount is set back there,
// in OnInit.
void SceneMoneyTreeBoard::ForgetRows() {
    entries.clear();
    totalCount = 0;
    isRequesting = false;
}

void SceneMoneyTreeBoard::OnInit() {
    listPanel = nullptr;
    // The new panel starts without units, so the count must return to 0 before BuildEntryUnits, or
    // cached rows would be taken as built and left out.
    builtCount = 0;
    isRequesting = false;
    BuildUI();
    if (entries.empty()) {
        RequestPage(1);
    } else {
        BuildEntryUnits();
    }
}

void SceneMoneyTreeBoard::BuildUI() {
    using namespace money_tree_board;
    listPanel = nullptr;
    SceneManager& manager = SceneManager::Get();
    AddChild(manager.CreateUIElement("BackScreen", "Background_BackScreen"), false);
    AddChild(manager.CreateUIElement(kName, "Background_MoneyTreeBoard"), false);
    AddChild(manager.CreateUIElement(kName, "CloseButton_MoneyTreeBoard"), false);
    std::unique_ptr<UIElement> made = manager.CreateUIElement(kName, kPanel);
    auto* panel = dynamic_cast<UIScrollablePanel*>(made.get());
    // On this return `made` still owns the element and frees it, and listPanel stays null, which
    // the other methods take as a board without a list.
    if (panel == nullptr) return;
    panel->SetContentBounds(0, 0, 0, 0);
    // The panel joins the scene at its first built page; until then the scene keeps it unseen.
    panel->SetRender(false);
    listPanel = panel;
    // The move hands over ownership only; the object stays where it is, so listPanel remains valid
    // as a borrowed pointer.
    AddChild(std::move(made), false);
}

void SceneMoneyTreeBoard::BuildEntryUnits() {
    using namespace money_tree_board;
    if (listPanel == nullptr) return;
    SceneManager& manager = SceneManager::Get();
    // Starts at the first row without a unit: with 20 built and 40 stored, only rows 20 to 39 are
    // made, and the earlier units are left alone.
    for (int32_t i = builtCount; i < static_cast<int32_t>(entries.size()); ++i) {
        const MoneyTreeHistoryEntry& e = entries[static_cast<size_t>(i)];
        std::unique_ptr<UIElement> made = manager.CreateUIElement(kName, kUnit);
        auto* unit = dynamic_cast<UIPanel*>(made.get());
        if (unit == nullptr) continue;
        // Rows are numbered from 0 on the board.
        if (UIElement* town = unit->GetChild("town_name"))
            town->SetText(std::to_string(i) + ". " + e.townName);
        if (UIElement* text = unit->GetChild("text")) text->SetText(e.message);
        if (UIElement* cash = unit->GetChild("cash_count")) cash->SetText(std::to_string(e.currencyAmount));
        if (auto* picture = dynamic_cast<UIPanelImage*>(unit->GetChild("profile_image"))) {
            // Named as well, so a picture loaded later is still found when drawn.
            const char* file = PictureOf(e.accountNo);
            picture->SetImageName(file);
            if (const RC_TEXTURE* texture = TextureManager::GetTexture(file))
                picture->SetTexture(texture, false, false, true);
        }
        // The row index fixes both place and name. With units 100 high, row 3 stands at 300 plus
        // the top margin, and OnUpdate later finds row 0 by its name to learn the height.
        unit->SetPosition(0, i * unit->GetSize().height + kTopMargin);
        unit->SetName(kUnitPrefix + std::to_string(i));
        listPanel->AddChild(std::move(made), true);
    }
    listPanel->Load();
    listPanel->SetRender(true);
    // An empty board says so, rather than looking unfinished.
    if (UIElement* none = SceneManager::FindChildByName(this, "txt_empty", true))
        none->SetRender(entries.empty());
    builtCount = static_cast<int32_t>(entries.size());
    // Cleared only after builtCount has caught up, so OnUpdate works out the next page from the
    // new count.
    isRequesting = false;
}

bool SceneMoneyTreeBoard::AppendPage(const PropertyTree& data) {
    const int32_t rows = data.GetArraySize("LIST");
    // Checked before anything is stored, so a refused page leaves the total and the rows
    // untouched.
    if (rows > kMaxPageRows || static_cast<int32_t>(entries.size()) + rows > kMaxRows) return false;
    totalCount = data.GetInt("TOTAL");
    // A negative total counts as 0, which makes OnUpdate see nothing more to load.
    if (totalCount < 0) totalCount = 0;
    for (int32_t i = 0; i < rows; ++i) {
        const PropertyTree* row = data.GetObject("LIST", i);
        if (row == nullptr) continue;
        MoneyTreeHistoryEntry entry;
        // A missing account or amount becomes 0 and the row is still listed; only an element that
        // is not an object is dropped.
        entry.accountNo = row->HasKey("ACCOUNT_NO") ? row->GetInt("ACCOUNT_NO") : 0;
        entry.townName = row->GetString("TOWN_NAME");
        entry.message = row->GetString("MESSAGE");
        entry.currencyAmount = row->HasKey("CURRENCY_AMOUNT") ? row->GetInt("CURRENCY_AMOUNT") : 0;
        entries.push_back(std::move(entry));
    }
    return true;
}

void SceneMoneyTreeBoard::RequestPage(int32_t page) {
    // When nothing went out, neither the flag nor the "Loading" screen is set, since no reply
    // would come to end the wait.
    if (RequestMoneyTreeHistory(page) == 0) return;
    isRequesting = true;
    SceneManager::Get().OpenScene("Loading");
}

void SceneMoneyTreeBoard::OnUpdate() {
    // Paging needs at least one built row to measure, and stops once the server's total is
    // reached. Without the isRequesting test each update past the threshold would ask for the same
    // page again.
    if (listPanel == nullptr || builtCount < 1 || builtCount >= totalCount || isRequesting) return;
    const UIElement* first = listPanel->GetChild(std::string(kUnitPrefix) + "0");
    if (first == nullptr) return;
    const int32_t offset = NextPageOffset(builtCount, first->GetSize().height, listPanel->GetSize().height);
    if (listPanel->GetScrollOffset().y >= offset) RequestPage(NextPage(builtCount));
}

void SceneMoneyTreeBoard::OnHide() {
    if (listPanel == nullptr) return;
    listPanel->Unload();
    RemoveChild(listPanel->GetName());
    // Cleared together with the removal, so that a second OnHide or a late OnUpdate returns early
    // instead of using a panel the scene has given up.
    listPanel = nullptr;
}

int32_t SceneMoneyTreeBoard::MsgProc(const std::string& name, int32_t event, UIElement*) {
    if (event != kEventClick) return 1;
    // An unknown name gives 0, while events other than clicks have already been answered with 1.
    if (name != "CloseButton_MoneyTreeBoard") return 0;
    SceneManager::Get().CloseScene(kName);
    return 1;
}
