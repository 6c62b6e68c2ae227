/*
 * Lists the collection sets as units in a scroll panel, asks for the reward of the one clicked and
 * applies that reward to the own town. MakeUnit writes a set's id into its button's name, and
 * MsgProc reads it back into m_iSelectedCollectionId. RequestReward sends that id and
 * SetCollectionReward uses it again, so the selection has to survive until the reward is applied.
 * The list belongs to the scene's children while m_pList and the scroll bar only refer to it, so
 * both must be reset or pointed anew whenever the list is replaced.
 */
#include "Scene/GameScene/Museum/SceneCollection.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "App/LocalizedTextTable.h"
#include "App/Log.h"
#include "App/Sound/SoundManager.h"
#include "App/TextFormat.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "Network/NetworkServices.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/FieldObjectBalloons.h"
#include "Scene/GameScene/Field/FieldReadouts.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "State/GameStateManager.h"
#include "State/InventoryItem.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/ScrollBarIndicator.h"
#include "UI/UIPanelImage.h"
#include "UI/UIScrollablePanel.h"
#include "UI/UIStatic.h"

namespace collection_book {
// Required counts come from the master data; they are taken one by one, so they are bounded.
constexpr int32_t kBookMaxRequired = 9999;
// Indexed by the ref_id of a currency requirement. RequiredItemIcon bounds that index to 4, so the
// table and that check have to change together.
constexpr const char* kCurrencyIcons[] = {"2_icon\\item_07.png", "2_icon\\item_06.png", "2_icon\\item_05.png",
                                          "2_icon\\item_03.png"};
constexpr const char* kShortBackground = "2_collection\\button2.png";
constexpr const char* kSpentEventButton = "2_collection\\c_14.png";
// Holding caps for the three currency rewards, used by CheckRewardLimit. The caps for items come
// from GameConstants instead.
constexpr int64_t kBookMaxGold = 999999999;
constexpr int64_t kBookMaxCash = 99999;
constexpr int64_t kBookMaxHeart = 9999999;

// Accepts a null panel, so lookups can be nested: a missing button simply makes the search inside
// it return null.
UIElement* Find(const UIElement* panel, const std::string& name) {
    return panel != nullptr ? SceneManager::FindChildByName(panel, name, true) : nullptr;
}

std::string Text(int index) { return GetText("SceneCollection", index); }

// A missing entry and an entry without an object both count as 0 held.
int32_t CountIn(const std::map<int32_t, std::unique_ptr<ItemCount>>& counts, int32_t id) {
    const auto found = counts.find(id);
    return found == counts.end() || !found->second ? 0 : found->second->count;
}

// The items map serves field objects and usable items alike, so both kinds of reward are counted
// here.
int32_t ItemsHeld(const TownObject& town, int32_t id) {
    const auto found = town.items.find(id);
    return found == town.items.end() || !found->second ? 0 : found->second->count;
}

// Whether held + cnt passes the cap; a set's reward may be large, so the sum is taken in 64 bits.
bool Exceeds(int64_t held, int32_t cnt, int64_t cap) { return held + static_cast<int64_t>(cnt) > cap; }

// Takes one piece per call and reports whether that worked. Kinds without a case, currencies among
// them, return true with nothing deducted, so they are not logged as failures.
bool UseRequired(TownObject& own, int32_t kind, int32_t id) {
    switch (kind) {
        case OBJECT_KIND_FIELD_OBJECT:
            return own.UseInventoryItemData(id);
        case OBJECT_KIND_DRAGON_BALL:
            return own.UseDragonBallData(id);
        case OBJECT_KIND_COLLECTION_ITEM:
            return own.UseCollectionData(id);
        default:
            return true;
    }
}

void TakeRequiredItems(TownObject& own, const CollectionMasterRecord& set) {
    for (const CollectionRequirement& item : set.items) {
        // A negative count becomes 0 and takes nothing; 20000 is held to 9999 rounds of the loop.
        const int32_t count = std::clamp(item.cnt, 0, kBookMaxRequired);
        for (int32_t n = 0; n < count; ++n) {
            // The server already took the items: a count the client cannot match is only logged,
            // the reward is still the player's.
            if (!UseRequired(own, item.object_kind, item.ref_id)) {
                LogPrintf("collection item %d (kind %d) could not be consumed > %s\n", item.ref_id,
                          item.object_kind, "SetCollectionReward");
                // Leaves the loop of this one requirement only; the set's remaining requirements
                // are still taken.
                break;
            }
        }
    }
}
}  // namespace collection_book

