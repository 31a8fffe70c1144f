#ifndef K5206_CHARTREDUCTION_H
#define K5206_CHARTREDUCTION_H

#include <vector>

// The points of a curve reduced to what a plot of a given number of columns
// can show. Consecutive points that fall into the same column become one run:
// its first, lowest, highest and last value. A polyline through the runs
// (first, lowest, highest, last of each, at the column's x) covers every
// point's value, so no spike is lost, with at most four vertices a run
// however many points there are.
class ChartReduction
{
public:
    struct Run
    {
        int column;
        double first, min, max, last;
        bool joined; // the line comes from the run before
    };

    // A point in `column` with the plot position y; points arrive in curve
    // order, the columns need not grow.
    void add(int column, double y);
    // The line breaks here: the next point starts a new piece.
    void breakLine() { broken_ = true; }

    const std::vector<Run> &runs() const { return runs_; }

private:
    std::vector<Run> runs_;
    bool broken_ = true;
};

#endif
