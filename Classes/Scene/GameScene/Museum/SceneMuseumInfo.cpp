/*
 * Compares one museum entry with the dragons of the own town and leads on to the parts transfer.
 * SetMuseumEntry and labObjectNo have to be set before opening, because OnInit ranks the dragons
 * for that entry once and BuildUI then fills the panels. The arrow buttons only move m_itMyDragon
 * through that ranking and redraw with ShowMyDragon. Independently of them, OnUpdate keeps the
 * transfer buttons in step with the laboratory's cooldown.
 */
#include "Scene/GameScene/Museum/SceneMuseumInfo.h"

#include <algorithm>
#include <memory>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/TextFormat.h"
#include "Data/DataManager.h"
#include "Data/DataTownView.h"
#include "Graphics/RCTexture.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Field/RanchOnTileObjectManager.h"
#include "Scene/GameScene/Field/TownOnShow.h"
#include "Scene/GameScene/FieldCore/FieldSceneName.h"
#include "Scene/GameScene/FieldHud/CashUnlockPrices.h"
#include "Scene/GameScene/Museum/MuseumEntryLook.h"
#include "Scene/GameScene/Museum/ScenePartsTransfer.h"
#include "State/DragonData.h"
#include "State/DragonRace.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/OwnTownDataView.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/UIPanelImage.h"
#include "UI/UISpriteBox.h"

namespace museum_info {
using museum_look::FindIn;
using museum_look::OwnLevel;
constexpr const char* kTemplate = "MuseumInfo";
constexpr const char* kInfoPanel = "pnl_museum_info";
constexpr const char* kReady = "btn_parts_transfer_enable";
constexpr const char* kCooling = "btn_parts_transfer_disble";
constexpr const char* kRowPrefix = "pnl_costume_";
// ShowMyDragon clears rows 0 to 9 by name, so a slot given by RowSlot must stay below this number
// or its row would survive into the next dragon's display.
constexpr int32_t kRowSlots = 10;
// Index into a dragon's costume array; a value other than 0 there selects the cloud pose.
constexpr int kCloudPart = 4;
// The time texts held 128 bytes with their terminator.
constexpr size_t kTimeLimit = 127;

std::string InfoText(int index) { return GetText(TextKey("SceneMuseumInfo", index)); }

// Returns a pointer into the data manager's own map, or null both for an unknown id and when there
// is no data manager. A non-null result therefore also proves that the manager exists.
const MuseumMasterRecord* FindEntry(int32_t museumId) {
    const DataManager* store = GetDataManager();
    if (store == nullptr) return nullptr;
    const auto found = store->museums.find(museumId);
    return found == store->museums.end() ? nullptr : &found->second;
}

// Shows the part image in the widget, keeping its name.
void ShowImage(UIElement* widget, const std::string& image) {
    // The cast gives null for a null widget as well as for one of another type, so callers can
    // pass a search result straight in.
    auto* picture = dynamic_cast<UIPanelImage*>(widget);
    if (picture == nullptr) return;
    picture->SetImageName(image);
    picture->SetTexture(TextureManager::GetSpriteTexture(image));
}
}  // namespace museum_info

void SceneMuseumInfo::Register(const MuseumInfoViews& field) {
    field_.Keep(field);
    KeptScene<SceneMuseumInfo>::Register(kName);
}

// The icon codes are indexed by costume part, and their order is not ascending: part 3 uses "07"
// and part 5 uses "12". There are nine, so kLastRowPart must not exceed 8.
SceneMuseumInfo::SceneMuseumInfo()
    : Scene(kName), m_vPartIconCodes{"04", "05", "06", "07", "10", "12", "09", "11", "08"} {
    KeptScene<SceneMuseumInfo>::Keep(this);
}

SceneMuseumInfo::~SceneMuseumInfo() { KeptScene<SceneMuseumInfo>::Forget(this); }

// Only stores the choice; the widgets are filled at the next OnInit. The chapter id is not used,
// and the list index counts from 0.
void SceneMuseumInfo::SetMuseumEntry(int32_t /*chapterId*/, int32_t museumId, int32_t listIndex) {
    m_iMuseumId = museumId;
    m_iListIndex = listIndex;
}