// The instance hands itself to KeptScene here and withdraws in the destructor; the two calls
// belong together.
SceneCollection::SceneCollection() : Scene(kName) { KeptScene<SceneCollection>::Keep(this); }

SceneCollection::~SceneCollection() { KeptScene<SceneCollection>::Forget(this); }

void SceneCollection::Register(const CollectionViews& field) {
    // The views must be kept before the scene can open, because OnInit already reaches the
    // balloons through field_.
    field_.Keep(field);
    KeptScene<SceneCollection>::Register(kName);
}

void SceneCollection::OnInit() {
    field_->balloons().RefreshCollectionBalloon();
    BuildUI();
    vesk::SoundManager::Get().PlaySound("Sound_UI_005", false);
}

// The template's own list and unit serve as measures: their position and sizes are read here,
// before InitCategoryCollectionUI removes them. Later rebuilds rely on the stored values, since
// the originals are gone by then.
void SceneCollection::BuildUI() {
    SceneManager& manager = SceneManager::Get();
    AddChild(manager.CreateUIElement("BackScreen", "Background_BackScreen"), false);
    m_pList = nullptr;
    manager.BuildUITemplate(kTemplate, this);
    // This one height spaces all three unit designs, so the event and disabled panels are stacked
    // as if they were as tall as this one.
    if (const UIElement* unit = GetChild("pnl_collection")) m_iUnitHeight = unit->GetSize().height;
    if (const UIElement* list = GetChild(kList)) {
        m_ptListOrigin = list->GetAbsolutePosition();
        m_szList = list->GetSize();
    }
    RemoveChild("pnl_null");
    RemoveChild("pnl_item");
    InitCategoryCollectionUI();
}

// Runs when the screen is built and again after a reward, replacing the whole list each time so
// that counts and completable states are read afresh.
void SceneCollection::InitCategoryCollectionUI() {
    using namespace collection_book;
    for (const char* old : {kList, "pnl_collection", "pnl_collection_disable", "pnl_collection_event"})
        RemoveChild(old);
    // The removed list may be the one this pointer referred to. Clearing it now also leaves it
    // null on the early return below, which the callers test for.
    m_pList = nullptr;
    std::unique_ptr<UIElement> made = SceneManager::Get().CreateUIElement(kTemplate, kList);
    auto* list = dynamic_cast<UIScrollablePanel*>(made.get());
    DataManager* store = GetDataManager();
    // The cast also yields null when no element was made, so this single test covers both a
    // missing template and one of the wrong type.
    if (list == nullptr || store == nullptr || store->collectionIds.empty()) {
        std::printf("error -> %s / %d\n", "InitCategoryCollectionUI", 212);
        // The bar must not follow a list that is gone.
        if (m_pIndicator) m_pIndicator->Clear();
        m_pIndicator.reset();
        return;
    }
    // Moving 20 to the left and widening by 10 puts the right edge 10 to the left of the
    // template's.
    list->SetPosition(m_ptListOrigin.x - 20, m_ptListOrigin.y);
    list->SetSize(m_szList.width + 10, m_szList.height);
    int32_t y = 0;
    int32_t ordinal = 0;
    // Event sets first; a type other than 0 and 1 is shown once, among them.
    for (const bool eventPass : {true, false}) {
        // Each pass walks the same id list, so sets keep its order within their group. The map is
        // used only for looking up the record, and an id without one is skipped.
        for (const int32_t id : store->collectionIds) {
            const auto found = store->collections.find(id);
            if (found == store->collections.end()) continue;
            const bool isEvent = found->second.collection_type != 0;
            if (isEvent != eventPass) continue;
            // A negative ordinal is how MakeUnit is told that the set is an event set; other sets
            // pass their running number.
            std::unique_ptr<UIElement> unit = MakeUnit(id, found->second, isEvent ? -1 : ordinal);
            // A unit that could not be made takes up neither height nor a number, so no gap
            // appears in the list.
            if (!unit) continue;
            unit->SetPosition(0, y);
            list->AddChild(std::move(unit), true);
            y += m_iUnitHeight;
            if (!isEvent) ++ordinal;
        }
    }
    // After the loop y is the height of all stacked units: 12 units of 100 make 1200.
    list->SetContentBounds(0, 0, 0, y);
    list->Load();
    // The plain pointer is stored before ownership moves to the scene; the object itself stays
    // where it is, so the pointer remains usable.
    m_pList = list;
    AddChild(std::move(made), false);
    // On a rebuild the existing bar is pointed at the new list. A new bar is needed only on first
    // use, after hiding or after a failed build.
    if (!m_pIndicator) {
        m_pIndicator = std::make_unique<ScrollBarIndicator>(this, list);
    } else {
        m_pIndicator->SetScrollPanel(list);
    }
}

