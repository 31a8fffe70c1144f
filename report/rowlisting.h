#ifndef K5206_ROWLISTING_H
#define K5206_ROWLISTING_H

// Which of a test's rows the report lists: all of them up to kAll; beyond,
// the first and the last kPart, the rest left to the spreadsheet export.
struct RowListing
{
    static constexpr int kAll = 2000;
    static constexpr int kPart = 1000;

    int head = 0;     // rows 0 .. head - 1
    int tail = 0;     // the last `tail` rows
    int leftOut = 0;  // rows between them not listed

    static RowListing of(int count)
    {
        if (count <= kAll)
            return { count < 0 ? 0 : count, 0, 0 };
        return { kPart, kPart, count - 2 * kPart };
    }
};

#endif
