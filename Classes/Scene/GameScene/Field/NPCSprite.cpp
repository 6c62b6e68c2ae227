#include "Scene/GameScene/Field/NPCSprite.h"

#include <iterator>
#include <vector>

#include "App/Clock.h"
#include "App/GameRandom.h"
#include "App/ScreenMetrics.h"
#include "App/StringUtil.h"
#include "Data/DataManager.h"
#include "Scene/GameScene/Field/MenuPlacement.h"
#include "Scene/GameScene/Field/RanchOnTileObjectManager.h"
#include "Scene/GameScene/Field/ScreenFit.h"
#include "State/DragonData.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/Sprite.h"
#include "UI/UIElement.h"

namespace {

// Directions of a walk: 0 left up (-x), 1 right down (+x), 2 right up (-y), 3 left down (+y).
GridCell Step(GridCell cell, int32_t direction, int32_t count) {
    static constexpr int32_t kDx[] = {-1, 1, 0, 0};
    static constexpr int32_t kDy[] = {0, 0, -1, 1};
    return {cell.x + kDx[direction] * count, cell.y + kDy[direction] * count};
}

constexpr int32_t kPause = 4;
constexpr const char* kTell = "NPCTell";
constexpr int32_t kBalloonPadding = 30;
// Points a line keeps between its back and a balloon over an object beside it, beyond the gap any
// box keeps from what it moves past: a line nearer than that reads as touching the balloon.
constexpr int32_t kLineMargin = 12;
constexpr int32_t kTileGroupCells = 9;
constexpr int kStartTries = 100;

}  // namespace

NPCSprite::NPCSprite(int32_t npcClass) : npcClassId(npcClass) {
    const NpcTemplateMasterRecord* row = FindMasterRow(&DataManager::npcTemplates, npcClass);
    if (row == nullptr || sprite_ == nullptr) return;
    speed_ = row->speed;
    sprite_->SetParts(row->costume, row->sprite);
    sprite_->SetMotion("walk_00");
    sprite_->UpdateFrameBounds();
}

NPCSprite::~NPCSprite() = default;

void NPCSprite::UpdateBalloons() {
    SpritedObject::UpdateBalloons();
    const int64_t now = GetSteadyTimeMs();
    if (stepStartMs_ == -1 || now > stepEndMs_) StartStep(now);
    if (stepStartMs_ != -1) PlaceOnPath(now);
    UpdateChildVisibility();
    if (UIElement* tell = GetChildElement(kTell)) {
        if (const UIElement* back = tell->GetChild("balloon")) SeatLine(*tell, *back);
    }
}

bool NPCSprite::MayTalk() const {
    const NpcTemplateMasterRecord* row = FindMasterRow(&DataManager::npcTemplates, npcClassId);
    return !GameStateManager::Get().visiting && row != nullptr && row->talk_type == 0 &&
           !HasChildElement(kTell);
}

void NPCSprite::Say(const std::string& line) {
    std::unique_ptr<UIElement> widget = SceneManager::Get().CreateUIElement("UtilityUI", kTell);
    if (!widget) return;
    widget->SetName(kTell);
    UIElement* balloon = widget.get();
    if (!AddChildElement(widget)) return;
    UIElement* text = balloon->GetChild("text");
    UIElement* back = balloon->GetChild("balloon");
    if (text == nullptr || back == nullptr) return;
    text->SetText(line);
    // The width comes from the text's layout; drawing it here, in the update step, would queue its
    // glyphs ahead of the next frame.
    const int32_t width = text->GetTextWidth();
    back->SetPosition((-kBalloonPadding - width) / 2, back->GetPosition().y);
    back->SetWidth(width + kBalloonPadding);
    // The text's box is the balloon's width too: the line is drawn where it was seated only while
    // what it shows is the balloon alone, and a wider box, blank at its sides, was moved clear of
    // the HUD once more as it was drawn, onto the buildings' balloons it had stepped aside from.
    text->SetPosition(back->GetPosition().x, text->GetPosition().y);
    text->SetWidth(back->GetSize().width);
}

