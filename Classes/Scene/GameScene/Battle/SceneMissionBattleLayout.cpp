// The battle screen's layout: the background tiled over the view, two stands of spectators, the
// HP panels, the fighters and the effect layers, the fighters bound to their widgets and every
// battle motion set once so the first turn does not stall.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "App/FileUtil.h"
#include "App/GameRandom.h"
#include "App/ScreenMetrics.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/Battle/BattleCombatant.h"
#include "Scene/GameScene/Battle/SceneMissionBattle.h"
#include "Scene/GameScene/Common/CombatMotions.h"
#include "State/MasterRows.h"
#include "UI/SceneManager.h"
#include "UI/UIPanelImage.h"
#include "UI/UISpriteBox.h"

namespace {

constexpr const char* kBattleLayoutTemplate = "MissionBattle";
constexpr const char* kBattleSubTemplate = "MissionBattleSub";
constexpr const char* kDefaultSpectatorSet = "monster_golem";
// Neighbouring tiles share two pixels. BuildTiles truncates both positions and sizes to whole
// pixels, and the shared strip covers what truncation takes away, so no gap opens between tiles.
constexpr int32_t kBattleTileOverlap = 2;
// Rows per stand. The inner loop of BuildSpectators runs k from 1 to 4 - r, so rows 0 to 3 hold 4,
// 3, 2 and 1 spectators and the last two hold none: ten per side, twenty in all.
constexpr int32_t kBattleSpectatorRows = 6;

// Scales of the numbered backgrounds 0 to 3.
constexpr float kBattleBackgroundScales[] = {1.0f, 1.4f, 2.0f, 1.5f};

// A sprite-set name from a table is used only when it names a file inside the bundle.
std::string CheckedSpectatorSet(const std::string& name, const char* fallback) {
    // An empty name and a refused one both end in the fallback, so the caller gets a usable set
    // name either way.
    return !name.empty() && IsSafeResourceName(name) ? name : fallback;
}

// Builds the layers of the monster breath sprite: slot 9 takes the dragon's breath part, slot 11
// the enemy's, and the other slots stay 0. WarmUpMotions and BuildUI share it so that the
// warmed-up slots are the ones shown later.
std::array<int, SpriteLayers::kCostumeLayers> MonsterEffectLayers(const BattleCombatant& dragon,
                                                                  const BattleCombatant& enemy) {
    std::array<int, SpriteLayers::kCostumeLayers> layers{};
    layers[9] = dragon.breathPart;
    layers[11] = enemy.breathPart;
    return layers;
}

}  // namespace

// Chooses the picture and writes its scale. A row with an image uses its own name and scale; a
// missing row or an empty image falls through to one of four numbered backgrounds picked by
// position.
std::string SceneMissionBattle::BackgroundImageFor(const MissionBattleEnemyMasterRecord* row,
                                                   int32_t position, float& scale) {
    if (row != nullptr && !row->bg_image.empty()) {
        if (!IsSafeResourceName(row->bg_image)) {
            scale = 0.0f;  // a refused name shows no background at all
            return {};
        }
        scale = row->bg_scale;
        return row->bg_image + ".png";
    }
    // The background changes every three positions and repeats after twelve: 0 to 2 give 0, 3 to 5
    // give 1, 12 gives 0 again. Adding 4 before the second remainder keeps a negative position
    // inside the scale table: -3 gives -1, then 3.
    const int32_t k = (position / 3 % 4 + 4) % 4;
    scale = kBattleBackgroundScales[k];
    // The doubled backslash puts one real backslash before the n, not a line break. Position 7
    // gives k = 2, so the name ends in _bg_2.png and the scale is 2.0.
    return "2_battle\\n_bg_" + std::to_string(k) + ".png";
}

