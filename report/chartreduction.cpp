/*
 * Extends the last run while points stay in its column and no break is pending; otherwise opens a
 * new run, which uses up the break.
 */
#include "chartreduction.h"

void ChartReduction::add(int column, double y)
{
    if (!broken_ && !runs_.empty() && runs_.back().column == column) {
        Run &r = runs_.back();
        if (y < r.min)
            r.min = y;
        if (y > r.max)
            r.max = y;
        r.last = y;
        return;
    }
    runs_.push_back(Run { column, y, y, y, y, !broken_ });
    broken_ = false;
}
