/*
 * Collects rewards and shows them in a popup with the dragon that earned them. The museum id and
 * the rewards must be set before the scene opens, because OnInit reads both while it builds the
 * screen. A click on OK only notes the time; OnDraw watches that time and closes the scene once
 * the delay has passed. Hiding the scene empties the reward list, so the next popup starts with
 * its own rewards.
 */
#include "Scene/GameScene/Museum/SceneMuseumReward.h"

#include "App/Clock.h"
#include "App/ScreenMetrics.h"
#include "App/Sound/SoundManager.h"
#include "Data/DataManager.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Museum/MuseumEntryLook.h"
#include "State/DragonData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/Sprite.h"
#include "UI/UISpriteBox.h"

namespace museum_reward {
constexpr int32_t kHiddenKinds[] = {98, 99};

using museum_look::FindIn;
}  // namespace museum_reward

SceneMuseumReward::SceneMuseumReward() : Scene(kName) { KeptScene<SceneMuseumReward>::Keep(this); }

SceneMuseumReward::~SceneMuseumReward() { KeptScene<SceneMuseumReward>::Forget(this); }

void SceneMuseumReward::AddReward(int32_t kind, int32_t id, int32_t count) {
    using namespace museum_reward;
    if (kind == kHiddenKinds[0] || kind == kHiddenKinds[1]) return;
    // Rewards beyond the limit are dropped without a message; those already in the list stay.
    if (m_vRewards.size() >= kMaxRewards) return;
    auto item = std::make_unique<RewardItem>();
    item->kind = kind;
    item->id = id;
    item->count = count;
    item->race = 0;
    item->level = 0;
    m_vRewards.push_back(std::move(item));
}

// Three boxes 100 wide on a screen of 1280 start at (1280 - 300) / 2 = 490, so box 2 stands at
// 690. The fraction is cut off only at the end. A row wider than the screen starts at a negative
// x.
int32_t SceneMuseumReward::BoxX(int32_t screenWidth, int32_t n, int32_t w, int32_t i) {
    return static_cast<int32_t>((static_cast<double>(screenWidth) - static_cast<double>(n) * w) / 2.0 +
                                static_cast<double>(i) * w);
}

void SceneMuseumReward::OnInit() {
    // -1 means that no closing is due. A time left from an earlier showing would make OnDraw close
    // the popup at once.
    m_llCloseTime = -1;
    SceneManager& manager = SceneManager::Get();
    AddChild(manager.CreateUIElement("BackScreen", "Background_BackScreen"), false);
    manager.BuildUITemplate(kName, this);
    ShowDragon();
    ShowRewards();
    vesk::SoundManager::Get().PlaySound("Sound_UI_032", false);
}

// The store names the fitting dragon, and its number then leads to the town's fuller record, which
// supplies the level, name and look. When a link in this chain is missing, the template is left as
// built.
void SceneMuseumReward::ShowDragon() {
    using namespace museum_reward;
    DataManager* store = GetDataManager();
    const TownObject* own = GameStateManager::Get().GetMyTown();
    if (store == nullptr || own == nullptr || m_iMuseumId < 0) return;
    const std::optional<DataDragon> match = store->FindDragonForMuseum(m_iMuseumId);
    if (!match) return;
    const auto found = own->dragons.find(match->number);
    if (found == own->dragons.end() || !found->second) return;
    const DragonData& dragon = *found->second;
    const UIElement* panel = GetChild("pnl_tournament_reward");
    if (UIElement* text = FindIn(panel, "txt_tournament_reward"))
        text->SetText("LV." + std::to_string(dragon.level) + " " + dragon.name);
    if (auto* box = dynamic_cast<UISpriteBox*>(FindIn(panel, "ani_dragon"))) {
        Sprite& sprite = box->GetSprite();
        const std::string set = GetDragonSpriteSet(dragon.race, dragon.IsHatchling());
        sprite.SetSpriteSet(set);
        sprite.SetParts(dragon.costume, set);
        sprite.SetMotion("stand_00");
        box->spriteScale = dragon.IsHatchling() ? 1.5f : 1.0f;
    }
}

// The template's pnl_item serves as a measure only: it is taken out of the scene, lends its width
// and height on screen to the row, and is destroyed on return. Without it no rewards are drawn.
void SceneMuseumReward::ShowRewards() {
    std::unique_ptr<UIElement> placeholder = RemoveChild("pnl_item");
    if (!placeholder) return;
    const int32_t w = placeholder->GetSize().width;
    const int32_t y = placeholder->GetAbsolutePosition().y;
    const auto n = static_cast<int32_t>(m_vRewards.size());
    for (int32_t i = 0; i < n; ++i) {
        std::unique_ptr<UIElement> made = SceneManager::Get().CreateUIElement("UtilityUI3", "pnl_item");
        auto* box = dynamic_cast<UIPanel*>(made.get());
        // A box that could not be made leaves its place in the row empty; the others keep theirs.
        if (box == nullptr) continue;
        box->SetName("pnl_reward_" + std::to_string(i));
        box->SetButtonType(0);
        box->SetTag("pnl_item");
        box->SetPosition(BoxX(ScreenWidth(), n, w, i), y);
        RewardItemList::Get().SetRewardItemBoxImage(box, *m_vRewards[static_cast<size_t>(i)]);
        AddChild(std::move(made));
    }
}

void SceneMuseumReward::OnHide() { ClearRewards(); }

// The closing is checked while drawing, so it happens on the first frame at or after the delay.
void SceneMuseumReward::OnDraw(UIPoint) {
    if (m_llCloseTime != -1 && GetSteadyTimeMs() - m_llCloseTime >= kCloseDelayMs)
        SceneManager::Get().CloseScene(kName);
}

int32_t SceneMuseumReward::MsgProc(const std::string& name, int32_t event, UIElement*) {
    if (event != kEventClick) return 1;
    if (name != "btn_ok") return 0;
    // Only the first press sets the time; further presses do not put off the closing.
    if (m_llCloseTime == -1) m_llCloseTime = GetSteadyTimeMs();
    return 1;
}

bool SceneMuseumReward::OnAnimationEnd(Drawable* animated) {
    auto* sprite = dynamic_cast<Sprite*>(animated);
    if (sprite == nullptr || sprite->GetCurrentMotion().name != "kingdom_levelup_shine") return false;
    // Holds the finished motion on its last frame: with 12 frames that is index 11.
    sprite->SetFrame(static_cast<float>(sprite->GetCurrentMotion().frameCount - 1));
    return false;
}
