#pragma once
#include "Scene/GameScene/Field/FieldViews.h"
// Reply handlers of the message wall: sending a message (14000), a page of the wall (14001),
// deleting a message (14002) and changing the wall's greeting (14003).
class PropertyTree;
class ServerMessageHandler;

// The views of the field the message wall replies use.
using MessageWallReplyViews = FieldViews<FieldLink::Town, FieldLink::Readouts>;

// msgwall/send_msg: the wall opens anew from its first page.
int HandleMsgWallSendMsg(ServerMessageHandler& handler, PropertyTree& reply);
// msgwall/list: the page's rows are appended and built; a page of the own wall moves the
// newest-message mark that the mailbox balloon reads.
int HandleMsgWallList(const MessageWallReplyViews& field, ServerMessageHandler& handler, PropertyTree& reply);
// msgwall/delete: the wall reloads in place.
int HandleMsgWallDelete(ServerMessageHandler& handler, PropertyTree& reply);
// msgwall/today_msg: the wall opens anew under its new greeting.
int HandleMsgWallTodayMsg(ServerMessageHandler& handler, PropertyTree& reply);

void RegisterMessageWallReplyHandlers(const MessageWallReplyViews& field);
