// The test server's planned faults: a fault planned for one request path is taken only by a request
// for it, even while a test plans another fault from another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "FaultPlan.h"

namespace {
server::Fault PlannedFor(const std::string& path, int count = 1) {
    server::Fault fault;
    fault.mode = "close";
    fault.path = path;
    fault.count = count;
    return fault;
}
}  // namespace

TEST(FaultPlan, AFaultIsTakenOnlyByItsPathAndCountedDown) {
    const struct Case {
        const char* planned;
        const char* asked;
        bool taken;
    } cases[] = {
        {"field/harvest_batch", "field/harvest_batch", true},
        {"field/harvest_batch", "field/harvest", false},
        {"field/harvest_batch", "/auth/login", false},
        {"field/harvest_batch", "", false},
        {"/auth/login", "/auth/login", true},
        {"/auth/login", "/auth/exist", false},
        {"", "/auth/exist", true},
        {"", "field/harvest_batch", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.planned) + " asked for " + c.asked);
        server::FaultPlan plan;
        plan.Set(PlannedFor(c.planned, 2));
        for (int take = 0; take < 2; ++take) {
            const std::optional<server::Fault> fault = plan.TakeFor(c.asked);
            ASSERT_EQ(fault.has_value(), c.taken) << "take " << take;
            if (fault) {
                EXPECT_EQ(fault->path, c.planned);
            }
        }
        // Asked for its own path after two takes: used up when the others took it, still there if not.
        EXPECT_EQ(plan.TakeFor(c.planned).has_value(), !c.taken);
    }
}

// The path is checked and the fault counted down in one step: a fault planned for another path
// between the two was once handed to the request that had matched the fault before it.
TEST(FaultPlan, AFaultPlannedMeanwhileForAnotherPathIsNeverTaken) {
    server::FaultPlan plan;
    std::atomic<bool> done{false};
    std::thread planner([&] {
        while (!done.load()) {
            plan.Set(PlannedFor("field/harvest_batch", 1000));
            plan.Set(PlannedFor("/auth/login", 1000));
        }
    });
    int taken = 0, wrong = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < until) {
        for (int i = 0; i < 1000; ++i) {
            const std::optional<server::Fault> fault = plan.TakeFor("field/harvest_batch");
            if (!fault) continue;
            ++taken;
            if (fault->path != "field/harvest_batch") ++wrong;
        }
    }
    done = true;
    planner.join();
    EXPECT_GT(taken, 0);
    EXPECT_EQ(wrong, 0) << "of " << taken << " faults taken";
}