// Dresses one unit from its template element. The data manager is used without a null test, which
// relies on the caller having checked it.
std::unique_ptr<UIElement> SceneCollection::MakeUnit(int32_t collectionId, const CollectionMasterRecord& set,
                                                     int32_t ordinal) {
    using namespace collection_book;
    const bool isEvent = ordinal < 0;
    const bool completable = GetDataManager()->CanCompleteCollection(collectionId);
    // Event sets have one panel for both states, so their unavailable look is applied by hand
    // below, while other sets get a separate disabled panel.
    const char* element = isEvent       ? "pnl_collection_event"
                          : completable ? "pnl_collection"
                                        : "pnl_collection_disable";
    std::unique_ptr<UIElement> unit = SceneManager::Get().CreateUIElement(kTemplate, element);
    if (!unit) return nullptr;
    auto* unitPanel = dynamic_cast<UIPanel*>(unit.get());
    auto* button = dynamic_cast<UIPanel*>(Find(unit.get(), "btn_collection"));
    if (!completable) {
        // Clicks still arrive; only the pressed look and sound go.
        if (unitPanel != nullptr) unitPanel->SetButton(false);
        if (isEvent) {
            SetImageByName(Find(button, "img_btn"), kSpentEventButton);
            if (button != nullptr) button->SetButton(false);
        }
    }
    const std::string id = std::to_string(collectionId);
    unit->SetName(kUnitPrefix + id);
    unit->SetTag(kUnitPrefix + id);
    if (button != nullptr) {
        // Renaming has to come after the search for "btn_collection" above, which would not find
        // the button under its new name. MsgProc depends on the prefix followed directly by the
        // id.
        button->SetName(kButtonPrefix + id);
        button->SetTag("btn_collection");
    }
    if (!isEvent) {
        // Numbers are shown from 1: ordinal 0 reads "1". Event units leave this text alone.
        if (UIElement* index = Find(unit.get(), "txt_index")) index->SetText(std::to_string(ordinal + 1));
    }
    // The slots must be filled in ascending order, because the room for a count depends on the
    // finished label of the slot before it.
    for (int32_t slot = 0; slot < 3; ++slot) {
        const CollectionRequirement& item = set.items[slot];
        FillRequiredItem(*unit, slot, item.object_kind, item.ref_id, item.cnt);
    }
    if (auto* box = dynamic_cast<UIPanel*>(Find(unit.get(), "pnl_item")))
        RewardItemList::Get().SetItemBoxImageByKindName(box, set.reward_res_csv_type, set.reward_ref_id,
                                                        set.reward_cnt, nullptr, -1, -1);
    if (UIElement* title = Find(unit.get(), "txt_title")) title->SetText(set.name);
    return unit;
}

