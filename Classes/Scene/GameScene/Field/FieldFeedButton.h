#pragma once
// The feed button of the dragon bar: its heart price, its motion, where its heart sits and its tint,
// from the one feed rule (DragonFeedAt), wherever the button is refreshed (the dragon menu opening,
// a feed, a level gained through an event).
#include <cstdint>

class UIElement;

// Whether the button's resting motion is set too, or a motion playing (a feed's) is left to end.
enum class FeedMotion { Rest, KeepPlaying };

// A dragon of the level that can be fed shows the price (-hearts) over its line, the "mana" motion at
// rest and a grey tint when the player's hearts do not cover it; one that cannot (its highest level,
// a level the table lacks or a feed giving no XP) shows no price, the heart in the middle and the
// "mana3" motion.
void ShowFeedButton(UIElement& button, int32_t dragonLevel, FeedMotion motion);