// Works out the grid that covers the view and returns its tile count, or 0 with rows and columns
// both 0 when there is nothing to tile. With tiles of 202 by 152 and a view of 800 by 600 the
// steps are 200 and 150, giving 5 columns and 5 rows, 25 tiles if kMaxTiles allows that many.
int32_t SceneMissionBattle::CountTiles(float w, float h, int32_t viewW, int32_t viewH, int32_t& rows,
                                       int32_t& columns) {
    // Cleared first so that a refused size leaves no old counts behind. The size test below is
    // written as a negated "greater than", which also refuses a NaN size.
    rows = columns = 0;
    // A tile must advance past its overlap, or the rows and columns would never end.
    if (!(w > kBattleTileOverlap) || !(h > kBattleTileOverlap) || viewH < 0 || viewW < 0) return 0;
    const float stepX = w - kBattleTileOverlap;
    const float stepY = h - kBattleTileOverlap;
    // The extra column covers the remainder at the right edge; the extra row does the same at the
    // bottom.
    columns = static_cast<int32_t>(std::floor(static_cast<float>(viewW) / stepX)) + 1;
    rows = static_cast<int32_t>(std::floor(static_cast<float>(viewH) / stepY)) + 1;
    // The product is taken in 64 bits so that it cannot overflow before it is compared. Past the
    // limit nothing is tiled at all, rather than part of the view.
    if (static_cast<int64_t>(rows) * columns > kMaxTiles) {
        rows = columns = 0;
        return 0;
    }
    return rows * columns;
}

// Gives the template's img_bg the picture, measures it, and fills pnl_bg with scaled copies.
// tileCount is reset first, so an early return leaves it at 0.
void SceneMissionBattle::BuildTiles(const std::string& image, float scale) {
    tileCount = 0;
    auto* background = dynamic_cast<UIPanel*>(Find("pnl_bg"));
    auto* picture = dynamic_cast<UIPanelImage*>(Find("img_bg"));
    if (background == nullptr || picture == nullptr) return;
    // Loads the picture (its atlas, or the file alone) on first use.
    const RC_TEXTURE* texture = image.empty() ? nullptr : TextureManager::GetSpriteTexture(image);
    if (texture != nullptr) picture->SetTexture(texture, false, false, true);
    picture->SetImageName(image);
    // Scale 0 is how BackgroundImageFor reports a refused name; a zero, negative or NaN scale also
    // stops here, before any tile is made.
    if (!(scale > 0.0f)) return;
    // Measured only after the texture and image name have been set on the picture, since the tile
    // size is derived from this widget.
    const float w = static_cast<float>(picture->GetSize().width) * scale;
    const float h = static_cast<float>(picture->GetSize().height) * scale;
    int32_t rows = 0;
    int32_t columns = 0;
    if (CountTiles(w, h, viewWidth, viewHeight, rows, columns) == 0) return;
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            const std::string tileName = "bg_tile_" + std::to_string(r) + std::to_string(c);
            auto tile = std::make_unique<UIPanelImage>(tileName);
            tile->SetTag(tileName);
            if (texture != nullptr) tile->SetTexture(texture, false, false, true);
            tile->SetImageName(image);
            // The position is truncated from the exact product, not summed from truncated steps,
            // so the error stays below one pixel however many columns there are.
            tile->SetPosition(static_cast<int32_t>(static_cast<float>(c) * (w - kBattleTileOverlap)),
                              static_cast<int32_t>(static_cast<float>(r) * (h - kBattleTileOverlap)));
            tile->SetSize(static_cast<int32_t>(w), static_cast<int32_t>(h));
            tile->SetTouchable(false);
            background->AddChild(std::move(tile));
            ++tileCount;
        }
    }
}