void SceneCollection::FillRequiredItem(UIElement& unit, int32_t slot, int32_t kind, int32_t refId,
                                       int32_t required) {
    using namespace collection_book;
    const std::string n = std::to_string(slot);
    if (const std::string icon = RequiredItemIcon(kind, refId); !icon.empty()) {
        UIElement* image = Find(&unit, "img_item_" + n);
        if (image != nullptr) {
            // The widget's size is read before the picture is set, since setting it gives the
            // widget the picture's own size. The first size is the box to fit into, the second the
            // icon to shrink.
            const UISize box = image->GetSize();
            SetImageByName(image, icon);
            const UISize fitted = FitIconSize(box, image->GetSize(), kind == OBJECT_KIND_FIELD_OBJECT);
            image->SetSize(fitted.width, fitted.height);
        }
    }
    UIElement* text = Find(&unit, "txt_item_" + n);
    UIElement* background = Find(&unit, "img_item_bg_" + n);
    const int64_t held = HeldCount(kind, refId);
    // A negative count means there is nothing to count, so the text and its label are hidden. A
    // count of 0 is shown, as in "0/5".
    if (held < 0) {
        if (text != nullptr) text->SetRender(false);
        if (background != nullptr) background->SetRender(false);
        return;
    }
    const std::string shown = std::to_string(held) + "/" + std::to_string(required);
    // Swapping the picture can change the label's size, which is why the label is measured only
    // further down.
    if (held < required) SetImageByName(background, kShortBackground);
    if (text == nullptr) return;
    text->SetText(shown);
    // Three characters such as "3/5" keep the template's box; longer counts are widened below.
    if (shown.size() < 4) return;
    const UISize size = text->GetSize();
    // Positions are read in absolute terms but set relative to the unit, hence the unit's origin
    // is subtracted throughout.
    const UIPoint at = text->GetAbsolutePosition();
    const UIPoint origin = unit.GetAbsolutePosition();
    const int32_t right = at.x - origin.x + size.width;
    // The wanted width is cut to the room on the left. Take a box at x 100, width 50, so right is
    // 150: "12/50" wants 50 + 28 - 1 = 77, but with a left bound of 80 only 70 remain. The box
    // then starts at 150 - 70 = 80.
    const int32_t width = std::min(CountTextWidth(size.width, shown), right - CountLeftBound(unit, slot));
    text->SetSize(width, size.height);
    // Must follow the resize, because the font is fitted to the box's current width.
    FitCountFont(*text);
    // The box grows to the left: its right edge stays.
    text->SetPosition(at.x - origin.x + size.width - width, at.y - origin.y);
    // The dark label under the count grows with it, so a long count is not written past its edge.
    if (background != nullptr) {
        const UISize label = background->GetSize();
        const UIPoint labelAt = background->GetAbsolutePosition();
        // The label gains exactly what the text box gained, and its left edge moves by the same
        // amount: a box going from 50 to 70 turns a 60 wide label into 80, starting 20 further
        // left.
        const int32_t grown = label.width + width - size.width;
        background->SetSize(grown, label.height);
        background->SetPosition(labelAt.x - origin.x + label.width - grown, labelAt.y - origin.y);
    }
}

int32_t SceneCollection::CountLeftBound(UIElement& unit, int32_t slot) {
    using collection_book::Find;
    const UIPoint origin = unit.GetAbsolutePosition();
    // The first count may grow over its own icon, no further; a later one stops a gap short of the
    // count before it, whose right edge never moves.
    if (slot == 0) {
        const UIElement* icon = Find(&unit, "img_item_0");
        // Without an icon the unit's own left edge is the limit.
        return icon != nullptr ? icon->GetAbsolutePosition().x - origin.x : 0;
    }
    // The count before, and its label, which takes its picture's own size and may reach past it.
    const std::string before = std::to_string(slot - 1);
    // Takes whichever of the two reaches further: a count ending at 150 with a label ending at 156
    // gives a bound of 160. If both are missing, only the gap remains.
    int32_t right = 0;
    for (const UIElement* widget :
         {Find(&unit, "txt_item_" + before), Find(&unit, "img_item_bg_" + before)}) {
        if (widget != nullptr)
            right = std::max(right, widget->GetAbsolutePosition().x - origin.x + widget->GetSize().width);
    }
    return right + kCountGap;
}

// Goes down one size at a time and measures again after each step. At the smallest size the loop
// ends even if the text is still too wide, so the fit is not guaranteed.
void SceneCollection::FitCountFont(UIElement& text) {
    auto* label = dynamic_cast<UIStatic*>(&text);
    if (label == nullptr) return;
    // A count held to its room is written smaller until it fits there: a purse's gold beside a large
    // requirement would otherwise run into the next count.
    while (label->GetFontSize() > kSmallestCountFont && label->GetTextWidth() > label->GetSize().width)
        label->SetFontSize(label->GetFontSize() - 1);
}

