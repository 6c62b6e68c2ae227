#pragma once
// The town field's book of quick taps (harvests, helps, feeds): each tap's effect is applied to the
// town at once, and the server hears of a batch of them in one request after a pause.
#include <cstdint>
#include <deque>
#include <utility>

#include "Scene/GameScene/FieldCore/FieldBatches.h"

class FieldBatchBook final {
public:
    // Records one collection in the own town in a list of the harvest batch ("f", "a", "d", "r").
    void AddHarvest(FieldBatchList HarvestBatch::*list, int32_t number);
    // A collection's gold reaches the purse only with its batch's status array (a tap changes no
    // gold): the book keeps it with the batch, so that a later tap judges its room beside it and the
    // batch's reply pays what comes after it (a level's bonus) as the server books it.
    void AddHarvestGold(int64_t gold);
    // The gold of the open harvest batch and of those sent whose replies have not come.
    int64_t HarvestGoldAwaitingReply() const;
    // The gold of the oldest harvest batch sent, now that its reply has come (replies come in the
    // order their requests went out), and forgotten; 0 when none is out.
    int64_t TakeAnsweredHarvestGold();
    // Records one help at an object of the town on show; the batch keeps that town's account. The
    // caller lowers the own town's help points first: at 0 or below the batch goes out at once.
    // False (nothing recorded) when no town is on show, or when an open batch of another town
    // could not be sent first.
    bool AddArbeit(int32_t objectNo);
    // Records one feed of the dragon; the batch keeps the dragon of its first feed. A feed of
    // another dragon sends the open batch first; false (nothing recorded) when that failed.
    bool AddDragonHeart(int32_t dragonNo, int32_t xp);
    void FlushHarvestBatch();
    void FlushArbeitBatch();
    void FlushDragonHeartBatch();
    // Every open batch goes out (the field is left).
    void FlushOpenBatches();
    // The batches whose pause is over at `now`, a steady-clock reading, go out (the field's step).
    void FlushDueBatches(int64_t now);
    // A new entry into the field: the stamps only, since leaving sent every batch; what a list
    // still holds stays for its sender.
    void ForgetOpenings();
    // Every batch empty (start-up state).
    void Clear();

    const HarvestBatch& Harvests() const { return harvests_; }
    const ArbeitBatch& Helps() const { return helps_; }
    const DragonHeartBatch& Feeds() const { return feeds_; }
    // Puts senders in place of the request builders; empty members use the builders again.
    void UseSenders(FieldBatchSenders senders) { senders_ = std::move(senders); }

private:
    HarvestBatch harvests_;
    std::deque<int64_t> harvestGoldSent_;  // the gold of each harvest batch out, oldest first
    ArbeitBatch helps_;
    DragonHeartBatch feeds_;
    FieldBatchSenders senders_;  // empty members use the request builders
};
