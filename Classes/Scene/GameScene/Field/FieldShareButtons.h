#pragma once
// The town field hides its two share buttons while a share captures the frame; they come back when
// the share ends, whatever happened.
void ShowFieldShareButtons();