std::string SceneCollection::RequiredItemIcon(int32_t kind, int32_t refId) {
    using namespace collection_book;
    switch (kind) {
        case OBJECT_KIND_FIELD_OBJECT: {
            const FieldObjectMasterRecord* row = FindMasterRow(&DataManager::fieldObjects, refId);
            // Field object rows name their picture without the extension. The empty check keeps a
            // row without a picture from turning into a bare ".png"; the other kinds' names are
            // used as they stand.
            return row != nullptr && !row->image.empty() ? row->image + ".png" : std::string();
        }
        case OBJECT_KIND_DRAGON_BALL: {
            const DragonBallMasterRecord* row = FindMasterRow(&DataManager::dragonBalls, refId);
            return row != nullptr ? row->image : std::string();
        }
        case OBJECT_KIND_COLLECTION_ITEM: {
            const CollectionItemMasterRecord* row = FindMasterRow(&DataManager::collectionItems, refId);
            return row != nullptr ? row->image : std::string();
        }
        case OBJECT_KIND_CURRENCY:
            return refId >= 0 && refId < 4 ? kCurrencyIcons[refId] : std::string();
        default:
            return {};
    }
}

int64_t SceneCollection::HeldCount(int32_t kind, int32_t refId) {
    using namespace collection_book;
    const TownObject* own = GameStateManager::Get().GetMyTown();
    // Without an own town no count is known, so the answer is the same -1 as for an uncounted kind
    // and the unit hides the number.
    if (own == nullptr) return -1;
    switch (kind) {
        case OBJECT_KIND_FIELD_OBJECT:
            return ItemsHeld(*own, refId);
        case OBJECT_KIND_DRAGON_BALL:
            return CountIn(own->dragonBalls, refId);
        case OBJECT_KIND_COLLECTION_ITEM:
            return CountIn(own->collectionItems, refId);
        case OBJECT_KIND_CURRENCY:
            return own->HeldCurrency(refId);
        default:
            return -1;
    }
}

// For a box of 60 by 60, an icon of 120 by 90 is scaled by 0.5 to 60 by 45; as a field object the
// scale becomes 0.4 and the result 48 by 36. A division happens only when the icon's side exceeds
// the box's, so an icon of size zero is never a divisor.
UISize SceneCollection::FitIconSize(UISize box, UISize icon, bool fieldObject) {
    const auto w0 = static_cast<float>(box.width);
    const auto h0 = static_cast<float>(box.height);
    const auto w1 = static_cast<float>(icon.width);
    const auto h1 = static_cast<float>(icon.height);
    float scale = 1.0f;
    if (w1 > h1) {
        if (w1 > w0) scale = w0 / w1;
    } else if (h1 > h0) {
        scale = h0 / h1;
    }
    // Applies to icons that already fit as well, so a field object is drawn smaller than its
    // picture in either case.
    if (fieldObject) scale = scale * 80.0f / 100.0f;
    return {static_cast<int32_t>(w1 * scale), static_cast<int32_t>(h1 * scale)};
}

int32_t SceneCollection::CountTextWidth(int32_t width, const std::string& text) {
    const auto n = static_cast<int32_t>(text.size());
    if (n < 4) return width;
    // This is 14 * (n - 3). For "11/20" in a box of 50, five characters add 28 and the two ones
    // take away 2, giving 76.
    int32_t grown = width + 14 * n - 42;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '1') --grown;
    }
    return grown;
}

void SceneCollection::SetImageByName(UIElement* widget, const std::string& imageName) {
    auto* image = dynamic_cast<UIPanelImage*>(widget);
    // A null widget fails the cast too, so callers can pass the result of a search without testing
    // it.
    if (image == nullptr) return;
    RewardItemList::SetPanelImageToFit(image, imageName, false);
    // Recorded even when the picture cannot be loaded now: the widget looks it up again when drawn.
    image->SetImageName(imageName);
}

void SceneCollection::OnDraw(UIPoint) {
    if (m_pIndicator) m_pIndicator->Update();
}

void SceneCollection::OnHide() {
    // The bar is detached and destroyed before the list pointer is dropped, so nothing here still
    // refers to the list once the screen is hidden. The next opening makes a new bar.
    if (m_pIndicator) m_pIndicator->Clear();
    m_pIndicator.reset();
    m_pList = nullptr;
    field_->readouts().UpdateCollectionNewMark();
}

