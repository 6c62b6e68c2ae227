#pragma once
// An enemy standing in a sprite box: the enemy list's cards and a quest's "defeat" condition show
// the same figure, so both stand it here.
struct MissionBattleEnemyMasterRecord;
class UISpriteBox;

// Loads the enemy's sprite set (a dragon's by race and age, or the monster's own) with its parts
// into the box, at the enemy's scale and height offset, in its standing motion. An enemy of an
// unknown type gets the scale and offset but no sprite.
void StandEnemy(UISpriteBox& box, const MissionBattleEnemyMasterRecord& enemy);