void NPCSprite::SeatLine(UIElement& tell, const UIElement& back) const {
    // A line said at the screen's edge is moved in, so that it is read whole; at every update, as
    // the view may scroll while the walker talks.
    const UIPoint anchor = GetBalloonAnchor();
    const UIPoint at = back.GetPosition();
    const UISize size = back.GetSize();
    const int32_t left = anchor.x + at.x;
    const int32_t shift = ScreenFit::ShiftIntoSpan(left, left + size.width, ScreenFit::kMargin,
                                                   ScreenWidth() - ScreenFit::kMargin);
    // A walker passes under the buildings' balloons (a harvest, the mail): its line touching one
    // would read as part of it, so it steps aside, the least that leaves a clear margin round them.
    MenuPlacement::Area area = MenuArea();
    if (neighbours != nullptr) {
        for (const UIRect& mark : neighbours->ShownMarks(id, area)) {
            area.controls.push_back({mark.x - kLineMargin, mark.y - kLineMargin, mark.width + 2 * kLineMargin,
                                     mark.height + 2 * kLineMargin});
        }
        // Two walkers talking side by side: a line steps aside from the lines of the walkers made
        // before it too, which stay where they are, so no line covers another.
        for (const auto& [otherId, other] : neighbours->Objects()) {
            if (otherId >= id || other == nullptr) continue;
            const UIElement* line = other->GetChildElement(kTell);
            const UIElement* otherBack = line != nullptr ? line->GetChild("balloon") : nullptr;
            if (otherBack == nullptr || !line->IsRender()) continue;
            const UIPoint from = other->ChildAnchor(*line, other->GetBalloonAnchor());
            const UIPoint lineAt = line->GetPosition();
            const UIPoint backAt = otherBack->GetPosition();
            const UISize backSize = otherBack->GetSize();
            area.controls.push_back({from.x + lineAt.x + backAt.x - kLineMargin,
                                     from.y + lineAt.y + backAt.y - kLineMargin,
                                     backSize.width + 2 * kLineMargin, backSize.height + 2 * kLineMargin});
        }
    }
    const UIPoint move =
        MenuPlacement::ClearOfControls({left + shift, anchor.y + at.y, size.width, size.height}, area);
    tell.SetPosition(shift + move.x, move.y);
}

void NPCSprite::HaltFor(int64_t ms) {
    const int64_t now = GetSteadyTimeMs();
    talkEndMs_ = now + ms;
    const int64_t length = stepEndMs_ - stepStartMs_;
    heldProgress_ = stepStartMs_ != -1 && length > 0
                        ? static_cast<float>(now - stepStartMs_) / static_cast<float>(length)
                        : 0.0f;
    if (stepStartMs_ == -1) return;
    stepStartMs_ += ms;
    stepEndMs_ += ms;
}

void NPCSprite::OnTapped() {
    if (!MayTalk()) return;
    if (sprite_ != nullptr) sprite_->SetMotion("stand_00");
    const NpcTemplateMasterRecord* row = FindMasterRow(&DataManager::npcTemplates, npcClassId);
    Say(PickRandomAlternative(row->script_touch));
    HaltFor(GameRand() % 2000 + 1500);
}

void NPCSprite::ShowTalkBalloon(int32_t dragonNo) {
    const TownObject* town = GameStateManager::Get().GetCurrentTown();
    const DragonData* dragon = town ? town->GetDragonData(dragonNo) : nullptr;
    if (dragon == nullptr || !MayTalk()) return;
    if (sprite_ != nullptr) sprite_->SetMotion("stand_00");
    const NpcTemplateMasterRecord* row = FindMasterRow(&DataManager::npcTemplates, npcClassId);
    Say(ReplaceAll(PickRandomAlternative(row->script_dragon_levelup), "[d]", dragon->name));
    HaltFor(GameRand() % 1000 + 3500);
}