// Handles clicks on the exit button and on the units' reward buttons. A reward click goes from the
// button's name to the set id, then to the completable test and the limit check, and ends in a
// request or a question.
int32_t SceneCollection::MsgProc(const std::string& name, int32_t event, UIElement*) {
    if (event != kEventClick) return 1;
    if (name == "btn_exit") {
        vesk::SoundManager::Get().PlaySound("Sound_UI_006", false);
        SceneManager::Get().CloseScene(kName);
        return 1;
    }
    const std::string_view prefix = kButtonPrefix;
    // Clicks on the unit panel itself carry a different prefix and end here; only the button
    // inside it claims the reward.
    if (name.compare(0, prefix.size(), prefix) != 0) return 1;
    int32_t id = 0;
    const char* digits = name.data() + prefix.size();
    // Parsing does not throw: "btn_collection_item_12" gives 12, and a name without digits leaves
    // id at 0, which then has to pass the same lookup as any other id.
    std::from_chars(digits, name.data() + name.size(), id);
    m_iSelectedCollectionId = id;
    DataManager* store = GetDataManager();
    // Completability is tested again at the click, because the button of an ordinary disabled unit
    // still sends its clicks.
    if (store == nullptr || store->collections.count(id) == 0 || !store->CanCompleteCollection(id)) return 1;
    // The reward rebuilds the list from scratch, so the offset is saved now for
    // SetCollectionReward to restore.
    if (m_pList != nullptr) m_ptSavedScroll = m_pList->GetScrollOffset();
    std::string limit;
    if (CheckRewardLimit(id, limit)) {
        RequestReward();
        return 1;
    }
    const std::string message = FormatTextLimited(kWarningLimit, collection_book::Text(0), limit, limit);
    // The first button sends "GetReward" to this scene, where OnPopupResult continues with the id
    // already selected. The second carries no command, so choosing it requests nothing.
    SceneManager::Get().ShowBox(
        {.message = message,
         .splitMessage = true,
         .buttons = {{.text = collection_book::Text(1), .target = kName, .command = "GetReward"},
                     {.text = ::GetText("SceneManager", 1)}}});
    return 1;
}

void SceneCollection::OnPopupResult(const std::string& command) {
    // Only the shown collection, whose set the question named, claims its reward.
    if (command == "GetReward" && IsShown()) RequestReward();
}

// Shared by the direct click and the confirmed warning; both rely on m_iSelectedCollectionId being
// set beforehand. The "Loading" scene opened here is closed by SetCollectionReward.
bool SceneCollection::RequestReward() {
    // "Loading" waits only for a request that is on its way.
    if (RequestCollectionReward(m_iSelectedCollectionId) != 1) return false;
    Net::OpenScene("Loading");
    return true;
}

// A false result leads to a question, not a refusal. Missing data and reward words without a
// branch here return true, so the request goes out without a warning.
bool SceneCollection::CheckRewardLimit(int32_t collectionId, std::string& message) {
    using namespace collection_book;
    const CollectionMasterRecord* set = FindMasterRow(&DataManager::collections, collectionId);
    TownObject* own = GameStateManager::Get().GetMyTown();
    const DataManager* store = GetDataManager();
    if (set == nullptr || own == nullptr || store == nullptr) return true;
    const GameConstants& caps = GameStateManager::Get().constants;
    const std::string& word = set->reward_res_csv_type;
    const int32_t cnt = set->reward_cnt;
    const int32_t id = set->reward_ref_id;
    // Sets the message and returns false in one go, so every branch below can end in a single
    // expression and no failure leaves the message unset.
    const auto refuse = [&message](std::string text) {
        message = std::move(text);
        return false;
    };
    // Reaching the cap exactly is allowed: 999999000 gold plus 999 passes, plus 1000 warns.
    if (word == "GOLD") return Exceeds(own->gold, cnt, kBookMaxGold) ? refuse(Text(2)) : true;
    if (word == "CASH") return Exceeds(own->cash, cnt, kBookMaxCash) ? refuse(Text(3)) : true;
    if (word == "HEART") return Exceeds(own->hearts, cnt, kBookMaxHeart) ? refuse(Text(4)) : true;
    // Experience is judged by level alone; the amount plays no part, and the warning comes only
    // once the highest level is reached.
    if (word == "TOWN_XP") return own->level >= store->maxTownLevel ? refuse(Text(5)) : true;
    // An item the town holds none of counts as 0 held: a reward past the cap warns all the same.
    if (word == "COLLECTION_ITEM")
        return Exceeds(CountIn(own->collectionItems, id), cnt, caps.MAX_ITEM_CNT_COLLECTION) ? refuse(Text(6))
                                                                                             : true;
    if (word == "FOBJECT") {
        if (!Exceeds(ItemsHeld(*own, id), cnt, caps.MAX_ITEM_CNT_FIELD_OBJECT)) return true;
        const FieldObjectMasterRecord* row = FindMasterRow(&DataManager::fieldObjects, id);
        // For this and the following item kinds the message is the item's own name, empty if its
        // row is missing, where the branches above use a fixed text.
        return refuse(row != nullptr ? row->name : std::string());
    }
    if (word == "USABLE_ITEM") {
        const UsableItemMasterRecord* row = FindMasterRow(&DataManager::usableItems, id);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. An item without a row is held to the normal cap.
        const bool treasure =
            row != nullptr && row->effect_type_string.rfind("open_treasure_box_by_", 0) == 0;
        const int64_t cap =
            treasure ? caps.MAX_ITEM_CNT_USABLE_ITEM_TREASURE : caps.MAX_ITEM_CNT_USABLE_ITEM_NORMAL;
        if (!Exceeds(ItemsHeld(*own, id), cnt, cap)) return true;
        return refuse(row != nullptr ? row->name : std::string());
    }
    // All three words draw on the same dragon ball counts and share one cap.
    if (word == "DRAGON_BALL" || word == "BALL1" || word == "BALL2") {
        if (!Exceeds(CountIn(own->dragonBalls, id), cnt, caps.MAX_ITEM_CNT_DRAGON_BALL)) return true;
        const DragonBallMasterRecord* row = FindMasterRow(&DataManager::dragonBalls, id);
        return refuse(row != nullptr ? row->name : std::string());
    }
    return true;
}

