#include "Scene/GameScene/Field/TownRewardObject.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "App/Clock.h"
#include "App/PropertyTree.h"
#include "App/Sound/SoundManager.h"
#include "Data/OBJECT_KIND.h"
#include "Graphics/GraphicFont.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/MenuPlacement.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "UI/SceneManager.h"
#include "UI/UIPanel.h"
#include "UI/UIPanelImage.h"
#include "UI/UIStatic.h"
#include "UI/UITemplateStore.h"

namespace {

struct CountLook {
    const char* glyph;
    const char* font;
};

// Currency ids 0 gold, 1 cash, 2 energy, 3 heart.
constexpr CountLook kCurrencyLooks[] = {{"!", "NEWFONT_ORANGE_36"},
                                        {"@", "NEWFONT_PURPLE_36"},
                                        {"#", "NEWFONT_BLUE_36"},
                                        {"", "NEWFONT_PURPLE_36"}};
constexpr CountLook kTownXpLook{"$", "NEWFONT_RED_36"};
constexpr const char* kCurrencyDropIcons[] = {"2_icon\\item_reward_0.png", "2_icon\\item_reward_3.png",
                                              "2_icon\\item_reward_1.png", "2_icon\\item_reward_4.png"};
constexpr RewardFlight kCurrencyFlights[] = {
    {"MoneyPanel_MainField", {-30, 19}, "2_main\\ani_coin.png"},
    {"CashPanel_MainField", {-18, 21}, "2_main\\ani_cash.png"},
    {"EnergyPanel_MainField", {-33, 21}, "2_main\\ani_energy.png"},
    {"FoodPanel_MainField", {-29, 22}, "2_main\\ani_meat.png"},
};

bool IsCurrency(int32_t kind, int32_t id) { return kind == RewardItemList::kCurrency && id >= 0 && id <= 3; }

const CountLook* CountLookOf(int32_t kind, int32_t id) {
    if (IsCurrency(kind, id)) return &kCurrencyLooks[id];
    return kind == RewardItemList::kTownXp ? &kTownXpLook : nullptr;
}

UIPanelImage* IconOf(UIElement* item) {
    return item ? dynamic_cast<UIPanelImage*>(item->GetChild("img_item")) : nullptr;
}

// A picture of a texture set is read with its set on first use; the name alone draws nothing.
void ShowRewardPicture(UIPanelImage& icon, const char* picture) {
    TextureManager::GetSpriteTexture(picture);
    icon.SetImageName(picture);
}

// The reward's icon in the item widget; the size used to centre it.
void ShowRewardIcon(UIElement& item, int32_t kind, int32_t id, float& w, float& h) {
    UIPanelImage* icon = IconOf(&item);
    if (icon == nullptr) return;
    if (IsCurrency(kind, id)) ShowRewardPicture(*icon, kCurrencyDropIcons[id]);
    if (kind == RewardItemList::kTownXp) ShowRewardPicture(*icon, "2_icon\\item_reward_2.png");
    w = icon->GetWidth();
    h = icon->GetHeight();
}

int32_t Random(int32_t range) { return std::rand() % range; }

// The template of the count text.
constexpr const char* kCountGroup = "UtilityUI3";
constexpr const char* kCountElement = "pnl_town_reward_count";
// Pixels between the icon where the flight starts and its count text.
constexpr int32_t kCountGap = 4;
// How far to the side of a count another reward still to fly is taken as beside it: about the
// sideways way an icon still covers in its bounces.
constexpr float kBesideReach = 150.0f;

// The height the count's graphic font draws its line at (a figure is taller than its box).
int32_t CountLineHeight(int32_t kind, int32_t id) {
    const CountLook* look = CountLookOf(kind, id);
    const GraphicFont* font = look != nullptr ? GraphicFont::Find(look->font) : nullptr;
    return font != nullptr ? font->GetLineHeight() : 0;
}

// Whole points, truncated, as the widgets take them.
int32_t Whole(float v) { return static_cast<int32_t>(v); }

// The screen box of a count text with its top-left at `at`: as wide as its figures, as high as
// its graphic font draws a line (a figure is taller than its box).
UIRect CountBoxAt(const UIElement& text, UIPoint at) {
    const auto* label = dynamic_cast<const UIStatic*>(text.GetChild("txt_count"));
    const int32_t width = label != nullptr ? label->GetTextWidth() : text.GetSize().width;
    const GraphicFont* font = label != nullptr ? GraphicFont::Find(label->GetFontName()) : nullptr;
    const int32_t height = std::max(text.GetSize().height, font != nullptr ? font->GetLineHeight() : 0);
    return {at.x, at.y, width, height};
}

bool IsCountText(const UIElement& widget) {
    const std::string& name = widget.GetName();
    return name.starts_with("pnl_town_reward_") && name.ends_with("_count");
}

bool Overlap(const UIRect& a, const UIRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The boxes of the count texts already standing in the panel.
std::vector<UIRect> StandingCounts(const UIPanel& panel) {
    std::vector<UIElement*> children;
    panel.GetChildren(children);
    std::vector<UIRect> boxes;
    for (const UIElement* child : children) {
        if (child->IsRender() && IsCountText(*child))
            boxes.push_back(CountBoxAt(*child, child->GetPosition()));
    }
    return boxes;
}
}  // namespace

std::optional<RewardFlight> TownRewardObject::FlightFor(int32_t kind, int32_t id, bool friendTown) {
    if (friendTown) return RewardFlight{"BackButton_FriendField", {90, 62}, "2_main\\home.png"};
    switch (kind) {
        case 1:
        case 2:
        case 6:
            return RewardFlight{"InventoryPanel_MainField", {58, 68}, "2_main\\mainicon_inven.png"};
        case 3:
            return RewardFlight{"DragonListPanel_MainField", {67, 74}, "2_main\\mainicon_dragon.png"};
        case 4:
            return RewardFlight{"pnl_collection_popup", {56, 48}, "2_icon\\item_09.png"};
        case RewardItemList::kTownXp:
            return RewardFlight{"LevelPanel_MainField", {41, 39}, "2_main\\mainicon_lv.png"};
        case RewardItemList::kCurrency:
            if (IsCurrency(kind, id)) return kCurrencyFlights[id];
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

std::string TownRewardObject::CountText(int32_t kind, int32_t id, int32_t count) {
    const CountLook* look = CountLookOf(kind, id);
    if (look == nullptr) return {};
    return "+" + std::to_string(count) + " " + look->glyph;
}

TownRewardObject::TownRewardObject(int32_t index, UIPanel& panel, UIPanel& countPanel, FieldHud& hud,
                                   UIPoint at, int32_t kind, int32_t id, int32_t count, bool atOnce,
                                   const RewardFlight& flight)
    : kind_(kind),
      id_(id),
      count_(count),
      index_(index),
      name_("pnl_town_reward_" + std::to_string(index)),
      panel_(&panel),
      countPanel_(&countPanel),
      hud_(&hud),
      flight_(flight),
      target_(at) {
    std::unique_ptr<UIElement> item = SceneManager::Get().CreateUIElement("UtilityUI3", "pnl_town_reward");
    if (!item) item = std::make_unique<UIPanel>();
    item->SetName(name_);
    item->SetTag(name_);
    ShowRewardIcon(*item, kind, id, w_, h_);
    landingY_ = static_cast<float>(at.y + 50 + (Random(40) - 20));
    x_ = static_cast<float>(at.x);
    y_ = static_cast<float>(at.y);
    item_ = item.get();
    panel_->AddChild(std::move(item));
    Place(x_, y_);
    SetState(atOnce ? kDrop : kHidden);
}

float TownRewardObject::CountReach() const {
    if (CountLookOf(kind_, id_) == nullptr) return 0.0f;
    // As high as the count's box or its font's line, whichever is taller (CountBoxAt).
    const PropertyTree* count = UITemplateStore::Get().FindElement(0, kCountGroup, kCountElement);
    const int32_t boxHeight = count != nullptr ? count->GetInt("height") : 0;
    return static_cast<float>(kCountGap + std::max(boxHeight, CountLineHeight(kind_, id_)));
}

void TownRewardObject::Lift(float points) {
    y_ -= points;
    landingY_ -= points;
    Place(x_, y_);
}

void TownRewardObject::LiftAboveHud(const std::vector<TownRewardObject*>& dropped, const FieldHud& hud) {
    if (dropped.empty()) return;
    float lowest = -std::numeric_limits<float>::infinity();
    float stacked = 0.0f;
    float left = std::numeric_limits<float>::infinity();
    float right = -left;
    for (const TownRewardObject* reward : dropped) {
        lowest = std::max(lowest, reward->landingY_ + reward->h_ / 2);
        stacked += reward->CountReach();
        left = std::min(left, reward->x_ - reward->w_ / 2 - kBesideReach);
        right = std::max(right, reward->x_ + reward->w_ / 2 + kBesideReach);
    }
    // The HUD's controls in the lower half of the screen, over the way the rewards bounce sideways.
    const MenuPlacement::Area area = MenuPlacement::ScreenArea(&hud);
    const int32_t lowerHalf = (area.screen.y + area.screen.height) / 2;
    float hudTop = std::numeric_limits<float>::infinity();
    for (const UIRect& control : area.controls) {
        if (control.y < lowerHalf || static_cast<float>(control.x + control.width) < left ||
            static_cast<float>(control.x) > right)
            continue;
        hudTop = std::min(hudTop, static_cast<float>(control.y));
    }
    const float lift = std::ceil(lowest + stacked + kCountGap - hudTop);
    if (lift <= 0.0f) return;
    for (TownRewardObject* reward : dropped) reward->Lift(lift);
}

void TownRewardObject::Place(float x, float y) {
    if (item_) item_->SetPosition(Whole(x - w_ / 2), Whole(y - h_ / 2));
}

void TownRewardObject::SetState(int32_t state) {
    state_ = state;
    stateStart_ = GetSteadyTimeMs();
    switch (state) {
        case kHidden:
            item_->Hide();
            break;
        case kWait:
            duration_ = 500;
            break;
        case kDrop:
            StartDrop();
            break;
        case kFly:
            StartFly();
            break;
        case kArrive:
            StartArrive();
            break;
        case kLinger:
            item_->Hide();
            duration_ = 3000;
            break;
        default:
            break;
    }
}

void TownRewardObject::StartDrop() {
    if (kind_ == OBJECT_KIND_COLLECTION_ITEM) hud_->RefreshCollectionPopup();
    item_->Show();
    duration_ = 500 + Random(300);
    const int32_t r = Random(10);
    const bool right = index_ % 2 == 0 ? r < 9 : r < 2;
    vx_ = static_cast<float>((right ? 1 : -1) * (3 + Random(6)));
    const float d = static_cast<float>(duration_);
    vy_ = 4.0f * static_cast<float>(200 + Random(50)) / d / d;
    baseVx_ = vx_;
    baseVy_ = vy_;
    vesk::SoundManager::Get().PlaySound("UI_field_drop", false);
}

void TownRewardObject::StartFly() {
    duration_ = 200;
    const UIPoint target = GetFlightTarget();
    if (const CountLook* look = CountLookOf(kind_, id_)) {
        std::unique_ptr<UIElement> text = SceneManager::Get().CreateUIElement(kCountGroup, kCountElement);
        if (text) {
            text->SetName(name_ + "_count");
            text->SetTag(name_ + "_count");
            if (auto* label = dynamic_cast<UIStatic*>(text->GetChild("txt_count"))) {
                label->SetText(CountText(kind_, id_, count_));
                label->SetFontName(look->font);
            }
            PlaceCount(*text, target);
            countText_ = text.get();
            countPanel_->AddChild(std::move(text));
        }
    }
    const float k = static_cast<float>(100 + Random(100));
    baseVx_ = vx_ = (static_cast<float>(target.x) - x_) / k;
    baseVy_ = vy_ = (static_cast<float>(target.y) - y_) / k;
}

void TownRewardObject::PlaceCount(UIElement& text, UIPoint target) const {
    // The icon leaves in a straight line towards its HUD widget: the count stands centred on the
    // other side of it (below for a flight upwards), so the icon never passes over its figure.
    const UIElement* label = text.GetChild("txt_count");
    const int32_t width = label != nullptr ? label->GetTextWidth() : text.GetSize().width;
    const int32_t height = std::max(text.GetSize().height, CountLineHeight(kind_, id_));
    const int32_t left = Whole(x_) - width / 2;
    const bool upwards = static_cast<float>(target.y) <= y_;
    // The rewards beside it that are still to fly (one touch lands them side by side) leave from
    // their landing line the same way: the count stands beyond the furthest of those lines too, or
    // another icon would land on it and fly off across it.
    float edge = upwards ? y_ + h_ / 2 : y_ - h_ / 2;
    for (const auto& [name, other] : TownRewardManager::Get().Objects()) {
        if (other.get() == this || other->countPanel_ != countPanel_ || other->state_ >= kArrive) continue;
        if (std::abs(other->x_ - x_) > static_cast<float>(width / 2) + other->w_ / 2 + kBesideReach) continue;
        edge = upwards ? std::max(edge, other->landingY_ + other->h_ / 2)
                       : std::min(edge, other->landingY_ - other->h_ / 2);
    }
    const int32_t top = upwards ? Whole(edge) + kCountGap : Whole(edge) - kCountGap - height;
    // One touch paying several rewards lands them side by side: a count that would cover one still
    // standing moves on past it, further from its icon's path, until it stands clear of them all.
    UIRect box = CountBoxAt(text, {left, top});
    const std::vector<UIRect> standing = StandingCounts(*countPanel_);
    for (size_t moves = 0; moves <= standing.size(); ++moves) {
        const auto hit = std::find_if(standing.begin(), standing.end(),
                                      [&box](const UIRect& other) { return Overlap(box, other); });
        if (hit == standing.end()) break;
        box.y = upwards ? hit->y + hit->height + kCountGap : hit->y - kCountGap - box.height;
    }
    text.SetPosition(box.x, box.y);
}

void TownRewardObject::StartArrive() {
    UIPanelImage* icon = IconOf(item_);
    if (icon != nullptr) {
        if (*flight_.arrivalImage != '\0') {
            ShowRewardPicture(*icon, flight_.arrivalImage);
            icon->Show();
            w_ = icon->GetWidth();
            h_ = icon->GetHeight();
        } else {
            icon->Hide();
        }
    }
    duration_ = 150;
    ScaleIcon(1.3f);
}

UIPoint TownRewardObject::GetFlightTarget() {
    if (const UIElement* widget = hud_->FindHudWidget(flight_.widget)) {
        const UIPoint at = widget->GetAbsolutePosition();
        target_ = {at.x + flight_.offset.x, at.y + flight_.offset.y};
    }
    return target_;
}

void TownRewardObject::ScaleIcon(float scale) {
    if (UIPanelImage* icon = IconOf(item_)) {
        icon->SetSize(Whole(w_ * scale), Whole(h_ * scale));
        icon->SetPosition(0, 0);
    }
    const UIPoint target = GetFlightTarget();
    item_->SetPosition(Whole(static_cast<float>(target.x) - w_ * scale / 2),
                       Whole(static_cast<float>(target.y) - h_ * scale / 2));
}

bool TownRewardObject::Update() {
    const float t = static_cast<float>(GetSteadyTimeMs() - stateStart_);
    const float d = static_cast<float>(duration_);
    switch (state_) {
        case kHidden:
            SetState(kWait);
            break;
        case kWait:
            if (t >= d) SetState(kDrop);
            break;
        case kDrop:
            StepDrop(t);
            break;
        case kFly:
            StepFly(t);
            break;
        case kArrive:
            if (t < d) {
                ScaleIcon((130.0f - 30.0f * t / d) / 100.0f);
            } else {
                SetState(kLinger);
            }
            break;
        case kLinger:
            return t < d;
        default:
            return false;
    }
    return true;
}

void TownRewardObject::StepDrop(float t) {
    const float d = static_cast<float>(duration_);
    const float arcY = y_ - vy_ * t * (d - t) / 2;
    const auto steps = static_cast<float>(duration_ / 66);
    if (arcY < landingY_) {
        Place(x_ + vx_ * steps * std::min(t / d, 1.0f), arcY);
        return;
    }
    x_ += vx_ * steps;
    if (vy_ < baseVy_ / 3) {
        y_ = landingY_;
        vx_ = vy_ = 0;
        SetState(kFly);
        return;
    }
    y_ = landingY_ - 1;
    vx_ /= 2;
    vy_ /= 2;
    stateStart_ = GetSteadyTimeMs();
    duration_ /= 2;
    Place(x_, y_);
}

void TownRewardObject::StepFly(float t) {
    const float d = static_cast<float>(duration_);
    const float dx = static_cast<float>(target_.x) - x_;
    const float dy = static_cast<float>(target_.y) - y_;
    if (std::abs(Whole(vx_)) <= std::abs(Whole(dx)) && std::abs(Whole(vy_)) <= std::abs(Whole(dy))) {
        x_ += vx_;
        y_ += vy_;
        Place(x_, y_);
        const float factor = t * 2900 / d + 100;
        vx_ = factor * baseVx_ / 100;
        vy_ = factor * baseVy_ / 100;
        GetFlightTarget();
        return;
    }
    x_ = static_cast<float>(target_.x);
    y_ = static_cast<float>(target_.y);
    Place(x_, y_);
    SetState(kArrive);
}

namespace {
void MoveWidget(UIElement* widget, UIPanel*& from, UIPanel& to) {
    if (from == &to) return;
    if (std::unique_ptr<UIElement> moved = widget ? from->DetachChild(widget) : nullptr)
        to.AddChild(std::move(moved));
    from = &to;
}
}  // namespace

void TownRewardObject::MoveWidgets(UIPanel& panel, UIPanel& countPanel) {
    MoveWidget(item_, panel_, panel);
    MoveWidget(countText_, countPanel_, countPanel);
}

bool TownRewardObject::HoldsWidgets() const {
    std::vector<UIElement*> children;
    panel_->GetChildren(children);
    return item_ != nullptr && std::find(children.begin(), children.end(), item_) != children.end();
}

void TownRewardObject::RemoveWidgets() {
    // By identity, never by name: a later object may carry the same widget names.
    panel_->DetachChild(item_);
    countPanel_->DetachChild(countText_);
    item_ = countText_ = nullptr;
}
