/*
 * Holds the rewards just received and turns one reward at a time into a filled item box. A fill
 * first hides the optional children, then branches on the kind to a routine that keeps one way of
 * drawing (icon, sprite or field object) and hides or removes the others, and last settles the
 * count badge. Reward words are translated to a kind and id before they join the same path.
 * Removed children are parked in the list object until the next fill, so boxes filled one after
 * another share that state.
 */
#include "Scene/GameScene/Common/RewardItemList.h"

#include <cmath>
#include <string>
#include <utility>

#include "App/Log.h"
#include "Data/OBJECT_KIND.h"
#include "Graphics/RCTexture.h"
#include "Graphics/TextureManager.h"
#include "State/DragonData.h"
#include "State/DragonRace.h"
#include "State/MasterRows.h"
#include "UI/ShowIfPresent.h"
#include "UI/UIItemBox.h"
#include "UI/UIPanel.h"
#include "UI/UIPanelImage.h"
#include "UI/UISpriteBox.h"

namespace {

// Icons of the currencies by id (gold, cash, energy, heart).
constexpr const char* kCurrencyIcons[] = {"2_icon\\item_07.png", "2_icon\\item_06.png", "2_icon\\item_05.png",
                                          "2_icon\\item_03.png"};
constexpr const char* kTownXpIcon = "2_icon\\item_08.png";
constexpr const char* kDragonXpIcon = "2_icon\\item_02.png";
constexpr const char* kUnknownDragonIcon = "2_icon\\R.png";
constexpr int32_t kUnknownDragonWidth = 84;
constexpr int32_t kUnknownDragonHeight = 94;

struct KindWord {
    const char* word;
    int32_t kind;
    int32_t id;  // -1: the given id is stored
};
// Words are matched exactly, case included. Several words may share a kind, as "BALL1" and "BALL2"
// do, and the word itself is not kept once translated.
constexpr KindWord kKindWords[] = {
    {"GOLD", RewardItemList::kCurrency, CURRENCY_GOLD},
    {"CASH", RewardItemList::kCurrency, CURRENCY_CASH},
    {"ENERGY", RewardItemList::kCurrency, CURRENCY_ENERGY},
    {"HEART", RewardItemList::kCurrency, CURRENCY_HEART},
    {"TOWN_XP", RewardItemList::kTownXp, -1},
    {"NPC", RewardItemList::kNpc, -1},
    {"BALL1", RewardItemList::kDragonBall, -1},
    {"BALL2", RewardItemList::kDragonBall, -1},
    {"FOBJECT", RewardItemList::kFieldObject, -1},
    {"LAIR", RewardItemList::kFieldObject, -1},
    {"COLLECTION_ITEM", RewardItemList::kCollectionItem, -1},
    {"USABLE_ITEM", RewardItemList::kUsableItem, -1},
};

// A missing child and a child of another widget type both come back as null, so callers need one
// check for the two cases.
UIPanelImage* IconOf(UIPanel& box) { return dynamic_cast<UIPanelImage*>(box.GetChild("img_item")); }
UISpriteBox* SpriteOf(UIPanel& box) { return dynamic_cast<UISpriteBox*>(box.GetChild("ani_item")); }

void ShowAmount(UIPanel& box, int32_t count) {
    if (UIElement* text = box.GetChild("txt_currency")) {
        text->SetText(std::to_string(count));
        text->SetRender(true);
    }
}

// Fit and centre: the picture shrunk into the icon's box and moved by the centring offset.
void FitIcon(UIPanel& box, const std::string& picture) {
    UIPanelImage* icon = IconOf(box);
    if (icon == nullptr) return;
    // The position is read before the picture changes, because the returned offset is relative to
    // the corner of the former box.
    const UIPoint at = icon->GetPosition();
    const UIPoint shift = RewardItemList::SetPanelImageToFit(icon, picture, true);
    icon->SetPosition(at.x + shift.x, at.y + shift.y);
}

// Scales the icon about its centre by f, then moves it by the offsets (already scaled).
void ScaleIcon(UIPanel& box, float f, float offsetX, float offsetY) {
    UIPanelImage* icon = IconOf(box);
    if (icon == nullptr) return;
    const UISize size = icon->GetSize();
    const UIPoint at = icon->GetPosition();
    const float w = static_cast<float>(size.width);
    const float h = static_cast<float>(size.height);
    // An 80 by 80 icon at (10, 10) with f = 0.5 becomes 40 by 40 at (30, 30): half of the lost 40
    // goes to each side. An offsetX of 4 then puts it at x 34. Fractions are cut off at each
    // conversion.
    icon->SetSize(static_cast<int32_t>(w * f), static_cast<int32_t>(h * f));
    const int32_t x = at.x + static_cast<int32_t>((w - w * f) / 2.0f);
    const int32_t y = at.y + static_cast<int32_t>((h - h * f) / 2.0f);
    icon->SetPosition(static_cast<int32_t>(static_cast<float>(x) + offsetX),
                      static_cast<int32_t>(static_cast<float>(y) + offsetY));
}

// The badge grows 14 pixels per further digit, one less for each "1" but the last digit, to the left.
void WidenBadge(UIPanel& box, const std::string& digits) {
    UIElement* badge = box.GetChild("img_count_bg");
    if (badge == nullptr || digits.size() < 2) return;
    // "25" adds 14, "10" adds 13, and "112" adds 28 - 2 = 26. The same amount is taken from x
    // below, which keeps the badge's right edge in place.
    int32_t extra = 14 * static_cast<int32_t>(digits.size() - 1);
    for (size_t i = 0; i + 1 < digits.size(); ++i) {
        if (digits[i] == '1') --extra;
    }
    const UISize size = badge->GetSize();
    const UIPoint at = badge->GetPosition();
    badge->SetSize(size.width + extra, size.height);
    badge->SetPosition(at.x - extra, at.y);
}

// Hiding is tested first, so it works for every kind, even those the later branches leave alone.
// Otherwise counted kinds show a badge, amounts hide it because their number stands in
// "txt_currency", and the remaining kinds keep the badge as the template has it.
void FillBadge(UIPanel& box, int32_t kind, int32_t count, bool hideCount) {
    if (hideCount) {
        ShowChildIfPresent(&box, "img_count_bg", false);
        ShowChildIfPresent(&box, "txt_count", false);
        return;
    }
    if (kind == 0 || kind == OBJECT_KIND_NO_REWARD || kind == OBJECT_KIND_NOT_TAKEN) {
        LogPrintf("Error : %s - %d\n", "SetItemBoxImage", 602);
        return;
    }
    // The range test depends on the numeric order of the OBJECT_KIND codes: a code placed between
    // the field object and the usable item is counted unless it is excluded here, as currency is.
    const bool counted = (kind >= RewardItemList::kFieldObject && kind <= RewardItemList::kUsableItem &&
                          kind != RewardItemList::kCurrency) ||
                         kind == RewardItemList::kDragon;
    if (!counted) {
        if (kind == RewardItemList::kCurrency || kind == RewardItemList::kTownXp ||
            kind == RewardItemList::kDragonXp) {
            ShowChildIfPresent(&box, "img_count_bg", false);
            ShowChildIfPresent(&box, "txt_count", false);
        }
        return;
    }
    const std::string digits = std::to_string(count);
    WidenBadge(box, digits);
    // A single item shows no number, so the badge appears from 2 upward; below that the text is
    // hidden without being rewritten.
    const bool shown = count >= 2;
    if (UIElement* text = box.GetChild("txt_count")) {
        if (shown) text->SetText(digits);
        text->SetRender(shown);
    }
    ShowChildIfPresent(&box, "img_count_bg", shown);
    ShowChildIfPresent(&box, "txt_currency", false);
}

}  // namespace

