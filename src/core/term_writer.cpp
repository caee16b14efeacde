#include "core/term_writer.h"

#include "core/series_length.h"

namespace serie {
TermWriter::TermWriter(std::string_view base) noexcept
    : term_ {}
    , termLength_(kSeriesJoin.size() + base.size() + 1)
    , leading_ {}
{
    static_assert(kSeriesJoin.size() == kJoinLength);
    std::memcpy(term_, kSeriesJoin.data(), kSeriesJoin.size());
    std::memcpy(term_ + kSeriesJoin.size(), base.data(), base.size());
    term_[termLength_ - 1] = '^';
}

void TermWriter::countUpLeadingDigits() noexcept
{
    std::size_t i = leadingCount_;
    while (i > 0 && leading_[i - 1] == '9')
        leading_[--i] = '0';
    if (i > 0) {
        ++leading_[i - 1];
    } else { // 9...9 becomes 10...0, and no digit at all becomes 1
        leading_[leadingCount_] = '0';
        leading_[0] = '1';
        ++leadingCount_;
    }
}

} // namespace serie