// Builds two mirrored stands from a random start, each row one spectator shorter than the one
// before. A missing row or an unusable set name gives the default set; if the template element
// cannot be made, the build stops with those already added.
void SceneMissionBattle::BuildSpectators(const MissionBattleEnemyMasterRecord* row) {
    spectatorCount = 0;
    auto* background = dynamic_cast<UIPanel*>(Find("pnl_bg"));
    if (background == nullptr) return;
    const std::string set =
        CheckedSpectatorSet(row != nullptr ? row->sprite_spectator : std::string(), kDefaultSpectatorSet);
    for (int32_t side = 0; side < 2; ++side) {
        // The first row starts 60 to 69 pixels down, and each later row follows 50 to 69 pixels
        // below the last.
        int32_t y = GameRand() % 10 + 60;
        for (int32_t r = 0; r < kBattleSpectatorRows; ++r) {
            // The left stand starts 10 to 49 pixels from its edge and grows rightwards; the right
            // one starts equally far from the other edge and grows leftwards. With steps of 60 to
            // 89, the fourth spectator on the left stands between 190 and 316.
            int32_t x = side == 0 ? GameRand() % 40 + 10 : viewWidth - 10 - GameRand() % 40;
            for (int32_t k = 1; k < kBattleSpectatorRows - 1 - r; ++k) {
                std::unique_ptr<UIElement> made =
                    SceneManager::Get().CreateUIElement(kBattleSubTemplate, "pnl_bg_monster");
                if (made == nullptr) return;
                // Side, row and k are single digits wherever a spectator is made, so the joined
                // digits give each one its own name.
                const std::string spectatorName =
                    "pnl_bg_monster_" + std::to_string(side) + std::to_string(r) + std::to_string(k);
                made->SetName(spectatorName);
                made->SetTag(spectatorName);
                // The element and its sprite box both cover the whole view; only spriteOffset
                // below decides where the spectator stands.
                made->SetPosition(0, 0);
                made->SetSize(viewWidth, viewHeight);
                made->SetTouchable(false);
                if (auto* box = dynamic_cast<UISpriteBox*>(
                        SceneManager::FindChildByName(made.get(), "ani_monster", true))) {
                    box->SetPosition(0, 0);
                    box->SetSize(viewWidth, viewHeight);
                    box->spriteOffset = {x, y + GameRand() % 5};
                    std::array<int, SpriteLayers::kCostumeLayers> layers{};
                    // Two of the five remainders, 0 and 1, give layer 0 the value 1 or 2; the
                    // other spectators keep 0 there.
                    if (GameRand() % 5 <= 1) layers[0] = GameRand() % 2 + 1;
                    box->GetSprite().SetSpriteSet(set);
                    box->GetSprite().SetParts(layers, set);
                    box->GetSprite().SetMotion("stand_00");
                    if (side == 0) box->SetFlipX(true);
                }
                background->AddChild(std::move(made));
                ++spectatorCount;
                if (side == 0)
                    x += GameRand() % 30 + 60;
                else
                    x -= GameRand() % 30 + 60;
            }
            y += GameRand() % 20 + 50;
        }
    }
}

// Takes the shared combat motions with four extra ones and adds the animal's hit. WarmUpMotions
// plays the same list on both fighters.
std::vector<std::string> SceneMissionBattle::FighterWarmUpMotions() {
    std::vector<std::string> motions = MotionsAroundCombat(
        {}, {"combat_emotion_victory", "combat_blank_normal", "combat_blank_breath", "combat_blank"});
    // The animal's hit is warmed up among the other hits, after the hatchling's.
    const auto hatchling = std::find(motions.begin(), motions.end(), "combat_hit_normal_hatchling");
    // If the hatchling's hit is not in the list, find returns the end, which must not be advanced;
    // the animal's hit is then appended instead.
    motions.insert(hatchling == motions.end() ? hatchling : std::next(hatchling), "combat_hit_normal_animal");
    return motions;
}