// Calling Get is enough to construct the function's static instance. Statics are destroyed in
// reverse order of construction, so a list made first outlives singletons of the same sort made
// after it.
void RewardItemList::Create() { Get(); }

RewardItemList& RewardItemList::Get() {
    static RewardItemList instance;
    return instance;
}

void RewardItemList::Clear() { items_.clear(); }

int32_t RewardItemList::Size() const { return static_cast<int32_t>(items_.size()); }

void RewardItemList::Add(int32_t kind, int32_t id, int32_t count) {
    // Each reward has its own allocation, so a pointer handed out by Get(index) stays good while
    // later additions make the vector grow.
    auto item = std::make_unique<RewardItem>();
    item->kind = kind;
    item->id = id;
    item->count = count;
    items_.push_back(std::move(item));
}

// "GOLD" with id 7 yields the currency kind and CURRENCY_GOLD, dropping the 7; "FOBJECT" with id 7
// yields the field object kind and 7. Both outputs are written on every path, so callers need not
// rely on their starting values.
void RewardItemList::KindFromName(std::string_view word, int32_t id, int32_t& kind, int32_t& outId) {
    for (const KindWord& entry : kKindWords) {
        if (word != entry.word) continue;
        kind = entry.kind;
        outId = entry.id < 0 ? id : entry.id;
        return;
    }
    kind = -1;
    outId = -1;
}

