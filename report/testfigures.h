#ifndef K5206_TESTFIGURES_H
#define K5206_TESTFIGURES_H

#include "dmmdata.h"
#include "insulationgrade.h"
#include "readingvalue.h"
#include "testselection.h"

#include <QString>
#include <QVector>

#include <array>
#include <optional>

struct ReportInput;

// The figures of one test, computed from its rows. Positions count the
// test's rows from 0 in table order (TestSelection::test).
struct TestFigures
{
    struct Statistics
    {
        int used = 0;     // values that went into the figures
        double min = 0.0; // meaningful when used > 0
        double max = 0.0;
        double mean = 0.0;
        int minAt = -1;   // position of the (first) minimum
        int maxAt = -1;

        void add(double value, int position);
        void finish();

    private:
        double sum_ = 0.0;
    };

    // Readings left out of the statistics, by reason.
    struct LeftOut
    {
        QVector<int> positions;
        int zero = 0;
        int overRange = 0;
        int underRange = 0;
        int notANumber = 0;
    };

    struct TimePoint
    {
        double at = 0.0;      // seconds after time zero
        bool reached = false; // the test lasted at least that long
        int position = -1;    // the last reading at or before it
        double elapsed = 0.0; // that reading's own time
        ReadingValue value;
    };

    struct Ratio
    {
        enum class Source { None, Meter, Computed };
        Source source = Source::None;
        double value = 0.0; // hundredths exactly, as shown
        InsulationGrade::Grade grade = InsulationGrade::Grade::None;
    };

    struct Comparator
    {
        bool carried = false;
        QString limit; // "100 M"
        int result = DmmData::CompareInvalid; // a DmmData::CompareResult, else no result
    };

    struct Correction
    {
        double celsius = 0.0;
        double ohms = 0.0; // the 1-minute resistance (or the bound shown)
        InsulationGrade::Bound bound = InsulationGrade::Bound::Exact;
        double corrected = 0.0; // NaN when it cannot be computed
        std::optional<double> minimum;
        InsulationGrade::Verdict verdict = InsulationGrade::Verdict::None;
    };

    enum class PiMeaning { Unknown, Meaningful, NotMeaningful };

    static constexpr std::array<double, 4> kTimePoints { 15.0, 30.0, 60.0, 600.0 };

    QVector<ReadingValue> values; // one per test row
    int count = 0;
    double duration = 0.0;        // seconds; NaN when no row has a time
    Statistics statistics;        // ohms or volts
    LeftOut leftOut;
    int nominalMin = 0, nominalMax = 0; // set voltage, resistance tests
    Statistics output;                  // measured output voltage, where there was one
    int withoutOutput = 0;              // readings at 0 V output: no test voltage applied
    int dcCount = 0, acCount = 0;       // voltage tests
    std::array<TimePoint, 4> timePoints;
    Ratio absorption;   // 1 min / 30 s
    Ratio polarization; // 10 min / 1 min
    PiMeaning piMeaning = PiMeaning::Unknown;
    Comparator comparator;
    std::optional<Correction> correction; // with a winding temperature given

    static TestFigures compute(const ReportInput &input, const TestSelection &selection);

    // A ratio of two readings in hundredths, NaN unless both are valid.
    static double ratioOf(const ReadingValue &numerator, const ReadingValue &denominator);
};

#endif
