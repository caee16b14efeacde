/*
 * Checks how the texts of the kernel's memory files become numbers, and how a limit and a usage
 * become the room that is left. The tests pass the file contents in as strings, so the results do
 * not depend on the machine that runs them. An empty text stands for a file that could not be
 * read. Where a number is missing or unusable, most readers are expected to give kNoLimit, while
 * the process page counts fall back to zero.
 */
#include "core/fast_and_bounded/memory_files.h"
#include "support/by_name.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using serie::memory_files::kNoLimit;
namespace files = serie::memory_files;

// A Debian 12 machine's /proc/meminfo, shortened.
constexpr const char* kMeminfo = "MemTotal:       24620292 kB\n"
                                 "MemFree:        21880680 kB\n"
                                 "MemAvailable:   23740236 kB\n"
                                 "Buffers:           45712 kB\n"
                                 "Cached:          1955320 kB\n";

struct MeminfoCase {
    const char* name;
    std::string text;
    // kNoLimit here means that the amount is unknown.
    std::uint64_t bytes;
};

class Meminfo : public testing::TestWithParam<MeminfoCase> { };

// The file counts in units of 1024 bytes, so 23740236 kB becomes 24310001664. The name has to
// start its line, which is why XMemAvailable does not match. In the BeyondBytes row the number
// itself fits into 64 bits but its product with 1024 does not, and the answer must be kNoLimit
// rather than a wrapped value.
TEST_P(Meminfo, GivesMemAvailableInBytes)
{
    EXPECT_EQ(files::availableBytes(GetParam().text), GetParam().bytes);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, Meminfo,
    testing::Values(
        MeminfoCase { "Debian12", kMeminfo, 23740236ull * 1024 },
        MeminfoCase { "FirstLine", "MemAvailable: 1 kB\n", 1024 },
        MeminfoCase { "TabsBeforeTheNumber", "MemAvailable:\t\t7 kB\n", 7ull * 1024 },
        MeminfoCase { "OldKernelWithoutIt", "MemTotal: 100 kB\nMemFree: 50 kB\n", kNoLimit },
        MeminfoCase { "InsideAnotherName", "XMemAvailable: 5 kB\n", kNoLimit },
        MeminfoCase { "NoNumber", "MemAvailable: kB\n", kNoLimit },
        MeminfoCase { "BeyondBytes", "MemAvailable: 18446744073709551615 kB\n", kNoLimit },
        MeminfoCase { "Unreadable", "", kNoLimit }),
    byName);
// clang-format on

struct StatmCase {
    const char* name;
    std::string text;
    // The first field of the line, in pages.
    std::uint64_t size;
    // The sixth field, in pages: 370 in the Typical row. When the line ends before it, size must
    // be 0 too, although the first field could be read.
    std::uint64_t data;
};

class Statm : public testing::TestWithParam<StatmCase> { };

TEST_P(Statm, GivesSizeAndData)
{
    const auto pages = files::processPages(GetParam().text);
    EXPECT_EQ(pages.size, GetParam().size);
    EXPECT_EQ(pages.data, GetParam().data);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, Statm,
    testing::Values(
        StatmCase { "Typical", "5471 1187 913 7 0 370 0\n", 5471, 370 },
        StatmCase { "Large", "9437184 4194304 1024 100 0 8388608 0\n", 9437184, 8388608 },
        StatmCase { "TooFewFields", "5471 1187 913\n", 0, 0 },
        StatmCase { "Unreadable", "", 0, 0 }),
    byName);
// clang-format on

struct CgroupLineCase {
    const char* name;
    // One line of the form hierarchy:controllers:path. Version 2 has the hierarchy 0 and no
    // controllers; in version 1 the memory controller may share its line with others, as in
    // memory,hugetlb.
    std::string line;
    bool memory;
    std::string limitPath; // root + path + limit name, when memory
    std::string usagePath;
};

class CgroupLine : public testing::TestWithParam<CgroupLineCase> { };