// An unknown word still appends an entry, with kind and id -1, so the list's size matches the
// number of calls.
void RewardItemList::AddByKindName(std::string_view word, int32_t id, int32_t count) {
    int32_t kind = -1;
    int32_t stored = -1;
    KindFromName(word, id, kind, stored);
    Add(kind, stored, count);
}

void RewardItemList::AddWithLook(int32_t kind, int32_t id, int32_t count, const Costume& costume,
                                 int32_t race, int32_t level) {
    Add(kind, id, count);
    RewardItem& item = *items_.back();
    item.costume = costume;
    item.race = race;
    item.level = level;
}

const RewardItem* RewardItemList::Get(int32_t index) const {
    if (index < 0 || index >= Size()) return nullptr;
    return items_[static_cast<size_t>(index)].get();
}

UIPoint RewardItemList::SetPanelImageToFit(UIPanelImage* image, const std::string& imageName, bool fit) {
    if (image == nullptr) return {0, 0};
    // This size is the frame to fit into. It must be read before SetTexture, since the size read
    // after that call is taken as the picture's own.
    const UISize before = image->GetSize();
    const RC_TEXTURE* piece = TextureManager::GetTexture(imageName);
    // A failed lookup is tried once more after GetSpriteTexture. If that fails too, the widget
    // keeps its texture and name, and the fit below finds an unchanged size, giving scale 1 and
    // offset (0, 0).
    if (piece == nullptr) {
        TextureManager::GetSpriteTexture(imageName);
        piece = TextureManager::GetTexture(imageName);
    }
    if (piece != nullptr) {
        image->SetTexture(piece, false, false, true);
        image->SetImageName(imageName);
    }
    if (!fit) return {0, 0};
    const float w0 = static_cast<float>(before.width);
    const float h0 = static_cast<float>(before.height);
    const UISize now = image->GetSize();
    const float w = static_cast<float>(now.width);
    const float h = static_cast<float>(now.height);
    float k = 1.0f;
    // The longer side decides the scale, with a square treated as tall. A 120 by 80 picture in a
    // 60 by 60 frame gets k = 0.5, becomes 60 by 40 and returns the offset (0, 10).
    if (w > h && w > w0) {
        k = w0 / w;
    } else if (w <= h && h > h0) {
        k = h0 / h;
    }
    image->SetSize(static_cast<int32_t>(w * k), static_cast<int32_t>(h * k));
    return {static_cast<int32_t>((w0 - w * k) / 2.0f), static_cast<int32_t>((h0 - h * k) / 2.0f)};
}

void RewardItemList::SetSpriteBoxTypeAndMotion(UISpriteBox* box, const std::string& spriteSet,
                                               const std::string& motion) {
    if (box == nullptr) return;
    box->GetSprite().SetSpriteSet(spriteSet);
    box->GetSprite().SetMotion(motion);
}

void RewardItemList::TakeOut(UIPanel& box, std::string_view child) {
    // The child is moved aside rather than destroyed, because the fill may be running inside that
    // child's own handler. A child the box lacks gives null and nothing is stored.
    if (std::unique_ptr<UIElement> out = box.RemoveChild(child)) takenOut_.push_back(std::move(out));
}

void RewardItemList::FillPicture(UIPanel& box, const std::string& picture) {
    FitIcon(box, picture);
    ShowChildIfPresent(&box, "ani_item", false);
    TakeOut(box, "ibox_item");
}

