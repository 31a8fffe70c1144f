/*
 * Reduces the selected rows of a test to the figures the report shows. compute() walks the rows
 * once, sorting readings into statistics or left-out counts, tracking the reading nearest before
 * each time point and remembering the last ratios and comparator result the meter sent. Only after
 * that pass are the time points settled, and the ratios, the meaning of the polarization index and
 * the temperature correction are derived from them in that order. Statistics objects collect by
 * add() and have no mean until finish() is called.
 */
#include "testfigures.h"

#include "readingtext.h"
#include "testreport.h"

#include <algorithm>
#include <cmath>

constexpr std::array<double, 4> TestFigures::kTimePoints;

// The used == 0 tests let the first value set both extremes, whatever its sign. The strict
// comparisons keep the first position when a value occurs again.
void TestFigures::Statistics::add(double value, int position)
{
    if (used == 0 || value < min) {
        min = value;
        minAt = position;
    }
    if (used == 0 || value > max) {
        max = value;
        maxAt = position;
    }
    sum_ += value;
    ++used;
}

// Must follow the last add(), as only here does the sum become a mean. Without values the mean is
// 0.0.
void TestFigures::Statistics::finish()
{
    mean = used > 0 ? sum_ / used : 0.0;
    // A sum of values near the largest double can overflow although every
    // value is finite; the mean then lies between the extremes anyway.
    if (used > 0 && !std::isfinite(mean))
        mean = min / 2.0 + max / 2.0;
}

double TestFigures::ratioOf(const ReadingValue &numerator, const ReadingValue &denominator)
{
    if (!numerator.isValid() || !denominator.isValid())
        return std::nan("");
    // Rounded to hundredths before it is graded, so that the grade fits the number shown: 5.0 /
    // 3.7 = 1.3513… becomes 135, then 1.35. A quotient that is not finite ends as NaN.
    const double hundredths = std::round(numerator.value / denominator.value * 100.0);
    return std::isfinite(hundredths) ? hundredths / 100.0 : std::nan("");
}

namespace {

using Grade = InsulationGrade::Grade;

// The meter's ratios come as whole hundredths: 135 stands for 1.35.
TestFigures::Ratio meterRatio(int hundredths, Grade (*grade)(double))
{
    TestFigures::Ratio r;
    r.source = TestFigures::Ratio::Source::Meter;
    r.value = hundredths / 100.0;
    r.grade = grade(r.value);
    return r;
}

TestFigures::Ratio computedRatio(double value, Grade (*grade)(double))
{
    TestFigures::Ratio r;
    // No ratio can be told: the source stays None and nothing is graded.
    if (std::isnan(value))
        return r;
    r.source = TestFigures::Ratio::Source::Computed;
    r.value = value;
    r.grade = grade(value);
    return r;
}

} // namespace

