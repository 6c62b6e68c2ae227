#pragma once
// A popup opening as a player watches it, frame by frame.
#include <string>

class ScenarioDriver;

// From the frame the top scene stands on until its frame's opening scale has ended, the frame holds
// every button the popup shows, as drawn: the box grows whole about its middle, buttons and texts
// with the frame. Each fault fails the test; false when the frame never opened with a scale (the
// check would have seen no opening) or the run ended. With a shot name, the first frame drawn
// scaled is saved under it.
bool FrameHeldItsButtonsWhileOpening(ScenarioDriver& game, const char* frameName,
                                     const std::string& shot = {});