void RewardItemList::FillField(UIPanel& box, int32_t id, float scale) {
    const FieldObjectMasterRecord* found = FindMasterRow(&DataManager::fieldObjects, id);
    // A missing row is replaced by a default-built record, so the code below needs no null checks.
    const FieldObjectMasterRecord row = found ? *found : FieldObjectMasterRecord{};
    // Offsets follow the caller's scale alone, while the size also takes the row's item_scale.
    // With offset 10, item_scale 2 and scale 0.5, the object moves by 5 and is drawn at factor 1.
    const float offsetX = static_cast<float>(row.item_offset_x) * scale;
    const float offsetY = static_cast<float>(row.item_offset_y) * scale;
    if (!row.image_for_inven.empty()) {
        // The picture is fitted before it is scaled, so the row's factor applies to the fitted
        // size and the centring holds.
        FitIcon(box, row.image_for_inven + ".png");
        ScaleIcon(box, row.item_scale * scale, offsetX, offsetY);
        ShowChildIfPresent(&box, "ani_item", false);
        TakeOut(box, "ibox_item");
        return;
    }
    // Without an inventory picture the object itself is drawn, so this is the one branch that
    // leaves "ibox_item" in the box and hides the icon instead.
    if (auto* object = dynamic_cast<UIItemBox*>(box.GetChild("ibox_item"))) {
        object->SetClassId(id, row.item_scale * scale);
        const UIPoint at = object->GetPosition();
        object->SetPosition(static_cast<int32_t>(static_cast<float>(at.x) + offsetX),
                            static_cast<int32_t>(static_cast<float>(at.y) + offsetY));
    }
    ShowChildIfPresent(&box, "img_item", false);
    ShowChildIfPresent(&box, "ani_item", false);
}

void RewardItemList::FillAmount(UIPanel& box, int32_t kind, int32_t id, int32_t count) {
    // This must follow the hiding of "txt_currency" in SetItemBoxImage, which would otherwise
    // blank the amount again.
    ShowAmount(box, count);
    std::string picture;
    if (kind == kTownXp) {
        picture = kTownXpIcon;
    } else if (kind == kDragonXp) {
        picture = kDragonXpIcon;
    } else if (id >= 0 && id < static_cast<int32_t>(std::size(kCurrencyIcons))) {
        picture = kCurrencyIcons[id];
    }
    if (picture.empty()) {
        LogPrintf("Error : %s - %d", "SetItemBoxImage", 399);
    } else {
        FitIcon(box, picture);
    }
    ShowChildIfPresent(&box, "ani_item", false);
    TakeOut(box, "ibox_item");
}

void RewardItemList::FillUsable(UIPanel& box, int32_t id, float scale) {
    const UsableItemMasterRecord* found = FindMasterRow(&DataManager::usableItems, id);
    const UsableItemMasterRecord row = found ? *found : UsableItemMasterRecord{};
    UISpriteBox* sprite = SpriteOf(box);
    if (!row.sprite.empty() && sprite != nullptr) {
        // The size is saved and put back after the sprite set, motion and scale change, so the
        // widget keeps the size the template gave it.
        const UISize size = sprite->GetSize();
        SetSpriteBoxTypeAndMotion(sprite, "effect_general", row.sprite);
        sprite->spriteScale = row.scale * scale;
        sprite->spriteOffset.y = static_cast<int32_t>(static_cast<float>(sprite->spriteOffset.y) +
                                                      static_cast<float>(row.offset_y) * scale);
        ShowChildIfPresent(&box, "img_item", false);
        sprite->SetSize(size.width, size.height);
    } else {
        // An item without a row keeps the template's picture.
        if (!row.image.empty()) FitIcon(box, row.image + ".png");
        // The factor applies to whatever picture the icon now holds, the row's or the template's.
        ScaleIcon(box, row.scale * scale, 0.0f, 0.0f);
        ShowChildIfPresent(&box, "ani_item", false);
    }
    TakeOut(box, "ibox_item");
}