// Sets each battle motion once on the fighters, the background effect and the blank layer. Both
// fighters must exist, as they are used without a null test. BuildUI calls this after binding them
// and before PlaceFighters, which puts background effect 0 back to stand_00.
void SceneMissionBattle::WarmUpMotions() {
    BattleCombatant* dragon = Dragon();
    BattleCombatant* enemy = Enemy();
    const std::vector<std::string> motions = FighterWarmUpMotions();
    for (int32_t i = 0; i < 2; ++i) {
        BattleCombatant* fighter = i == 0 ? dragon : enemy;
        for (const std::string& motion : motions) fighter->SetMotion(motion, false);
        for (const char* motion : {"stand_00", "bgeffect_attack_breath_01", "bgeffect_attack_breath_02",
                                   "bgeffect_attack_breath_03"})
            SetBackgroundEffect(i, motion);
        for (const char* motion : {"combat_black", "combat_black_normal", "combat_black_breath"})
            SetBlankMotion(motion);
    }
    UISpriteBox* monsterEffect = FindSpriteBox("pnl_mission_battle_dragon", "ani_effect");
    for (int32_t n = 1; n <= 3; ++n) {
        const std::string nn = BreathSuffix(n);
        // Passes the enemy's own current part back in, so the call is made for its work and not to
        // choose another breath.
        enemy->SetBreathPart(enemy->breathPart);
        enemy->SetMotion("combat_attack_breath_" + nn, true);
        dragon->SetMotion("combat_hit_breath_" + nn, true);
        // A monster's breath is drawn by the separate ani_effect sprite, so the dragon carries
        // part 0. Against any other kind the dragon itself gets the enemy's breath part.
        if (enemy->kind == BattleCombatant::kKindMonster) {
            dragon->SetBreathPart(0);
            if (monsterEffect != nullptr) {
                Sprite& sprite = monsterEffect->GetSprite();
                sprite.SetSpriteSet("effect_monster");
                sprite.SetMotion("effect_attack_breath_" + nn);
                // Returns the sprite to its resting motion after each breath, so the loop does not
                // end in the middle of an effect.
                sprite.SetMotion("stand_00");
                sprite.SetParts(MonsterEffectLayers(*dragon, *enemy), "effect_monster");
            }
        } else {
            dragon->SetBreathPart(enemy->breathPart);
        }
        SetBackgroundEffect(1, "bgeffect_attack_breath_" + nn);
        SetBlankMotion("combat_blank_breath");
    }
}

// Sets the starting offsets and the distances for the fighters' entrance. It uses screen size for
// the full-screen effects but view size for the fighters' height and base position.
void SceneMissionBattle::PlaceFighters() {
    const int32_t w = ScreenWidth();
    const int32_t h = ScreenHeight();
    for (int32_t i = 0; i < 2; ++i) {
        BattleCombatant* fighter = i == 0 ? Dragon() : Enemy();
        // Fighter 0 gets offset 0 and fighter 1 starts 100 pixels past the right edge: 900 on a
        // screen 800 wide.
        fighter->SetSpriteOffsetX((w + 100) * i);
        fighter->SetSpriteOffsetY(viewHeight * 3 / 4);
    }
    // With a view 800 wide the base is 400 - 150 = 250 and the travel 350.
    fighterBaseX = static_cast<float>(viewWidth / 2 - 150);
    fighterTravel = fighterBaseX + 100.0f;
    if (UISpriteBox* box = FindSpriteBox("pnl_effect_bg", "ani_effect_bg")) {
        box->SetSize(w, h);
        box->spriteOffset = {w / 2, h / 2};
    }
    SetBackgroundEffect(0, "stand_00");
    if (UISpriteBox* box = FindSpriteBox("pnl_effect_result", "ani_effect_result")) {
        box->SetSize(w, h);
        box->spriteOffset = {w / 2, h / 2};
        box->Hide();
    }
}

