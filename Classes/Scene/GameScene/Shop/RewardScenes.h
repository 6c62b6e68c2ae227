#pragma once
// Files the reward screens with the scene manager: the reward list popups, the treasure box popup,
// the event reward text, the daily calendar, the discount offer, the dragon chooser for shop items
// and the preview of a box's contents.
void RegisterRewardScenes();
