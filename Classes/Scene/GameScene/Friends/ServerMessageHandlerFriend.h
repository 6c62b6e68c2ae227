#pragma once
// Reply handlers of the friend requests that feed the town field's friend and visitor lists:
// friend/list (6000), friend/add (6001), friend/remove (6008) and friend/visitlist (6020), and of
// friend/visit (6005), which makes the friend's town the town on show. Each
// returns 0 when the reply is handled, otherwise the server status for the standard handling.
#include "Platform/TandrelViewController.h"
#include "Scene/GameScene/Field/FieldViews.h"

class PropertyTree;
class ServerMessageHandler;

// The views of the field the friend replies use.
using FriendReplyViews =
    FieldViews<FieldLink::Held, FieldLink::Town, FieldLink::Menus, FieldLink::HelpPanels, FieldLink::Balloons,
               FieldLink::FriendList, FieldLink::VisitorList, FieldLink::ProfileImages>;

int HandleFriendList(const FriendReplyViews& field, ServerMessageHandler& handler, PropertyTree& reply);
int HandleFriendAdd(const FriendReplyViews& field, ServerMessageHandler& handler, PropertyTree& reply);
int HandleFriendRemove(const FriendReplyViews& field, ServerMessageHandler& handler, PropertyTree& reply);
int HandleFriendVisitList(const FriendReplyViews& field, ServerMessageHandler& handler, PropertyTree& reply);
int HandleFriendVisit(const FriendReplyViews& field, ServerMessageHandler& handler, PropertyTree& reply);
// friend/arbeit_batch (6012) and the pushed 6007: the helps counted, the help panels refreshed.
int HandleFriendArbeitBatch(const FriendReplyViews& field, ServerMessageHandler& handler,
                            PropertyTree& reply);
// friend/kakao_invite (6011) and friend/kakao_present (21201): failures as popups, rewards queued
// on the friend screen.
int HandleFriendKakaoInvite(const FriendReplyViews& field, ServerMessageHandler& handler,
                            PropertyTree& reply);
int HandleFriendKakaoPresent(ServerMessageHandler& handler, PropertyTree& reply);
// friend/recommend (6003), friend/kakao_friend_list (6009), friend/kakao_invite_list (6010) and
// friend/find (6004): the lists of the friend screens.
int HandleFriendRecommend(ServerMessageHandler& handler, PropertyTree& reply);
int HandleFriendKakaoFriendList(ServerMessageHandler& handler, PropertyTree& reply);
int HandleFriendKakaoInviteList(ServerMessageHandler& handler, PropertyTree& reply);
int HandleFriendFind(ServerMessageHandler& handler, PropertyTree& reply);

void RegisterFriendReplyHandlers(const FriendReplyViews& field);

// After the game-service friends were loaded: the shown town field asks for its friends' portraits,
// the friend screen's lists start afresh and the shown friend screen shows its tab again.
TandrelViewController::FriendsLoadedSteps ScreenStepsAfterFriendsLoaded(const FriendReplyViews& field);
