#include "core/fast_and_bounded/second_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace {

using serie::SecondThread;

TEST(SecondThread, WorkRunsOnAThreadOfItsOwnAndJoinWaitsForIt)
{
    const auto creator = std::this_thread::get_id();
    std::optional<std::thread::id> worker;
    bool done = false;
    SecondThread thread([&] {
        worker = std::this_thread::get_id();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        done = true;
    });
    thread.join();
    EXPECT_TRUE(done);
    ASSERT_TRUE(worker.has_value());
    EXPECT_NE(*worker, creator);
    thread.join(); // a second join is harmless
}

TEST(SecondThread, DestructionWaitsForTheWork)
{
    std::atomic<bool> done { false };
    {
        SecondThread thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            done = true;
        });
    }
    EXPECT_TRUE(done);
}

// The processors the calling thread may run on, or nothing where they cannot
// be asked (some emulators).
std::optional<cpu_set_t> allowedHere()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (pthread_getaffinity_np(pthread_self(), sizeof set, &set) != 0)
        return std::nullopt;
    return set;
}

// Runs a SecondThread from a creator limited to `processors` of its own
// (all of them when 0) and returns the processors the work may run on, with
// the creator's.
struct Affinities {
    cpu_set_t creator;
    cpu_set_t work;
};

std::optional<Affinities> affinitiesWith(int processors)
{
    std::optional<Affinities> seen;
    std::thread creator([&] {
        const auto all = allowedHere();
        if (!all)
            return;
        cpu_set_t limited = *all;
        if (processors > 0) {
            CPU_ZERO(&limited);
            for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < processors; ++cpu) {
                if (CPU_ISSET(cpu, &*all)) {
                    CPU_SET(cpu, &limited);
                    ++kept;
                }
            }
            if (pthread_setaffinity_np(pthread_self(), sizeof limited, &limited) != 0)
                return;
        }
        std::optional<cpu_set_t> work;
        SecondThread([&] { work = allowedHere(); }).join();
        if (work)
            seen = Affinities { limited, *work };
    });
    creator.join();
    return seen;
}

class SecondThreadAffinity : public testing::TestWithParam<int> { };

// Started away from its creator's processor, the thread must be free again
// once it runs: left with the processors but its creator's, it would keep
// the two apart even where the creator moves onto them. A creator limited
// to one processor leaves nowhere else to start.
TEST_P(SecondThreadAffinity, OnceRunningTheWorkMayGoWhereverItsCreatorMay)
{
    const std::optional<Affinities> seen = affinitiesWith(GetParam());
    if (!seen)
        GTEST_SKIP() << "the processors a thread may use cannot be asked or set here";
    EXPECT_TRUE(CPU_EQUAL(&seen->creator, &seen->work))
        << CPU_COUNT(&seen->creator) << " processors for the creator, " << CPU_COUNT(&seen->work)
        << " for the work";
}

INSTANTIATE_TEST_SUITE_P(CreatorLimitedTo, SecondThreadAffinity, testing::Values(0, 1, 2),
    [](const testing::TestParamInfo<int>& info) {
        return info.param == 0 ? std::string("AllItsProcessors")
                               : std::to_string(info.param) + "Processors";
    });

} // namespace