// Returns the numbers of the placed dragons, best match rate first. Dragons of the entry's race
// and growth stage are inserted in a first pass and the others in a second, so the kind decides
// only between equal rates. With A at 50 and B at 80 of the kind and C at 80 of another, the
// result is B, C, A.
std::vector<int32_t> SceneMuseumInfo::OrderDragons(int32_t museumId) {
    using namespace museum_info;
    const MuseumMasterRecord* entry = FindEntry(museumId);
    const DataTownView* town = OwnTownDataView::Current();
    const DataManager* store = GetDataManager();
    // The data manager needs no test of its own, because FindEntry finds nothing without it.
    if (entry == nullptr || town == nullptr) return {};
    struct Ranked {
        int32_t number;
        int32_t rate;
    };
    std::vector<Ranked> ranked;
    const std::vector<DataDragon> dragons = town->PlacedDragons();
    for (const bool ofKind : {true, false}) {
        for (const DataDragon& dragon : dragons) {
            const bool same =
                dragon.hatchling == entry->dragon_is_hatchling && dragon.race == entry->dragon_race;
            if (same != ofKind) continue;
            const Ranked taken{dragon.number, store->GetMuseumMatchRate(dragon, museumId)};
            // The strict comparison puts a dragon behind those with the same rate, which keeps the
            // town's order and the first pass's precedence.
            const auto lower = std::find_if(ranked.begin(), ranked.end(),
                                            [&taken](const Ranked& r) { return r.rate < taken.rate; });
            ranked.insert(lower, taken);
        }
    }
    std::vector<int32_t> numbers;
    numbers.reserve(ranked.size());
    for (const Ranked& r : ranked) numbers.push_back(r.number);
    return numbers;
}

// Splits seconds into the parts of the text: 3725 gives 1 hour, 2 minutes and 5 seconds. Below one
// hour a text without hours is used, so 125 gives 2 and 5. The hours are capped before the cast so
// that a huge value cannot overflow 32 bits.
std::string SceneMuseumInfo::RemainingText(int64_t remaining) {
    using namespace museum_info;
    const auto hours = static_cast<int32_t>(std::min<int64_t>(remaining / 3600, INT32_MAX));
    const auto minutes = static_cast<int32_t>((remaining - int64_t{hours} * 3600) / 60);
    const auto seconds = static_cast<int32_t>(remaining % 60);
    if (hours >= 1) return FormatTextLimited(kTimeLimit, InfoText(10), hours, minutes, seconds);
    return FormatTextLimited(kTimeLimit, InfoText(11), minutes, seconds);
}

void SceneMuseumInfo::OnInit() {
    // The ranking has to exist before BuildUI, which shows the dragon at index 0, the best match.
    // It is not made again while the scene is open.
    m_lstMyDragons = OrderDragons(m_iMuseumId);
    m_itMyDragon = 0;
    BuildUI();
}

// Repeated on each update so that the countdown moves and the buttons swap when the cooldown ends,
// with no event needed.
void SceneMuseumInfo::OnUpdate() { RefreshTransferPanel(); }

void SceneMuseumInfo::BuildUI() {
    using namespace museum_info;
    SceneManager& manager = SceneManager::Get();
    AddChild(manager.CreateUIElement("BackScreen", "Background_BackScreen"), false);
    manager.BuildUITemplate(kTemplate, this);
    // These two serve as patterns: ShowPartRows makes its own copies from the template, so the
    // originals must not stay visible.
    RemoveChild("pnl_costume_enable");
    RemoveChild("pnl_costume_disable");
    // Taken before ShowMyDragon first moves the box. Its offsets are applied to this stored point;
    // starting from the current position, they would add up with every step through the dragons.
    if (const UIElement* mine = FindIn(GetChild(kInfoPanel), "ani_my_dragon"))
        m_ptMyDragonPos = mine->GetPosition();
    BuildTargetPanel();
    ShowMyDragon();
    RefreshTransferPanel();
}