// Applies the reward in a fixed order: take the required items, add the reward, refresh the field,
// then rebuild the book. The rebuild reads the town's counts, so it has to come after both
// changes. The two early exits happen before anything is altered.
bool SceneCollection::SetCollectionReward(const CollectionViews& field, bool keepItems) {
    using namespace collection_book;
    const CollectionMasterRecord* set = FindMasterRow(&DataManager::collections, m_iSelectedCollectionId);
    TownObject* own = GameStateManager::Get().GetMyTown();
    if (set == nullptr || own == nullptr) return false;
    if (!keepItems) TakeRequiredItems(*own, *set);
    const std::string& word = set->reward_res_csv_type;
    RewardItemList& rewards = RewardItemList::Get();
    // The reward list is shared, so entries left from an earlier reward would otherwise show up in
    // this popup.
    rewards.Clear();
    // These two words add nothing to the town here and are only logged. The list stays empty, and
    // the popup at the end is therefore not opened.
    if (word == "NPC") {
        std::printf("npc fail > %s\n", "SetCollectionReward");
    } else if (word == "DRAGON_XP") {
        std::printf("dragonXP add fail > %s\n", "SetCollectionReward");
    } else {
        // Items join the bag; currencies and town XP came with the reply's status array and are
        // judged against the purse the reply found. The popup lists what the town took.
        int32_t kind = -1;
        // Both start at -1 and are filled in by KindFromName from the reward word and its
        // reference id.
        int32_t id = -1;
        RewardItemList::KindFromName(word, set->reward_ref_id, kind, id);
        own->TakeReward(kind, id, set->reward_cnt, -1, [&](int32_t taken) { rewards.Add(kind, id, taken); });
    }
    // Done whether or not the book is on screen, since the field's marks depend on neither the
    // list nor the scroll position.
    RefreshField(field);
    if (SceneManager::Get().IsSceneShown(kName)) {
        InitCategoryCollectionUI();
        // The offset can only be restored on the new list, after its content height is set. A
        // failed rebuild leaves the pointer null and skips this.
        if (m_pList != nullptr) m_pList->SetScrollOffset(m_ptSavedScroll.x, m_ptSavedScroll.y);
    }
    Net::CloseScene("Loading");
    // Nothing the town took, no empty list.
    if (rewards.Size() >= 1) Net::OpenScene("TreasureCompletePopup");
    return true;
}

// Works on the views passed in by the caller of SetCollectionReward, not on the ones kept at
// registration.
void SceneCollection::RefreshField(const CollectionViews& field) {
    field.balloons().RefreshLairBalloon();
    field.readouts().UpdateCollectionNewMark();
}