bool NPCSprite::IsWalkable(GridCell at) const {
    const TownObject* town = GameStateManager::Get().GetCurrentTown();
    // It walks on the free cells of the field whose manager took it in.
    return neighbours != nullptr && town != nullptr && town->IsInUnlockedTileGroup(at.x, at.y) &&
           neighbours->IsAreaWalkable(at, {1, 1});
}

bool NPCSprite::PickStartCell() {
    const TownObject* town = GameStateManager::Get().GetCurrentTown();
    if (town == nullptr || town->unlockedTileGroups.empty()) return false;
    const auto count = static_cast<int>(town->unlockedTileGroups.size());
    for (int pass = 0; pass < kStartTries; ++pass) {
        const int32_t key = *std::next(town->unlockedTileGroups.begin(), GameRand() % count);
        for (int attempt = 0; attempt < kStartTries; ++attempt) {
            const GridCell at{(key % 100) * kTileGroupCells + GameRand() % 10,
                              (key / 100) * kTileGroupCells + GameRand() % 10};
            if (IsWalkable(at)) {
                to_ = at;
                return true;
            }
        }
    }
    return false;
}

int32_t NPCSprite::WalkableCells(int32_t direction, int32_t cells) const {
    for (int32_t i = 0; i < cells; ++i) {
        if (!IsWalkable(Step(to_, direction, i + 1))) return i;
    }
    return cells;
}

void NPCSprite::StartStep(int64_t now) {
    stepStartMs_ = -1;
    if (from_ == GridCell{-1, -1}) {
        // The search looks at up to 10,000 cells: it runs once. An NPC that found no free cell
        // stays at (-1, -1) and never walks, rather than searching again at every step.
        if (startSearched_) return;
        startSearched_ = true;
        if (!PickStartCell()) {
            const UIPoint nowhere = GridToScreen(from_);
            if (sprite_ != nullptr) sprite_->SetPosition(nowhere.x, nowhere.y + 18);
            return;
        }
    }
    from_ = to_;
    int32_t direction = actionCode;
    if (direction < 0 || direction > kPause) {
        direction = from_.x < 2 ? 1 : from_.y < 2 ? 3 : GameRand() % 5;
    }
    actionCode = -1;
    stepStartMs_ = now;
    if (direction == kPause) {
        stepEndMs_ = now + GameRand() % 1500 + 3000;
        if (sprite_ != nullptr) sprite_->SetMotion("stand_00");
        const NpcTemplateMasterRecord* row = FindMasterRow(&DataManager::npcTemplates, npcClassId);
        if (row != nullptr && !HasChildElement(kTell))
            Say(PickRandomAlternative(GameStateManager::Get().visiting ? row->script_friend : row->script));
        return;
    }
    RemoveChildElement(kTell);
    const int32_t wanted = GameRand() % 7 + 3;
    const int32_t walked = WalkableCells(direction, wanted);
    if (walked < wanted) actionCode = direction < 2 ? 2 + (GameRand() & 1) : (GameRand() & 1);
    facingRight_ = direction == 1 || direction == 2;
    to_ = Step(to_, direction, walked);
    stepEndMs_ = now + (speed_ > 0 ? int64_t{walked} * 10000 / speed_ : 0);
    if (sprite_ != nullptr) sprite_->SetMotion("walk_00");
}

void NPCSprite::PlaceOnPath(int64_t now) {
    const int64_t length = stepEndMs_ - stepStartMs_;
    float progress = length > 0 ? static_cast<float>(now - stepStartMs_) / static_cast<float>(length) : 0.0f;
    if (talkEndMs_ != -1) {
        progress = heldProgress_;
        if (now > talkEndMs_) {
            talkEndMs_ = -1;
            RemoveChildElement(kTell);
        }
    }
    const auto k = static_cast<int32_t>(progress * 1000);
    const UIPoint a = GridToScreen(from_);
    const UIPoint b = GridToScreen(to_);
    if (sprite_ == nullptr) return;
    sprite_->SetPosition(a.x + (b.x - a.x) * k / 1000, a.y + (b.y - a.y) * k / 1000 + 18);
    sprite_->SetFlipX(facingRight_);
}