void SceneMuseumInfo::BuildTargetPanel() {
    using namespace museum_info;
    const MuseumMasterRecord* entry = FindEntry(m_iMuseumId);
    const UIElement* panel = GetChild(kInfoPanel);
    if (entry == nullptr || panel == nullptr) return;
    if (UIElement* name = FindIn(panel, "txt_target_dragon_name")) name->SetText(entry->dragon_name);
    // The list index counts from 0, so the first entry is shown as number 1.
    if (UIElement* number = FindIn(panel, "txt_target_dragon_num"))
        number->SetText(std::to_string(m_iListIndex + 1));
    for (int i = 0; i < 2; ++i) {
        if (UIElement* text = FindIn(panel, i == 0 ? "txt_reward_0" : "txt_reward_1"))
            text->SetText(museum_look::RewardText(entry->rewards[i]));
    }
    if (auto* box = dynamic_cast<UISpriteBox*>(FindIn(panel, "ani_target_dragon")))
        museum_look::ShowTargetDragon(*box, *entry);
}

// Redraws everything that depends on the selected dragon: sprite, name, notice and part rows. It
// can be called repeatedly, since it removes the previous rows first, even if no dragon follows.
void SceneMuseumInfo::ShowMyDragon() {
    using namespace museum_info;
    for (int32_t slot = 0; slot < kRowSlots; ++slot) RemoveChild(kRowPrefix + std::to_string(slot));
    const TownObject* own = GameStateManager::Get().GetMyTown();
    // The dragon may have left the town since the list was made: it is then not shown.
    const DragonData* dragon = own != nullptr && m_itMyDragon < m_lstMyDragons.size()
                                   ? own->GetDragonData(m_lstMyDragons[m_itMyDragon])
                                   : nullptr;
    const UIElement* panel = GetChild(kInfoPanel);
    auto* box = dynamic_cast<UISpriteBox*>(FindIn(panel, "ani_my_dragon"));
    UIElement* name = FindIn(panel, "txt_my_dragon_name");
    // Without a dragon to show the own panel stays empty.
    ShowIfPresent(box, dragon != nullptr);
    ShowIfPresent(name, dragon != nullptr);
    if (dragon == nullptr) {
        // ShowKindNotice is not reached on this path, so the notice has to be hidden here.
        ShowIfPresent(GetChild("pnl_disable"), false);
        return;
    }
    const bool hatchling = dragon->IsHatchling();
    const bool cloud = dragon->costume[kCloudPart] != 0;
    if (box != nullptr) {
        const std::string set = museum_look::SpriteSetFor(hatchling, dragon->race);
        Sprite& sprite = box->GetSprite();
        sprite.SetSpriteSet(set);
        sprite.SetParts(dragon->costume, set);
        // A western dragon stands in the ordinary pose even with a cloud part.
        sprite.SetMotion(dragon->race != kWesternRace && cloud ? "cloud_stand_00" : "stand_00");
        const UIPoint at = m_ptMyDragonPos;
        // Hatchlings are tested first, so they get one offset whatever their race. For an eastern
        // dragon the cloud also changes the height: from a base of (200, 100) it goes to (154,
        // 106) with a cloud and (154, 88) without.
        if (hatchling) {
            box->SetPosition(at.x + 6, at.y - 12);
        } else if (dragon->race == kWesternRace) {
            box->SetPosition(at.x + 20, at.y - 7);
        } else if (dragon->race == kEasternRace) {
            box->SetPosition(at.x - 46, cloud ? at.y + 6 : at.y - 12);
        } else {
            box->SetPosition(at.x, at.y);
        }
        box->spriteScale = hatchling ? 1.5f : 1.0f;
    }
    if (name != nullptr) name->SetText(dragon->name);
    // The two calls below dereference the result of FindEntry without a test of their own and
    // depend on this one.
    if (FindEntry(m_iMuseumId) == nullptr) return;
    ShowKindNotice(*dragon);
    ShowPartRows(*dragon);
}

// Shows the notice when the dragon differs from the entry in race or growth stage, the same test
// by which OrderDragons splits its passes.
void SceneMuseumInfo::ShowKindNotice(const DragonData& dragon) {
    using namespace museum_info;
    const MuseumMasterRecord& entry = *FindEntry(m_iMuseumId);
    UIElement* notice = GetChild("pnl_disable");
    const bool fits = dragon.IsHatchling() == entry.dragon_is_hatchling && dragon.race == entry.dragon_race;
    ShowIfPresent(notice, !fits);
    if (fits) return;
    // The sentence describes the kind the entry wants, not the dragon's own. An entry for a
    // western dragon that is no hatchling joins texts 5, 8 and 9.
    const std::string text = InfoText(entry.dragon_race != kWesternRace ? 6 : 5) +
                             InfoText(entry.dragon_is_hatchling ? 7 : 8) + InfoText(9);
    if (UIElement* message = FindIn(notice, "txt_message")) message->SetText(text);
}