TEST_P(CgroupLine, FindsTheMemoryControllersFiles)
{
    const CgroupLineCase& c = GetParam();
    const auto found = files::cgroupMemoryFiles(c.line);
    // An ASSERT, because the lines below dereference the result; a wrong answer has to end the
    // test here.
    ASSERT_EQ(found.has_value(), c.memory);
    // Reached without a result only in rows that expect none, so there are no paths left to
    // compare.
    if (!found)
        return;
    // Joins the parts without adding or removing a slash. For the root group 0::/ this gives
    // /sys/fs/cgroup//memory.max, whose double slash the system reads as a single one.
    const auto join = [&](std::string_view name) {
        return std::string(found->root) + std::string(found->path) + std::string(name);
    };
    EXPECT_EQ(join(found->limitName), c.limitPath);
    EXPECT_EQ(join(found->usageName), c.usagePath);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, CgroupLine,
    testing::Values(
        CgroupLineCase { "UnifiedV2", "0::/user.slice/user-0.slice/session-1.scope", true, "/sys/fs/cgroup/user.slice/user-0.slice/session-1.scope/memory.max", "/sys/fs/cgroup/user.slice/user-0.slice/session-1.scope/memory.current" },
        CgroupLineCase { "UnifiedRoot", "0::/", true, "/sys/fs/cgroup//memory.max", "/sys/fs/cgroup//memory.current" },
        CgroupLineCase { "MemoryV1", "9:memory:/docker/abc", true, "/sys/fs/cgroup/memory/docker/abc/memory.limit_in_bytes", "/sys/fs/cgroup/memory/docker/abc/memory.usage_in_bytes" },
        CgroupLineCase { "MemoryAmongOthersV1", "7:memory,hugetlb:/a", true, "/sys/fs/cgroup/memory/a/memory.limit_in_bytes", "/sys/fs/cgroup/memory/a/memory.usage_in_bytes" },
        CgroupLineCase { "OtherControllerV1", "4:cpu,cpuacct:/", false, "", "" },
        CgroupLineCase { "NamedHierarchyV1", "1:name=systemd:/init.scope", false, "", "" },
        CgroupLineCase { "NotACgroupLine", "memory", false, "", "" },
        CgroupLineCase { "Empty", "", false, "", "" }),
    byName);
// clang-format on

struct CgroupNumberCase {
    const char* name;
    std::string text;
    std::uint64_t value;
};

class CgroupNumber : public testing::TestWithParam<CgroupNumberCase> { };

// The whole text must be a number, with at most a line break after it: 4096k gives kNoLimit, not
// 4096. The huge value that version 1 shows for an unlimited group is passed on as an ordinary
// number.
TEST_P(CgroupNumber, ReadsTheNumberOrNoLimit)
{
    EXPECT_EQ(files::cgroupNumber(GetParam().text), GetParam().value);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, CgroupNumber,
    testing::Values(
        CgroupNumberCase { "LimitV2", "1073741824\n", 1073741824 },
        CgroupNumberCase { "MaxV2", "max\n", kNoLimit },
        CgroupNumberCase { "UnlimitedV1", "9223372036854771712\n", 9223372036854771712ull },
        CgroupNumberCase { "WithoutLineBreak", "4096", 4096 },
        CgroupNumberCase { "TrailingGarbage", "4096k\n", kNoLimit },
        CgroupNumberCase { "MissingFile", "", kNoLimit }),
    byName);
// clang-format on

TEST(RoomBelow, IsZeroOnceTheUsageReachesTheLimitAndUnknownWithoutEither)
{
    EXPECT_EQ(files::roomBelow(1000, 400), 600u);
    EXPECT_EQ(files::roomBelow(1000, 1000), 0u);
    // A usage above the limit must give 0; the plain unsigned difference 1000 - 1500 would wrap
    // round to a huge amount of room.
    EXPECT_EQ(files::roomBelow(1000, 1500), 0u);
    // Without a limit the usage must not be subtracted, or the result would no longer equal
    // kNoLimit.
    EXPECT_EQ(files::roomBelow(kNoLimit, 400), kNoLimit);
    // An unknown usage makes the room unknown, not zero. cgroupNumber gives this same value for an
    // unreadable file, so its results can be passed straight in.
    EXPECT_EQ(files::roomBelow(1000, kNoLimit), kNoLimit);
}

} // namespace
