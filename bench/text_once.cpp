// One whole process for the benchmark script to time: the window's way of
// making the series text (all of it in memory), or the memory's own limit,
// filling a fresh block of the same size.
//
//   serie-bench-text-once eval X N          prints the text's length in bytes,
//                                           or the failure's message (exit 1)
//   serie-bench-text-once fill BYTES [huge|plain]
//   serie-bench-text-once write BYTES       writes BYTES spaces to standard
//                                           output through one 256 KiB buffer
//
// "write" is a stream's own limit: the system calls and the copies of
// serie-eval's output, with nothing to compute.
//
// "huge" (the default) maps the block aligned to 2 MiB and advised for huge
// pages, the fastest way to have fresh memory when the kernel has huge pages
// free; "plain" leaves the pages to the kernel's default, which never waits
// for it to compact memory.
#include "core/failure.h"
#include "core/fast_and_bounded/sum_and_write.h"
#include "core/numeric_environment.h"
#include "core/series.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

int fill(std::size_t bytes, bool huge)
{
    constexpr std::size_t hugePage = std::size_t { 2 } << 20;
    const std::size_t mapped = (bytes + 2 * hugePage - 1) / hugePage * hugePage;
    void* region
        = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED)
        return 1;
    auto* start = static_cast<char*>(region);
    start += (hugePage - reinterpret_cast<std::uintptr_t>(start) % hugePage) % hugePage;
    if (huge)
        madvise(start, mapped - hugePage, MADV_HUGEPAGE);
    std::memset(start, ' ', bytes);
    // Read back one byte a page apart so the stores cannot be dropped.
    unsigned sum = 0;
    for (std::size_t i = 0; i < bytes; i += 4096)
        sum += static_cast<unsigned char>(start[i]);
    std::printf("%zu %u\n", bytes, sum & 1);
    return 0;
}

int write(std::size_t bytes)
{
    std::vector<char> buffer(serie::kStreamBlock, ' ');
    while (bytes > 0) {
        const std::size_t size = std::min(bytes, buffer.size());
        const ssize_t written = ::write(STDOUT_FILENO, buffer.data(), size);
        if (written <= 0)
            return 1;
        bytes -= static_cast<std::size_t>(written);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    serie::establishNumericEnvironment();
    if (argc >= 4 && std::string_view(argv[1]) == "eval") {
        try {
            const auto result = serie::evaluateSeries(
                std::atof(argv[2]), std::strtoul(argv[3], nullptr, 10), '.');
            std::printf("%zu\n", result.series->size());
            return 0;
        } catch (const serie::Failure& failure) {
            std::printf("%s\n", failure.what());
            return 1;
        }
    }
    if (argc >= 3 && std::string_view(argv[1]) == "fill")
        return fill(
            std::strtoull(argv[2], nullptr, 10), argc < 4 || std::string_view(argv[3]) != "plain");
    if (argc >= 3 && std::string_view(argv[1]) == "write")
        return write(std::strtoull(argv[2], nullptr, 10));
    std::fprintf(
        stderr, "usage: serie-bench-text-once eval X N | fill BYTES [huge|plain] | write BYTES\n");
    return 2;
}