// Adds one row for each required costume part, in the enabled look if the dragon wears one of the
// accepted values and in the disabled look otherwise. The rows become children of the scene, not
// of the info panel.
void SceneMuseumInfo::ShowPartRows(const DragonData& dragon) {
    using namespace museum_info;
    const MuseumMasterRecord& entry = *FindEntry(m_iMuseumId);
    const UIElement* panel = GetChild(kInfoPanel);
    for (const auto& [part, accepted] : entry.costume_requirements) {
        // The part number indexes both the costume and the icon codes below, so values outside the
        // range are skipped first.
        if (part < 0 || part > kLastRowPart) continue;
        const bool fits = std::find(accepted.begin(), accepted.end(),
                                    dragon.costume[static_cast<size_t>(part)]) != accepted.end();
        std::unique_ptr<UIElement> row = SceneManager::Get().CreateUIElement(
            kTemplate, fits ? "pnl_costume_enable" : "pnl_costume_disable");
        if (!row) continue;
        const int32_t slot = RowSlot(part);
        // The name has to follow this pattern, since ShowMyDragon finds the rows by it when it
        // removes them.
        const std::string rowName = kRowPrefix + std::to_string(slot);
        row->SetName(rowName);
        row->SetTag(rowName);
        if (const UIElement* mark = FindIn(panel, "img_costume_0_" + std::to_string(slot))) {
            // The mark lies inside the panel while the row is added to the scene, hence the
            // absolute position. Without a mark the row keeps its template position.
            const UIPoint at = mark->GetAbsolutePosition();
            row->SetPosition(at.x, at.y);
        }
        // Part 3 gives the base "2_spread\s_icon_07"; the ending is "_2.png" for a fitting part,
        // ".png" for one that does not fit and "_3.png" for the label.
        const std::string icon = "2_spread\\s_icon_" + m_vPartIconCodes[static_cast<size_t>(part)];
        ShowImage(FindIn(row.get(), "img_icon"), icon + (fits ? "_2.png" : ".png"));
        if (UIElement* label = FindIn(row.get(), "img_txt")) {
            // The old width and position are needed to keep the label centred when it takes the
            // image's size: a label 60 wide at x 10 with an image 40 wide moves to x 20.
            const UISize before = label->GetSize();
            const UIPoint at = label->GetPosition();
            const std::string image = icon + "_3.png";
            ShowImage(label, image);
            if (const RC_TEXTURE* piece = TextureManager::GetSpriteTexture(image)) {
                label->SetSize(piece->GetWidth(), piece->GetHeight());
                label->SetPosition(static_cast<int32_t>(at.x + (before.width - piece->GetWidth()) * 0.5f),
                                   at.y);
            }
        }
        AddChild(std::move(row));
    }
}

// Seconds until the laboratory's cooldown ends by server time, or 0 without a laboratory. An end
// at 5000 with the server at 4940 gives 60. The laboratory is looked up in the current town, which
// is not necessarily the own one.
int64_t SceneMuseumInfo::RemainingSeconds() const {
    const TownObject* town = GameStateManager::Get().GetCurrentTown();
    const FieldObjectData* lab =
        town != nullptr && labObjectNo != -1 ? town->GetFieldObjectData(labObjectNo) : nullptr;
    if (lab == nullptr) return 0;
    return lab->labCooldownEndSec - GetServerTimeSeconds();
}

// Chooses one of three states: no laboratory hides both buttons, a price shows the cooling button
// with time and cost, and no price shows the ready button.
void SceneMuseumInfo::RefreshTransferPanel() {
    using namespace museum_info;
    UIElement* ready = GetChild(kReady);
    UIElement* cooling = GetChild(kCooling);
    const TownObject* town = GameStateManager::Get().GetCurrentTown();
    const FieldObjectData* lab =
        town != nullptr && labObjectNo != -1 ? town->GetFieldObjectData(labObjectNo) : nullptr;
    if (lab == nullptr) {
        ShowIfPresent(ready, false);
        ShowIfPresent(cooling, false);
        return;
    }
    // The price doubles as the cooldown test, so the button shown and the offer made by
    // OfferUnlock follow the same rule.
    const std::optional<int32_t> price = CashUnlockPrices::Transfer(*lab);
    ShowIfPresent(ready, !price.has_value());
    ShowIfPresent(cooling, price.has_value());
    if (!price) return;
    if (UIElement* time = FindIn(cooling, "txt_message")) time->SetText(RemainingText(RemainingSeconds()));
    if (UIElement* cost = FindIn(cooling, "transfer_unlock_cost"))
        cost->SetText("-" + std::to_string(*price));
}

