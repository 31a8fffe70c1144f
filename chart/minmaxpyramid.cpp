/*
 * Stores a series together with a tree of block extremes, each level 16 times coarser than the one
 * below. append() updates one block per level on the way up, and range() climbs the same levels,
 * so a query reads loose items at its ends and whole blocks in between.
 */
#include "minmaxpyramid.h"

#include <cmath>

MinMaxPyramid::Range MinMaxPyramid::rangeOf(double value)
{
    // Stays at its inverted infinities for NaN or infinity, and including such a range changes
    // nothing.
    Range r;
    if (std::isfinite(value)) {
        r.min = value;
        r.max = value;
    }
    return r;
}

void MinMaxPyramid::append(double value)
{
    const std::size_t index = values_.size();
    values_.push_back(value);
    const Range r = rangeOf(value);

    std::size_t block = index;
    for (std::size_t level = 0;; ++level) {
        block >>= Shift;
        if (level == levels_.size()) {
            // A new level is needed once the level below holds two blocks;
            // both belong to the new level's first block.
            const std::size_t below = level == 0 ? values_.size() : levels_[level - 1].size();
            // The value with index 16 opens the second block of level 0, so level 1 is created
            // from those two blocks.
            if (below < 2)
                return;
            Range top;
            for (std::size_t i = 0; i < below; ++i)
                top.include(level == 0 ? rangeOf(values_[i]) : levels_[level - 1][i]);
            levels_.emplace_back(1, top);
            return;
        }
        std::vector<Range> &items = levels_[level];
        // Values arrive in order, so a block is either the last one or the next to be added.
        if (block == items.size())
            items.push_back(r);
        else
            items[block].include(r);
    }
}

void MinMaxPyramid::clear()
{
    values_.clear();
    values_.shrink_to_fit();
    levels_.clear();
}

MinMaxPyramid::Range MinMaxPyramid::item(int level, int index) const
{
    // Level -1 stands for the raw values; the caller keeps the index in bounds.
    if (level < 0)
        return rangeOf(values_[static_cast<std::size_t>(index)]);
    return levels_[static_cast<std::size_t>(level)][static_cast<std::size_t>(index)];
}

MinMaxPyramid::Range MinMaxPyramid::range(int first, int last) const
{
    Range result;
    if (first < 0)
        first = 0;
    if (last > size() - 1)
        last = size() - 1;
    if (first > last)
        return result;

    // Walk up the levels: take the loose items at both ends of the range
    // one by one, then continue with the whole blocks between them one
    // level higher.
    long long lo = first;
    // Exclusive end, in long long so that adding one cannot overflow.
    long long hi = static_cast<long long>(last) + 1;
    int level = -1;
    while (lo < hi) {
        const bool top = level + 1 >= static_cast<int>(levels_.size());
        // With more than 32 items left, the loops below take at most 15 from each end, so lo and
        // hi cannot cross.
        if (top || hi - lo <= 2 * Fanout) {
            for (long long i = lo; i < hi; ++i)
                result.include(item(level, static_cast<int>(i)));
            break;
        }
        // For 5 to 100 in a long series this takes 5 to 15 and 96 to 100, leaving blocks 1 to 5 of
        // level 0. Rounding hi down also keeps a partly filled last block out.
        while (lo % Fanout != 0)
            result.include(item(level, static_cast<int>(lo++)));
        while (hi % Fanout != 0)
            result.include(item(level, static_cast<int>(--hi)));
        lo /= Fanout;
        hi /= Fanout;
        ++level;
    }
    return result;
}

void MinMaxPyramid::prefetch(int index) const
{
    if (index < 0 || index >= size())
        return;
#if defined(__GNUC__) || defined(__clang__)
    std::size_t block = static_cast<std::size_t>(index);
    __builtin_prefetch(values_.data() + block);
    for (const std::vector<Range> &items : levels_) {
        block >>= Shift;
        if (block >= items.size())
            break;
        __builtin_prefetch(items.data() + block);
    }
#endif
}

std::size_t MinMaxPyramid::heapBytes() const
{
    std::size_t bytes = values_.capacity() * sizeof(double) + levels_.capacity() * sizeof(std::vector<Range>);
    for (const std::vector<Range> &items : levels_)
        bytes += items.capacity() * sizeof(Range);
    return bytes;
}
