#pragma once
// The fighting motions every dragon and monster sprite set carries, in the order the demo screens
// step through them. The demos and the battle's warm-up each put their own motions around these.
#include <initializer_list>
#include <string>
#include <vector>

inline constexpr const char* kCombatMotions[] = {"combat_stand_00",
                                                 "combat_attack_normal",
                                                 "combat_attack_breath_01",
                                                 "combat_attack_breath_02",
                                                 "combat_attack_breath_03",
                                                 "combat_hit_normal_dragon",
                                                 "combat_hit_normal_hatchling",
                                                 "combat_hit_breath_01",
                                                 "combat_hit_breath_02",
                                                 "combat_hit_breath_03",
                                                 "combat_emotion_normal_01",
                                                 "combat_emotion_normal_02",
                                                 "combat_emotion_normal_03",
                                                 "combat_emotion_breath_01",
                                                 "combat_emotion_breath_02",
                                                 "combat_emotion_breath_03",
                                                 "combat_emotion_death"};

// `before`, the fighting motions, then `after`.
inline std::vector<std::string> MotionsAroundCombat(std::initializer_list<const char*> before,
                                                    std::initializer_list<const char*> after) {
    std::vector<std::string> motions(before.begin(), before.end());
    motions.insert(motions.end(), std::begin(kCombatMotions), std::end(kCombatMotions));
    motions.insert(motions.end(), after.begin(), after.end());
    return motions;
}