// Builds the screen from the template in a fixed order: background, spectators, fighter binding,
// warm-up, placement, then the effect that depends on the placement. The offset widgets are
// cleared first because pnl_bg and the fighter layer are registered anew below.
void SceneMissionBattle::BuildUI() {
    ClearOffsetWidgets();
    SceneManager::Get().BuildUITemplate(kBattleLayoutTemplate, this);
    // These strings must match the template's widget names, odd spelling included; a name that is
    // not found is skipped.
    for (const char* hidden : {"pnl_start_item_win", "pnl_start_item_posion", "pnl_bg_result", "btn_skip"})
        if (UIElement* widget = Find(hidden)) widget->Hide();
    if (UIElement* shadow = Find("img_shadow")) shadow->SetSize(ScreenWidth(), shadow->GetSize().height);
    if (UIElement* background = Find("pnl_bg")) background->SetPosition(viewOriginX, viewOriginY);

    const std::optional<MissionBattleEnemyMasterRecord> row =
        GetDataManager() != nullptr ? GetDataManager()->GetBattleEnemyByIndex(missionNo) : std::nullopt;
    // Points into the optional above, so row must stay alive and unchanged while enemyRow is used.
    // Null means no data manager or no such row, and both builders then use their defaults.
    const MissionBattleEnemyMasterRecord* enemyRow = row ? &*row : nullptr;
    float scale = 0.0f;
    const std::string image = BackgroundImageFor(enemyRow, missionNo, scale);
    // Tiles go into pnl_bg before the spectators, which puts the spectators after them in the
    // child order.
    BuildTiles(image, scale);
    BuildSpectators(enemyRow);
    AddOffsetWidget("pnl_bg", Find("pnl_bg"));

    if (UIElement* panel = Find("obj_mission_battle_hp_0")) {
        // Read before the loop below moves the panels up, otherwise the resting place would be
        // lost. Only panel 0 is measured.
        hpPanelBaseY = static_cast<float>(panel->GetAbsolutePosition().y);
        hpPanelTravel = hpPanelBaseY + static_cast<float>(panel->GetSize().height);
    }
    auto* layer = FighterLayer();
    for (int32_t i = 0; i < 2; ++i) {
        auto* panel = dynamic_cast<UIPanel*>(Find("obj_mission_battle_hp_" + std::to_string(i)));
        // Moves the panel up until two pixels remain below its parent's top edge: a panel 80 high
        // goes to y = -78.
        if (panel != nullptr) panel->SetPosition(panel->GetPosition().x, 2 - panel->GetSize().height);
        UISpriteBox* box = layer != nullptr ? dynamic_cast<UISpriteBox*>(SceneManager::FindChildByName(
                                                  layer, "ani_dragon_" + std::to_string(i), true))
                                            : nullptr;
        (i == 0 ? Dragon() : Enemy())->BindToWidgets(panel, box, i == 1);
    }
    WarmUpMotions();
    if (layer != nullptr) layer->SetPosition(viewOriginX, viewOriginY);
    PlaceFighters();

    if (UISpriteBox* effect = FindSpriteBox("pnl_mission_battle_dragon", "ani_effect")) {
        if (Enemy()->kind == BattleCombatant::kKindMonster) {
            effect->SetPosition(0, 0);
            effect->SetSize(ScreenWidth(), ScreenHeight());
            // Needs PlaceFighters to have run, because the height is the enemy's sprite offset. On
            // a screen 800 wide the effect stands at x = 550.
            effect->spriteOffset = {ScreenWidth() / 2 + 150,
                                    static_cast<int32_t>(Enemy()->GetSpriteOffsetY())};
            effect->GetSprite().SetSpriteSet("effect_monster");
            effect->GetSprite().SetParts(MonsterEffectLayers(*Dragon(), *Enemy()), "effect_monster");
            effect->Show();
        } else {
            effect->Hide();
        }
    }
    AddOffsetWidget("pnl_mission_battle_dragon", layer);
    if (UISpriteBox* black = FindSpriteBox("pnl_effect_init", "ani_effect_black")) {
        black->SetSize(ScreenWidth(), ScreenHeight());
        black->spriteOffset = {ScreenWidth() / 2, ScreenHeight() / 2};
    }
    if (UIElement* init = Find("pnl_effect_init")) init->Hide();
    for (const char* model : {"pnl_drop_item", "pnl_damage_normal", "pnl_damage_critical", "pnl_damage_heal"})
        RemoveChild(model);
}
