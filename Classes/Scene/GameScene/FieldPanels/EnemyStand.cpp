/*
 * Dresses a sprite box as one enemy: the scale and offset go on first, then the enemy's type picks
 * the sprite set and how many costume layers are copied, and the standing motion comes last.
 */
#include "Scene/GameScene/FieldPanels/EnemyStand.h"

#include <array>
#include <string>

#include "Data/MissionBattleEnemyMasterRecord.h"
#include "Graphics/SpriteLayers.h"
#include "State/DragonData.h"
#include "State/DragonRace.h"
#include "UI/Sprite.h"
#include "UI/UISpriteBox.h"

void StandEnemy(UISpriteBox& box, const MissionBattleEnemyMasterRecord& enemy) {
    box.spriteScale = enemy.scale;
    // The offset is added to what the box already holds, so a second call on the same box would
    // shift the figure again.
    box.spriteOffset.y += enemy.offset_y;
    std::array<int, SpriteLayers::kCostumeLayers> parts{};
    std::string set;
    if (enemy.type == MissionBattleEnemyMasterRecord::kDragonShaped) {
        // Every race but the western one takes the eastern set.
        set = GetDragonSpriteSet(enemy.race == kWesternRace ? kWesternRace : kEasternRace, enemy.hatchling);
        if (!enemy.hatchling) box.spriteOffset.x -= enemy.race == kWesternRace ? 5 : 15;
        for (int layer = 0; layer < 10 && layer < static_cast<int>(parts.size()); ++layer)
            parts[layer] = enemy.costume[layer];
    } else if (enemy.type == MissionBattleEnemyMasterRecord::kMonsterSprite) {
        set = enemy.sprite;
        for (int layer = 0; layer < 4 && layer < static_cast<int>(parts.size()); ++layer)
            parts[layer] = enemy.costume[layer];
    } else {
        return;
    }
    Sprite& sprite = box.GetSprite();
    sprite.SetSpriteSet(set);
    sprite.SetParts(parts, set);
    sprite.SetMotion("stand_00");
}
