#pragma once
// Reply handlers of the friend requests that feed the town field's friend and visitor lists:
// friend/list (6000), friend/add (6001), friend/remove (6008) and friend/visitlist (6020), and of
// friend/visit (6005), which makes the friend's town the town on show. Each
// returns 0 when the reply is handled, otherwise the server status for the standard handling.
#include "Platform/TandrelViewController.h"

class PropertyTree;
struct FieldLinks;
class ServerMessageHandler;

int HandleFriendList(const FieldLinks& field, ServerMessageHandler& handler, PropertyTree& reply);
int HandleFriendAdd(const FieldLinks& field, ServerMessageHandler& handler, PropertyTree& reply);
int HandleFriendRemove(const FieldLinks& field, ServerMessageHandler& handler, PropertyTree& reply);
int HandleFriendVisitList(const FieldLinks& field, ServerMessageHandler& handler, PropertyTree& reply);
int HandleFriendVisit(const FieldLinks& field, ServerMessageHandler& handler, PropertyTree& reply);
// friend/arbeit_batch (6012) and the pushed 6007: the helps counted, the help panels refreshed.
int HandleFriendArbeitBatch(const FieldLinks& field, ServerMessageHandler& handler, PropertyTree& reply);
// friend/kakao_invite (6011) and friend/kakao_present (21201): failures as popups, rewards queued
// on the friend screen.
int HandleFriendKakaoInvite(const FieldLinks& field, ServerMessageHandler& handler, PropertyTree& reply);
int HandleFriendKakaoPresent(const FieldLinks& field, ServerMessageHandler& handler, PropertyTree& reply);
// friend/recommend (6003), friend/kakao_friend_list (6009), friend/kakao_invite_list (6010) and
// friend/find (6004): the lists of the friend screens.
int HandleFriendRecommend(ServerMessageHandler& handler, PropertyTree& reply);
int HandleFriendKakaoFriendList(ServerMessageHandler& handler, PropertyTree& reply);
int HandleFriendKakaoInviteList(ServerMessageHandler& handler, PropertyTree& reply);
int HandleFriendFind(ServerMessageHandler& handler, PropertyTree& reply);

void RegisterFriendReplyHandlers(const FieldLinks& field);

// After the game-service friends were loaded: the shown town field asks for its friends' portraits,
// the friend screen's lists start afresh and the shown friend screen shows its tab again.
TandrelViewController::FriendsLoadedSteps ScreenStepsAfterFriendsLoaded(const FieldLinks& field);
