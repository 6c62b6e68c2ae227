// The field's three batches as the local test server receives them: the bodies, and the step of the
// fixed clock at which each request was queued.
#include "App/Clock.h"
#include "Field/FieldTestSupport.h"
#include "Network/ProtocolId.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldCore/FieldBatchBook.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"

namespace {

using FieldBatches = FieldServerTest;

// The one request the server got: its action and decoded body.
std::pair<std::string, std::string> OnlyRequest(const std::vector<ServerLogEntry>& log) {
    // EXPECT rather than ASSERT, since ASSERT can only be used in a function returning void; the
    // empty check below keeps log[0] from being read when nothing arrived.
    EXPECT_EQ(log.size(), 1u);
    if (log.empty()) return {};
    return {log[0].Action(), log[0].Field("j")};
}

TEST_F(FieldBatches, HarvestsLessThanASecondApartGoOutAsOneRequestASecondAfterTheLast) {
    Field().Batches().AddHarvest(&HarvestBatch::fieldHarvests, 4);
    StepFor(400);
    Field().Batches().AddHarvest(&HarvestBatch::fieldHarvests, 5);
    StepFor(900);
    // About 1300 ms after the first harvest the batch is still open, because the second one
    // started the one-second pause again and only 900 ms have passed since.
    Field().Batches().AddHarvest(&HarvestBatch::fieldHarvests, 6);
    const int64_t lastMs = now;
    StepFor(990);
    EXPECT_TRUE(queued.empty());
    StepFor(1000);

    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].messageId, ProtocolId::FieldHarvestBatch);
    // The batch is looked at once per step, so it can leave up to one step after the full second
    // but not before it.
    EXPECT_GE(queued[0].atMs, lastMs + 1000);
    EXPECT_LT(queued[0].atMs, lastMs + 1000 + kStepMs);
    // An opened of -1 means no batch is waiting.
    EXPECT_EQ(Field().Batches().Harvests().opened, -1);
    EXPECT_TRUE(Field().Batches().Harvests().fieldHarvests.empty());
    // Keys count from the first harvest: 0, 0 and 1; t = 2 seconds from the first to the sending.
    EXPECT_EQ(OnlyRequest(SendQueued()),
              std::make_pair(std::string("field/harvest_batch"),
                             std::string(R"({"f":"4,0|5,0|6,1","a":"","d":"","r":"","t":2})")));
}

TEST_F(FieldBatches, EachListGoesIntoItsOwnMember) {
    Field().Batches().AddHarvest(&HarvestBatch::fieldHarvests, 12);
    StepFor(600);
    Field().Batches().AddHarvest(&HarvestBatch::matingReceipts, 5);
    StepFor(600);
    // About 1200 ms after the first harvest, so both keys added here are 1, while the receipt at
    // 600 ms got 0: the four lists share one start time, that of the first harvest in any of them.
    Field().Batches().AddHarvest(&HarvestBatch::researchResults, 13);
    Field().Batches().AddHarvest(&HarvestBatch::helpResults, 4);
    StepFor(1100);
    EXPECT_EQ(OnlyRequest(SendQueued()).second, R"({"f":"12,0","a":"4,1","d":"5,0","r":"13,1","t":2})");
}

TEST_F(FieldBatches, FeedsGoOutASecondAfterTheFirstForTheDragonFed) {
    SetFieldSelection(Field(), {.dragon = 13});
    Field().Batches().AddDragonHeart(13, 3);
    const int64_t firstMs = now;
    StepFor(300);
    Field().Batches().AddDragonHeart(13, 4);
    StepFor(300);
    Field().Batches().AddDragonHeart(13, 5);
    // The player opens another dragon's menu before the batch goes out.
    SetFieldSelection(Field(), {.dragon = 12});
    // This reaches about 1400 ms after the first feed but only 800 ms after the last, so a pause
    // counted anew from each feed would still hold the batch. The hearts sum to 3 + 4 + 5 = 12 and
    // go to dragon 13, not to the one now chosen.
    StepFor(800);

    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].messageId, ProtocolId::DragonHeart);
    EXPECT_GE(queued[0].atMs, firstMs + 1000);
    EXPECT_LT(queued[0].atMs, firstMs + 1000 + kStepMs);
    EXPECT_EQ(OnlyRequest(SendQueued()),
              std::make_pair(std::string("dragon/heart"), std::string(R"({"n":13,"h":12})")));

    // A feed after that opens a new batch.
    server.Clear();
    Field().Batches().AddDragonHeart(12, 7);
    StepFor(1100);
    EXPECT_EQ(OnlyRequest(SendQueued()).second, R"({"n":12,"h":7})");
}

TEST_F(FieldBatches, ADeviceClockSetBackHoldsNoTapBack) {
    // The pause before sending is a duration on screen: a clock set back an hour while a harvest
    // and a feed wait must not hold them for that hour.
    Field().Batches().AddHarvest(&HarvestBatch::fieldHarvests, 4);
    Field().Batches().AddDragonHeart(13, 3);
    StepFor(200);
    MoveDeviceClock(-3600 * kMsPerSecond);
    // With the 200 ms before the change this makes 1300 ms of steps, enough for both pauses
    // whatever the device clock says.
    StepFor(1100);
    NoteQueued();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(Field().Batches().Harvests().opened, -1);
    EXPECT_EQ(Field().Batches().Feeds().opened, -1);
}

