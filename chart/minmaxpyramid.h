#ifndef K5206_MINMAXPYRAMID_H
#define K5206_MINMAXPYRAMID_H

#include <cstddef>
#include <limits>
#include <vector>

// The values of one series in arrival order, with the minimum and maximum of
// every block of 16, of 256, of 4096 ... values kept up to date as values
// arrive. The extremes of any index range then cost a few dozen comparisons
// however long the range is. NaN and infinite values are kept (a curve
// breaks at them) but are left out of every extreme.
class MinMaxPyramid
{
public:
    struct Range
    {
        double min = std::numeric_limits<double>::infinity();
        double max = -std::numeric_limits<double>::infinity();

        // True when the range holds no finite value.
        bool isEmpty() const { return !(min <= max); }
        void include(const Range &other)
        {
            if (other.min < min)
                min = other.min;
            if (other.max > max)
                max = other.max;
        }
    };

    void append(double value);
    void clear();

    int size() const { return static_cast<int>(values_.size()); }
    double value(int index) const { return values_[static_cast<std::size_t>(index)]; }

    // Extremes of the finite values from first to last (both inclusive); the
    // bounds are clipped to the stored values.
    Range range(int first, int last) const;

    // Asks the processor to fetch what range() reads near index, ahead of
    // the query: a drawing walks the series column by column, and a long
    // series no longer sits in the caches.
    void prefetch(int index) const;

    // Heap bytes held, for memory accounting.
    std::size_t heapBytes() const;

private:
    static constexpr int Shift = 4;
    static constexpr int Fanout = 1 << Shift;

    static Range rangeOf(double value);
    Range item(int level, int index) const;

    std::vector<double> values_;
    // levels_[L][j] covers values j * 16^(L+1) up to the next block; the last
    // block of every level may be partly filled.
    std::vector<std::vector<Range>> levels_;
};

#endif
