#pragma once
// The town field's deferred events: what replies and other screens leave for the field to play
// once the player is on it. The field owns the one queue and hands it to the parts that queue; the
// player state reaches it through the field's screen calls, also before the scene manager has
// started (nothing queued then is lost).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "State/FieldEvent.h"

class FieldEventQueue final {
public:
    // The queue keeps at most this many events, so a reply stream while the player visits cannot
    // grow it without end.
    static constexpr size_t kMaxEvents = 200;

    // A full queue drops the oldest event of the kind it holds most of (the new event counted), so
    // a flood of one kind cannot push out a single reward or quest start queued among it; the
    // new event itself is dropped only when no kind repeats. What stays keeps its order.
    void Add(FieldEvent event);
    // Queues a "reward" display event, only for spent amounts of currencies and XP.
    void PushReward(int32_t kind, int32_t id, int32_t amount, int32_t extra);
    // Forgets every queued event: one account's events must never play for another.
    void Clear() { events_.clear(); }

    const std::deque<FieldEvent>& Events() const { return events_; }
    bool Empty() const { return events_.empty(); }
    size_t Size() const { return events_.size(); }

    // The player's side: the oldest event taken off, none when the queue is empty.
    std::optional<FieldEvent> TakeFront();
    // An event taken off that must wait goes to the back, behind the ones queued after it.
    void PutBack(FieldEvent event) { events_.push_back(std::move(event)); }

private:
    // False when the queue holds no two events of one kind (the new one's kind counted).
    bool DropOldestRepeat(const std::string& newKind);

    std::deque<FieldEvent> events_;
};