int32_t SceneMuseumInfo::MsgProc(const std::string& name, int32_t event, UIElement*) {
    using namespace museum_info;
    if (event != kEventClick) return 1;
    const size_t count = m_lstMyDragons.size();
    if (name == "CloseButton_MuseumInfo") {
        SceneManager::Get().CloseScene(kName);
    } else if (name == "MyRightButton_MuseumInfo" && count > 0) {
        // The count test in the condition prevents a division by zero with an empty list. Stepping
        // past the last dragon returns to the first.
        m_itMyDragon = (m_itMyDragon + 1) % count;
        ShowMyDragon();
    } else if (name == "MyLeftButton_MuseumInfo" && count > 0) {
        // Adding the count before subtracting keeps the unsigned index from wrapping: with three
        // dragons, index 0 goes to (0 + 3 - 1) % 3 = 2.
        m_itMyDragon = (m_itMyDragon + count - 1) % count;
        ShowMyDragon();
    } else if (name == kReady) {
        OpenLaboratory();
    } else if (name == kCooling) {
        OfferUnlock();
    }
    return 1;
}

void SceneMuseumInfo::OpenLaboratory() {
    if (labObjectNo == -1) return;
    const TownObject* own = GameStateManager::Get().GetMyTown();
    // A transfer needs two dragons in the own town; with fewer, a notice appears and this scene
    // stays open.
    if (own == nullptr || own->dragons.size() < 2) {
        SceneManager::Get().ShowBox(OkNotice(museum_info::InfoText(4)));
        return;
    }
    // The laboratory is looked up through the field here, and its record supplies the number
    // handed on. labObjectNo only decides whether to go this far. Both checks come before any
    // scene is closed, so a failed lookup leaves the screens as they are.
    const RanchOnTileObjectInstance* lab =
        field_->town().Objects().GetObjectById(field_->town().SpreadLabId());
    if (lab == nullptr || lab->record == nullptr) return;
    SceneManager& manager = SceneManager::Get();
    manager.CloseScene(kName);
    manager.CloseScene("Museum");
    // Set before OpenScene so that the transfer scene knows its laboratory when it starts. After
    // the closing calls only locals are used, so nothing relies on this scene still existing.
    ScenePartsTransfer::Get().labObjectNo = lab->record->number;
    manager.OpenScene("PartsTransfer");
}

// Asks whether to end the cooldown for cash, or points to the cash shop when the cash falls short.
// The answer goes as a command to the main field scene and is not handled here.
void SceneMuseumInfo::OfferUnlock() {
    using namespace museum_info;
    const TownObject* town = GameStateManager::Get().GetCurrentTown();
    const FieldObjectData* lab =
        town != nullptr && labObjectNo != -1 ? town->GetFieldObjectData(labObjectNo) : nullptr;
    if (lab == nullptr) return;
    // Worked out again at the click; if the cooldown has ended since the button was drawn, there
    // is no price and no box opens.
    const std::optional<int32_t> price = CashUnlockPrices::Transfer(*lab);
    const TownObject* own = GameStateManager::Get().GetMyTown();
    if (!price || own == nullptr) return;
    // Having exactly the price is enough: at a price of 5, cash of 5 offers the unlock with texts
    // 2 and 3, while cash of 4 leads to the shop with texts 0 and 1.
    const bool affordable = own->cash >= *price;
    SceneManager::Get().ShowBox(
        {.message = InfoText(affordable ? 2 : 0),
         .splitMessage = true,
         .buttons = {{.text = InfoText(affordable ? 3 : 1),
                      .target = kMainFieldSceneName,
                      .command = affordable ? "UnlockTransferMuseumInfo" : "GotoCashShop"},
                     {.text = ::GetText("SceneManager.0001")}}});
}