TEST_F(FieldBatches, AFeedOfAnotherDragonSendsTheOpenBatchFirst) {
    Field().Batches().AddDragonHeart(13, 3);
    StepFor(200);
    // One request names one dragon, so the 3 waiting for dragon 13 cannot be merged with this feed
    // and leaves after 200 ms instead of a full second.
    ASSERT_TRUE(Field().Batches().AddDragonHeart(12, 4));
    NoteQueued();
    ASSERT_EQ(queued.size(), 1u);
    StepFor(1100);
    const std::vector<ServerLogEntry> log = SendQueued();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].Field("j"), R"({"n":13,"h":3})");
    EXPECT_EQ(log[1].Field("j"), R"({"n":12,"h":4})");
}

TEST_F(FieldBatches, HelpsUntilThePointsRunOutGoOutAtOnceForTheTownHelped) {
    TownObject& own = OwnTown();
    own.arbeitPoints = 2;
    VisitFriend(20002);
    // The points are the own town's, and the test spends them before each AddArbeit: 1 left keeps
    // the batch open, 0 left sends it within the call, without a step.
    own.arbeitPoints -= 1;
    ASSERT_TRUE(Field().Batches().AddArbeit(4));
    StepFor(300);
    own.arbeitPoints -= 1;
    ASSERT_TRUE(Field().Batches().AddArbeit(5));
    NoteQueued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].messageId, ProtocolId::FriendArbeitBatch);
    EXPECT_EQ(queued[0].atMs, now);
    EXPECT_EQ(OnlyRequest(SendQueued()), std::make_pair(std::string("friend/arbeit_batch"),
                                                        std::string(R"({"a":20002,"n":"4,0|5,0","t":0})")));
}

TEST_F(FieldBatches, HelpsKeepTheirTownWhenTheVisitEndsBeforeTheyGoOut) {
    // Enough points that the help does not go out at once and has to wait out its second.
    OwnTown().arbeitPoints = 5;
    VisitFriend(20002);
    ASSERT_TRUE(Field().Batches().AddArbeit(4));
    const int64_t helpMs = now;
    // The message wall takes the player home before the batch's second is up.
    GameStateManager::Get().visiting = false;
    StepFor(1100);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_GE(queued[0].atMs, helpMs + 1000);
    EXPECT_LT(queued[0].atMs, helpMs + 1000 + kStepMs);
    // The town is fixed while the visit lasts, so the body still names 20002 after the visiting
    // flag is cleared.
    EXPECT_EQ(OnlyRequest(SendQueued()).second, R"({"a":20002,"n":"4,0","t":1})");
}

TEST_F(FieldBatches, ABatchThatCouldNotBeQueuedWaitsForTheNextStep) {
    SceneMainField& field = Field();
    // A sender returning 0 reports that nothing was queued; the batch must then keep its contents
    // and stay open.
    field.Batches().UseSenders({
        .harvest = [](const std::string&, const std::string&, const std::string&, const std::string&,
                      int32_t) { return 0; },
        .arbeit = [](int32_t, const std::string&, int32_t) { return 0; },
        .heart = [](int32_t, int32_t) { return 0; },
    });
    OwnTown().arbeitPoints = 5;
    VisitFriend(20002);
    field.Batches().AddHarvest(&HarvestBatch::fieldHarvests, 4);
    field.Batches().AddArbeit(7);
    field.Batches().AddDragonHeart(13, 3);
    StepFor(1500);
    EXPECT_TRUE(queued.empty());
    EXPECT_EQ(field.Batches().Harvests().fieldHarvests.size(), 1u);
    EXPECT_EQ(field.Batches().Helps().helps.size(), 1u);
    EXPECT_EQ(field.Batches().Feeds().xpSum, 3);

    // An empty set of senders brings the real ones back; one step is enough because the three
    // pauses have already run out.
    field.Batches().UseSenders({});
    Step();
    const std::vector<ServerLogEntry> log = SendQueued();
    ASSERT_EQ(Actions(log),
              (std::vector<std::string>{"field/harvest_batch", "friend/arbeit_batch", "dragon/heart"}));
    // The time keeps counting from the first harvest while the sender refuses: about 1500 ms gives
    // t = 1.
    EXPECT_EQ(log[0].Field("j"), R"({"f":"4,0","a":"","d":"","r":"","t":1})");
    EXPECT_EQ(log[1].Field("j"), R"({"a":20002,"n":"7,0","t":1})");
    EXPECT_EQ(log[2].Field("j"), R"({"n":13,"h":3})");
    EXPECT_EQ(field.Batches().Harvests().opened, -1);
    EXPECT_EQ(field.Batches().Helps().opened, -1);
    EXPECT_EQ(field.Batches().Feeds().opened, -1);
}

TEST_F(FieldBatches, AnEmptyHelpListSendsNothing) {
    // Flushed by hand with no help added: no request with an empty list may be queued, now or in
    // the second after.
    Field().Batches().FlushArbeitBatch();
    StepFor(1100);
    EXPECT_TRUE(queued.empty());
}

TEST_F(FieldBatches, AFailedReplyIsTheServersAnswerNotARetry) {
    server.QueueReply("field", "harvest_batch", R"({"S":-1})");
    Field().Batches().AddHarvest(&HarvestBatch::fieldHarvests, 4);
    StepFor(1100);
    ASSERT_EQ(SendQueued().size(), 1u);
    EXPECT_EQ(recorder.alerts.size(), 1u);
    // The batch was handed over once; nothing goes out again, and the next harvest is sent normally.
    StepFor(1100);
    EXPECT_EQ(server.Log().size(), 1u);
    Field().Batches().AddHarvest(&HarvestBatch::fieldHarvests, 5);
    StepFor(1100);
    const std::vector<ServerLogEntry> log = SendQueued();
    // SendQueued returns the whole log, so the first request is counted again and the new one is
    // at index 1.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].Field("j"), R"({"f":"5,0","a":"","d":"","r":"","t":1})");
}

}  // namespace