TestFigures TestFigures::compute(const ReportInput &input, const TestSelection &selection)
{
    TestFigures f;
    const QVector<ReadingRow> &rows = input.rows;
    const bool resistance = input.readingKind != DmmData::Voltage;
    f.count = selection.test.size();
    f.values.reserve(f.count);

    for (std::size_t i = 0; i < f.timePoints.size(); ++i)
        f.timePoints[i].at = kTimePoints[i];
    // The minimum starts at time zero, so the duration runs from there even if the first timed row
    // is later: rows at 5 s to 65 s last 65 s. The maximum starts as NaN, meaning that no row had
    // a time yet.
    double minElapsed = 0.0, maxElapsed = std::nan("");
    int meterAr = 0, meterPi = 0;
    for (int k = 0; k < f.count; ++k) {
        const ReadingRow &row = rows.at(selection.test.at(k));
        const ReadingValue v = ReadingValue::of(row, input.readingKind);
        f.values.append(v);
        switch (v.state) {
        case ReadingValue::State::Valid: f.statistics.add(v.value, k); break;
        case ReadingValue::State::Zero: ++f.leftOut.zero; break;
        case ReadingValue::State::OverRange: ++f.leftOut.overRange; break;
        case ReadingValue::State::UnderRange: ++f.leftOut.underRange; break;
        case ReadingValue::State::NotANumber: ++f.leftOut.notANumber; break;
        }
        // Positions of all the left-out kinds go into one list, in test order.
        if (!v.isValid())
            f.leftOut.positions.append(k);

        // A row without a time still counts in the statistics but can neither extend the duration
        // nor serve as a time point.
        const double t = selection.elapsed.value(k, std::nan(""));
        if (std::isfinite(t)) {
            minElapsed = std::min(minElapsed, t);
            // Written as a negation because a comparison with NaN is false: the first time is thus
            // taken, which t > maxElapsed would not do.
            if (!(t <= maxElapsed))
                maxElapsed = t;
            for (TimePoint &p : f.timePoints) {
                // Keeps the latest reading not after the point; of equal times the later row wins.
                // With readings at 14, 16 and 31 s, the 15 s point takes the one at 14 s and the
                // 30 s point the one at 16 s.
                if (t <= p.at && (p.position < 0 || t >= p.elapsed)) {
                    p.position = k;
                    p.elapsed = t;
                }
            }
        }

        if (resistance) {
            if (k == 0 || row.nominalVoltage < f.nominalMin)
                f.nominalMin = row.nominalVoltage;
            if (k == 0 || row.nominalVoltage > f.nominalMax)
                f.nominalMax = row.nominalVoltage;
            if (row.outputVoltage > 0)
                f.output.add(row.outputVoltage, k);
            else
                ++f.withoutOutput;
            // Zero means the row has no ratio, so the last non-zero one of the test stands. The
            // comparator below likewise keeps what the last row carrying it said.
            if (row.absorptionRatio != 0)
                meterAr = row.absorptionRatio;
            if (row.polarizationIndex != 0)
                meterPi = row.polarizationIndex;
            if (row.compareInfo.first) {
                f.comparator.carried = true;
                f.comparator.limit = ReadingText::compareLimit(row.compareInfo);
                f.comparator.result = ReadingText::compareResult(row.compareInfo);
            }
        } else if (row.isDc) {
            ++f.dcCount;
        } else {
            ++f.acCount;
        }
    }
    f.statistics.finish();
    f.output.finish();
    f.duration = std::isnan(maxElapsed) ? maxElapsed : maxElapsed - minElapsed;

    for (std::size_t i = 0; i < f.timePoints.size(); ++i) {
        TimePoint &p = f.timePoints[i];
        // A point past the end of the test has picked up the last reading before it, which must
        // not pass for a value at that time. If the test ended at 45 s, the 60 s point is dropped
        // here. With no times at all the maximum is NaN and no point is reached.
        p.reached = maxElapsed >= p.at;
        if (!p.reached)
            p.position = -1;
        if (p.position >= 0)
            p.value = f.values.at(p.position);
    }
    if (!resistance)
        return f;

    // These indices follow the order of kTimePoints: 15, 30, 60 and 600 s.
    const TimePoint &at30 = f.timePoints[1];
    const TimePoint &at60 = f.timePoints[2];
    const TimePoint &at600 = f.timePoints[3];
    const auto valueAt = [](const TimePoint &p) { return p.position >= 0 ? p.value : ReadingValue(); };
    // A ratio reported by the meter goes before one computed from the readings.
    f.absorption = meterAr != 0 ? meterRatio(meterAr, InsulationGrade::absorptionRatio)
                                : computedRatio(ratioOf(valueAt(at60), valueAt(at30)),
                                                InsulationGrade::absorptionRatio);
    f.polarization = meterPi != 0 ? meterRatio(meterPi, InsulationGrade::polarizationIndex)
                                  : computedRatio(ratioOf(valueAt(at600), valueAt(at60)),
                                                  InsulationGrade::polarizationIndex);

    const ReadingValue r60 = valueAt(at60);
    using State = ReadingValue::State;
    // An out-of-range value is only a bound. Over range above the limit settles the question,
    // since the true value is higher still; over range at or below the limit could lie on either
    // side and stays Unknown. Under range is the mirror image.
    if (r60.state == State::Valid || r60.state == State::Zero)
        f.piMeaning = r60.value > InsulationGrade::kPolarizationIndexLimitOhms ? PiMeaning::NotMeaningful
                                                                               : PiMeaning::Meaningful;
    else if (r60.state == State::OverRange && r60.value > InsulationGrade::kPolarizationIndexLimitOhms)
        f.piMeaning = PiMeaning::NotMeaningful;
    else if (r60.state == State::UnderRange && r60.value <= InsulationGrade::kPolarizationIndexLimitOhms)
        f.piMeaning = PiMeaning::Meaningful;

    const std::optional<double> &celsius = input.details.windingTemperature;
    if (celsius && std::isfinite(*celsius)) {
        // Filled in whenever a finite temperature was given. Without a usable 1-minute reading,
        // corrected stays NaN and goes to the verdict as such.
        Correction c;
        c.celsius = *celsius;
        c.minimum = InsulationGrade::minimumOhms(input.details.winding, input.details.ratedKilovolts);
        c.corrected = std::nan("");
        if (r60.state == State::Valid || r60.state == State::Zero || r60.state == State::OverRange
            || r60.state == State::UnderRange) {
            c.ohms = r60.value;
            c.bound = r60.state == State::OverRange ? InsulationGrade::Bound::AtLeast
                : r60.state == State::UnderRange    ? InsulationGrade::Bound::AtMost
                                                    : InsulationGrade::Bound::Exact;
            c.corrected = InsulationGrade::correctedTo40(c.ohms, c.celsius);
        }
        if (c.minimum)
            c.verdict = InsulationGrade::verdict(c.corrected, c.bound, *c.minimum);
        f.correction = c;
    }
    return f;
}