// A negative race or level means the look is unknown and a fixed picture stands in for the dragon.
// Otherwise the icon is removed and the sprite is dressed from race, level and costume.
void RewardItemList::FillDragon(UIPanel& box, const Costume* costume, int32_t race, int32_t level) {
    if (race < 0 || level < 0) {
        UIPanelImage* icon = IconOf(box);
        if (icon != nullptr) {
            const UIPoint at = icon->GetPosition();
            const UIPoint shift = SetPanelImageToFit(icon, kUnknownDragonIcon, true);
            // The fit contributes the centring offset only; the size is then set to fixed values
            // and the icon moved 3 to the left.
            icon->SetSize(kUnknownDragonWidth, kUnknownDragonHeight);
            icon->SetPosition(at.x + shift.x - 3, at.y + shift.y);
        }
        ShowChildIfPresent(&box, "ani_item", false);
        TakeOut(box, "ibox_item");
        return;
    }
    TakeOut(box, "img_item");
    TakeOut(box, "ibox_item");
    UISpriteBox* sprite = SpriteOf(box);
    if (sprite == nullptr) return;
    // Levels 0 to 2 use the hatchling sprite set and a single scale for all races. From level 3
    // the race decides the adjustments, and races not named below keep the template's scale and
    // offset.
    const bool hatchling = level < 3;
    const std::string set = GetDragonSpriteSet(race, hatchling);
    const Costume parts = costume ? *costume : Costume{};
    std::array<int, RewardItem::kCostumeParts> layers{};
    for (size_t i = 0; i < layers.size(); ++i) layers[i] = parts[i];
    Sprite& drawn = sprite->GetSprite();
    drawn.SetSpriteSet(set);
    drawn.SetParts(layers, set);
    drawn.SetMotion("stand_00");
    sprite->SetRender(true);
    if (hatchling) {
        sprite->spriteScale = 1.25f;
    } else if (race == kWesternRace) {
        sprite->spriteOffset.y += 5;
        sprite->spriteScale = 0.7f;
    } else if (race == kEasternRace) {
        const UIPoint at = sprite->GetPosition();
        sprite->SetPosition(at.x - 38, at.y);
        // Offsets are added to the template's own, whereas spriteScale is replaced. A non-zero
        // fifth costume part adds 20 to this race's y offset.
        if (parts[4] != 0) sprite->spriteOffset.y += 20;
        sprite->spriteScale = 0.7f;
    }
}

void RewardItemList::SetItemBoxImage(UIPanel* box, int32_t kind, int32_t id, int32_t count, bool hideCount,
                                     bool /*unused*/, bool hideNewMark, const Costume* costume, int32_t race,
                                     int32_t level, float scale) {
    // The children taken out by earlier fills are no longer in any tree nor in any handler.
    takenOut_.clear();
    if (box == nullptr) return;
    // The optional children are reset before the kind is examined, so a kind that fills nothing
    // still leaves them hidden.
    ShowChildIfPresent(box, "img_shadow", false);
    ShowChildIfPresent(box, "img_gold", false);
    ShowChildIfPresent(box, "txt_currency", false);
    ShowChildIfPresent(box, "NewImage_item", !hideNewMark);
    switch (kind) {
        case kFieldObject:
        case kNpc:
            FillField(*box, id, scale);
            break;
        case kDragonBall:
        // Both kinds are drawn as a plain icon and differ only in the table that supplies its
        // name.
        case kCollectionItem: {
            std::string picture;
            if (kind == kDragonBall) {
                if (const DragonBallMasterRecord* row = FindMasterRow(&DataManager::dragonBalls, id))
                    picture = row->image;
            } else if (const CollectionItemMasterRecord* row =
                           FindMasterRow(&DataManager::collectionItems, id)) {
                picture = row->image;
            }
            FillPicture(*box, picture);
            break;
        }
        case kCurrency:
        case kTownXp:
        case kDragonXp:
            FillAmount(*box, kind, id, count);
            break;
        case kUsableItem:
            FillUsable(*box, id, scale);
            break;
        case kDragon:
            FillDragon(*box, costume, race, level);
            break;
        case 0:
        case OBJECT_KIND_NO_REWARD:
        case OBJECT_KIND_NOT_TAKEN:
            LogPrintf("Error : %s - %d\n", "SetItemBoxImage", 540);
            break;
        default:
            break;
    }
    // The badge comes last because for counted kinds it also hides "txt_currency", and it runs
    // even for kinds that the switch left unfilled.
    FillBadge(*box, kind, count, hideCount);
}

void RewardItemList::SetRewardItemBoxImage(UIPanel* box, const RewardItem& item) {
    // A dragon stored through plain Add has race 0 and level 0, which are not negative, so it is
    // drawn as a hatchling with all parts 0 and not as the unknown picture.
    SetItemBoxImage(box, item.kind, item.id, item.count, false, false, false, &item.costume, item.race,
                    item.level, 1.0f);
}

void RewardItemList::SetItemBoxImageByKindName(UIPanel* box, std::string_view word, int32_t id, int32_t count,
                                               const Costume* costume, int32_t race, int32_t level) {
    int32_t kind = -1;
    int32_t stored = -1;
    KindFromName(word, id, kind, stored);
    // The badge is hidden for every word, but currency and experience still show their amount,
    // which is a separate child. An unknown word arrives as kind -1 and leaves the template's
    // picture.
    SetItemBoxImage(box, kind, stored, count, true, false, false, costume, race, level, 1.0f);
}
