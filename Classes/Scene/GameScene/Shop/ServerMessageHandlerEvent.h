#pragma once
// Reply handler of the daily bonus (24000, event/receive_daily_bonus_straight): applies the status
// values, shows today's calendar entry in "TreasureCompletePopup" and closes the calendar. Returns
// 0 when handled, otherwise the status for the dispatcher's standard handling (the calendar stays).
class PropertyTree;
class ServerMessageHandler;

int HandleEventReceiveDailyBonusStraight(ServerMessageHandler& handler, PropertyTree& reply);

void RegisterEventReplyHandlers();
