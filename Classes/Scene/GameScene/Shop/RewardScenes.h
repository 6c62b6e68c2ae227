#pragma once
// Files the reward screens with the scene manager: the reward list popups, the treasure box popup,
// the event reward text, the daily calendar and the discount offer.
void RegisterRewardScenes();
