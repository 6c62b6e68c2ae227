/*
 * Decides in one pass over the open connections, keeping the best one to cut found so far, and
 * changes neither the map nor a socket.
 */
#include "ListenerRoom.h"

namespace server {
RoomChoice ChooseRoom(const std::map<int, OpenConnection>& open, size_t conversations, size_t bound) {
    if (conversations < bound) return {RoomChoice::kRoom};
    const OpenConnection* longest = nullptr;
    int longestSocket = -1;
    for (const auto& [socket, connection] : open) {
        if (connection.cutOff) return {RoomChoice::kWait};
        if (connection.answering) continue;
        // An arriving request loses to an idle connection however long each has waited, and equal
        // times keep the lower socket, the map's order.
        const bool sooner =
            longest == nullptr || connection.arriving < longest->arriving ||
            (connection.arriving == longest->arriving && connection.waitingSince < longest->waitingSince);
        if (sooner) {
            longest = &connection;
            longestSocket = socket;
        }
    }
    // A conversation counted but no longer open has left its peer and is about to end.
    if (open.size() < conversations) return {RoomChoice::kWait};
    if (longest != nullptr) return {RoomChoice::kCut, longestSocket};
    return {RoomChoice::kRefuse};
}
}  // namespace server
