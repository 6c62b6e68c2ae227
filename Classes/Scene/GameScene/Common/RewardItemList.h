#pragma once
// The one list of rewards just received, and the filling of the item boxes that show one reward
// each. A producer empties the list before it appends; a screen that shows the list empties it when
// it is hidden. An item box is a panel from a template ("pnl_item" of "UtilityUI3") whose children
// are found by name: "img_item" (icon), "ani_item" (a dragon or effect sprite), "ibox_item" (a field
// object), "txt_currency" (an amount of currency or experience), "img_count_bg" and "txt_count" (the
// count badge), and optionally "img_shadow", "img_gold" and "NewImage_item". A child a box lacks is
// skipped.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Data/OBJECT_KIND.h"
#include "Scene/GameScene/Common/RewardItem.h"
#include "UI/Drawable.h"

class UIElement;
class UIPanel;
class UIPanelImage;
class UISpriteBox;

class RewardItemList {
public:
    // The reward kinds the boxes know, under the names the list's callers use.
    enum Kind : int32_t {
        kFieldObject = OBJECT_KIND_FIELD_OBJECT,
        kNpc = OBJECT_KIND_NPC,
        kDragonBall = OBJECT_KIND_DRAGON_BALL,
        kCollectionItem = OBJECT_KIND_COLLECTION_ITEM,
        kCurrency = OBJECT_KIND_CURRENCY,
        kUsableItem = OBJECT_KIND_USABLE_ITEM,
        kTownXp = OBJECT_KIND_TOWN_XP,
        kDragonXp = OBJECT_KIND_DRAGON_XP,
        kDragon = OBJECT_KIND_DRAGON,
    };
    using Costume = std::array<int32_t, RewardItem::kCostumeParts>;

    // The global list, made by the start-up before every other engine singleton.
    static void Create();
    static RewardItemList& Get();

    void Clear();
    void Add(int32_t kind, int32_t id, int32_t count);
    // The kind (and for currencies the id) from a reward word ("GOLD", "FOBJECT", …); -1, -1 for a
    // word the table lacks.
    void AddByKindName(std::string_view word, int32_t id, int32_t count);
    void AddWithLook(int32_t kind, int32_t id, int32_t count, const Costume& costume, int32_t race,
                     int32_t level);
    // Null for an index outside 0 .. Size() - 1; valid until the next Clear.
    const RewardItem* Get(int32_t index) const;
    int32_t Size() const;

    // The kind and id a reward word stands for (kind -1 and id -1 when the word is not known).
    static void KindFromName(std::string_view word, int32_t id, int32_t& kind, int32_t& outId);

    // Fills a freshly built box for one reward. `hideCount` hides the badge; `unused` has no effect;
    // `hideNewMark` hides "NewImage_item". A dragon (kind 13) is drawn with its look when race and
    // level are not negative (`costume` may be null then: all parts 0). `scale` applies to field
    // objects and usable items. Some children are taken out of the box, so a box is filled once.
    void SetItemBoxImage(UIPanel* box, int32_t kind, int32_t id, int32_t count, bool hideCount, bool unused,
                         bool hideNewMark, const Costume* costume, int32_t race, int32_t level, float scale);
    void SetRewardItemBoxImage(UIPanel* box, const RewardItem& item);
    void SetItemBoxImageByKindName(UIPanel* box, std::string_view word, int32_t id, int32_t count,
                                   const Costume* costume, int32_t race, int32_t level);
    // Shows the image in the widget; with `fit`, shrinks it into the widget's former box (never
    // enlarges) and returns the offset that centres it there, else (0, 0).
    static UIPoint SetPanelImageToFit(UIPanelImage* image, const std::string& imageName, bool fit);
    static void SetSpriteBoxTypeAndMotion(UISpriteBox* box, const std::string& spriteSet,
                                          const std::string& motion);

private:
    void FillField(UIPanel& box, int32_t id, float scale);
    void FillPicture(UIPanel& box, const std::string& picture);
    void FillAmount(UIPanel& box, int32_t kind, int32_t id, int32_t count);
    void FillUsable(UIPanel& box, int32_t id, float scale);
    void FillDragon(UIPanel& box, const Costume* costume, int32_t race, int32_t level);
    void TakeOut(UIPanel& box, std::string_view child);

    std::vector<std::unique_ptr<RewardItem>> items_;
    // Children taken out of boxes: freed at the next fill, never under the fill's own caller.
    std::vector<std::unique_ptr<UIElement>> takenOut_;
};
