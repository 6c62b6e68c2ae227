#pragma once
// Reply handlers of the gift box's requests: the two list pages, taking and deleting a present,
// and taking a friend gift.
#include <cstdint>

#include "Scene/GameScene/Field/FieldViews.h"

class PropertyTree;
class ServerMessageHandler;

// The views of the field the gift box replies use.
using GiftboxReplyViews = FieldViews<FieldLink::Balloons>;

// inven/present_list: a page of presents, or the end of the list.
int HandleInvenPresentList(ServerMessageHandler& handler, PropertyTree& reply);
// inven/present_accept: the present's reward reaches the own town and its slot shows it taken.
int HandleInvenPresentAccept(const GiftboxReplyViews& field, ServerMessageHandler& handler,
                             PropertyTree& reply);
// inven/present_remove: the present leaves the list.
int HandleInvenPresentRemove(ServerMessageHandler& handler, PropertyTree& reply);
// inven/kakao_list: a page of friend gifts, or the end of the list.
int HandleInvenKakaoList(ServerMessageHandler& handler, PropertyTree& reply);
// inven/kakao_accept: the friend gift leaves the list and its reward reaches the own town.
int HandleInvenKakaoAccept(ServerMessageHandler& handler, PropertyTree& reply);

void RegisterGiftboxReplyHandlers(const GiftboxReplyViews& field);
