/*
 * Checks the numbers, classes and texts of an insulation test report by feeding made-up meter rows
 * through the same steps a report takes. Most tests are data driven: a _data function fills a
 * table, and Qt Test calls the function of the matching name once for each table row. The row
 * tests build ReadingRow lists from short codes or TestRows helpers, let TestSelection pick the
 * rows of the test, and give that selection to TestFigures. The others call the grading, chart
 * reduction, axis, listing and format functions directly. In the tables NaN often stands for "no
 * result expected", so comparisons of doubles that may be NaN go through same().
 */
#include "chartaxis.h"
#include "chartreduction.h"
#include "insulationgrade.h"
#include "readings.h"
#include "readingvalue.h"
#include "reportformat.h"
#include "rowlisting.h"
#include "testfigures.h"
#include "testreport.h"
#include "testrows.h"
#include "testselection.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <limits>
#include <map>

using State = ReadingValue::State;
using Grade = InsulationGrade::Grade;
using Verdict = InsulationGrade::Verdict;
using Bound = InsulationGrade::Bound;
using Winding = ReportDetails::Winding;

// QFETCH and addColumn carry their values in QVariant, which needs these enums registered as
// metatypes. An enum without such a line, like PiMeaning below, has to travel through its table as
// an int.
Q_DECLARE_METATYPE(State)
Q_DECLARE_METATYPE(Grade)
Q_DECLARE_METATYPE(Verdict)
Q_DECLARE_METATYPE(Bound)
Q_DECLARE_METATYPE(Winding)

namespace {

// Serves both as an input that is no number and as the table entry for "no value expected".
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Compares an actual value a with an expected b, with a tolerance relative to b. The NaN clause is
// needed because NaN never equals itself, and a == b lets equal infinities through, whose
// difference would be NaN. With b = 0 the tolerance is 0 too, so an expected zero has to be met
// exactly.
bool same(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b || std::fabs(a - b) <= 1e-9 * std::fabs(b);
}

// Rows from short codes, one a second: "L" live without timer, "T<s>" live
// with the timer running at s seconds, "H<s>" live with the timer stopped
// showing s, "S" stored record, "O" a row of another origin.
QVector<ReadingRow> rowsOf(const QStringList &codes)
{
    QVector<ReadingRow> rows;
    for (int i = 0; i < codes.size(); ++i) {
        // A code must have at least its letter, since at(0) below needs a character to read.
        const QString &code = codes.at(i);
        // Each row starts as the same 1.00 resistance reading, so tests built on these codes
        // differ only in time stamp, timer and origin, not in value.
        ReadingRow r = TestRows::resistance(QStringLiteral("1.00"));
        r.timeStamp = TestRows::start().addSecs(i);
        // For codes without digits, such as "L" or "S", toInt() yields 0, and their cases below
        // don't use it.
        const int seconds = code.mid(1).toInt();
        switch (code.at(0).toLatin1()) {
        // The timer is stored as minutes and seconds: "T598" becomes running at 9:58. The leading
        // flag tells a running timer from the stopped one of "H".
        case 'T': r.timingInfo = { true, { seconds / 60, seconds % 60 } }; break;
        case 'H': r.timingInfo = { false, { seconds / 60, seconds % 60 } }; break;
        case 'S': r.origin = DmmData::Stored; break;
        // A value that the selection must take neither for a live row nor for a stored record.
        case 'O': r.origin = 2; break;
        // "L" ends here and keeps the origin and timer that the TestRows helper gave the row.
        default: break;
        }
        rows.append(r);
    }
    return rows;
}

// Leaves the reading kind and the details as ReportInput sets them by default. A test that needs a
// temperature, a winding type or voltage readings sets those itself.
ReportInput inputOf(const QVector<ReadingRow> &rows)
{
    ReportInput input;
    input.rows = rows;
    return input;
}

// Runs selection and calculation in their required order: compute() works on the rows that
// select() chose for the same input and reading kind, so the two must not be given different rows.
TestFigures figuresOf(const ReportInput &input)
{
    return TestFigures::compute(input, TestSelection::select(input.rows, input.readingKind));
}

} // namespace

// The figures of a report: which rows make the test, what their values are
// worth, the time points, ratios, classes, the corrected value and verdict,
// and the pieces of the chart.
class TestReportFigures : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot once before the first test, so the locale is already set when tests
    // compare formatted texts such as "12.50 MΩ".
    void initTestCase() { Readings::applyTestLocale(); }

    // Kind 0 is resistance and kind 1 is voltage. A resistance is the number times 1000 to the
    // power of the unit exponent: 12.5 with exponent 2 gives 12.5e6, and 500 with exponent -1
    // gives 0.5.
    void readingValue_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::addColumn<int>("exponent");
        QTest::addColumn<State>("state");
        QTest::addColumn<double>("value");
        QTest::newRow("megohms") << 0 << "12.5" << 12.5 << 2 << State::Valid << 12.5e6;
        QTest::newRow("milliohms") << 0 << "500" << 500.0 << -1 << State::Valid << 0.5;
        // The ">" in the text makes the state, while the value still comes from the number: 10
        // times 1000^4 is 1e13, to be read as a lower bound.
        QTest::newRow("over range") << 0 << ">10.0" << 10.0 << 4 << State::OverRange << 1e13;
        // Leading blanks must not hide the "<" sign.
        QTest::newRow("under range after blanks") << 0 << "  <0.01" << 0.01 << 2 << State::UnderRange << 1e4;
        QTest::newRow("zero") << 0 << "0.00" << 0.0 << 2 << State::Zero << 0.0;
        // A resistance below zero falls into the Zero state too, yet keeps its scaled value
        // instead of being set to 0.
        QTest::newRow("negative") << 0 << "-1.0" << -1.0 << 2 << State::Zero << -1e6;
        // The text alone does not make a reading invalid. With the number at 0.0 it counts as a
        // zero.
        QTest::newRow("no digits") << 0 << "OL" << 0.0 << 3 << State::Zero << 0.0;
        QTest::newRow("not a number") << 0 << "nan" << NaN << 2 << State::NotANumber << NaN;
        QTest::newRow("infinite") << 0 << "inf" << HUGE_VAL << 2 << State::NotANumber << NaN;
        // 5 times 1000^200 is 5e600, beyond the largest double, and must end as "not a number" and
        // not as an infinite value.
        QTest::newRow("scaled beyond double") << 0 << "5" << 5.0 << 200 << State::NotANumber << NaN;
        // Only a sign in front of the digits marks a bound, so this one stays an ordinary reading.
        QTest::newRow("sign after a digit") << 0 << "1>" << 1.0 << 0 << State::Valid << 1.0;
        // For voltages zero and negative numbers are ordinary readings, unlike for resistances.
        QTest::newRow("voltage zero") << 1 << "0.0" << 0.0 << 0 << State::Valid << 0.0;
        QTest::newRow("negative voltage") << 1 << "-12.0" << -12.0 << 0 << State::Valid << -12.0;
        QTest::newRow("voltage over range") << 1 << ">600" << 600.0 << 0 << State::OverRange << 600.0;
        // The exponent 3 would turn 230.1 into 230.1e9 if it were applied as for a resistance.
        QTest::newRow("voltage ignores the unit") << 1 << "230.1" << 230.1 << 3 << State::Valid << 230.1;
        QTest::newRow("voltage not a number") << 1 << "x" << NaN << 0 << State::NotANumber << NaN;
    }

    void readingValue()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(double, number);
        QFETCH(int, exponent);
        QFETCH(State, state);
        QFETCH(double, value);
        ReadingRow r;
        r.valueText = text;
        r.numericValue = number;
        r.unitExponent = exponent;
        const ReadingValue v = ReadingValue::of(r, kind);
        QCOMPARE(v.state, state);
        QVERIFY2(same(v.value, value), qPrintable(QString::number(v.value)));
    }

    // The test and stored columns hold indexes into the row list. liveBefore counts the live rows
    // that come before the test and are left out of it, and meterTimer says whether the elapsed
    // times rest on the meter's timer.
    void selection_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QVector<int>>("test");
        QTest::addColumn<QVector<int>>("stored");
        QTest::addColumn<int>("liveBefore");
        QTest::addColumn<bool>("meterTimer");
        QTest::newRow("empty") << QStringList() << QVector<int>() << QVector<int>() << 0 << false;
        // Without a timer nothing marks a new start, so all live rows form one test.
        QTest::newRow("no timer") << QStringList { "L", "L", "S", "L" } << QVector<int> { 0, 1, 3 }
                                  << QVector<int> { 2 } << 0 << false;
        QTest::newRow("timer from the first row") << QStringList { "T0", "T1", "T2" } << QVector<int> { 0, 1, 2 }
                                                  << QVector<int>() << 0 << true;
        // The timer falls from 2 to 0 between rows 2 and 3. That step back starts a new test, so
        // rows 3 and 4 remain and the three rows before them are only counted.
        QTest::newRow("timer restarts at zero") << QStringList { "T0", "T1", "T2", "T0", "T1" } << QVector<int> { 3, 4 }
                                                << QVector<int>() << 3 << true;
        // A restart shows in the timer going back, here from 9 to 2, and not in its being at zero.
        // The first reading after a restart may well come a few seconds late.
        QTest::newRow("first reading after the restart at 0:02")
            << QStringList { "T0", "T5", "T9", "T2", "T3" } << QVector<int> { 3, 4 } << QVector<int>() << 3 << true;
        // Live rows taken before the timer started don't belong to the timed test, so the two of
        // them go into liveBefore.
        QTest::newRow("untimed readings before the timer")
            << QStringList { "L", "L", "T0", "T1" } << QVector<int> { 2, 3 } << QVector<int>() << 2 << true;
        // A timer that stops does not end the test; the rows after it still belong to it.
        QTest::newRow("timer stopped, readings go on")
            << QStringList { "T0", "T1", "H1", "L" } << QVector<int> { 0, 1, 2, 3 } << QVector<int>() << 0 << true;
        // The stopped row at 600 s belongs to the old test, so it counts in liveBefore with the
        // two timed rows before it.
        QTest::newRow("a new test after a stopped one")
            << QStringList { "T598", "T600", "H600", "T0", "T1" } << QVector<int> { 3, 4 } << QVector<int>() << 3
            << true;
        // The timer goes on from 3 to 4 after the row without the running flag, so this is one
        // test and not two.
        QTest::newRow("a reading without the timer's flag mid-test")
            << QStringList { "T3", "H3", "T4" } << QVector<int> { 0, 1, 2 } << QVector<int>() << 0 << true;
        // Equal times are no step back: only a smaller timer value starts a new test.
        QTest::newRow("timer at the same time twice") << QStringList { "T5", "T5", "T6" } << QVector<int> { 0, 1, 2 }
                                                      << QVector<int>() << 0 << true;
        QTest::newRow("stored records between live rows")
            << QStringList { "S", "T0", "S", "T1" } << QVector<int> { 1, 3 } << QVector<int> { 0, 2 } << 0 << true;
        // The restart at row 3 drops the live rows 0 and 2, but stored records are listed wherever
        // they stand.
        QTest::newRow("stored records before the restart stay listed")
            << QStringList { "T0", "S", "T1", "T0" } << QVector<int> { 3 } << QVector<int> { 1 } << 2 << true;
        // Row 1 appears in none of the results: not in the test, not among the stored records and
        // not in liveBefore.
        QTest::newRow("another origin is no row of the table")
            << QStringList { "T0", "O", "T1" } << QVector<int> { 0, 2 } << QVector<int>() << 0 << true;
        QTest::newRow("only stored records") << QStringList { "S", "S" } << QVector<int>() << QVector<int> { 0, 1 } << 0
                                             << false;
    }

    void selection()
    {
        QFETCH(QStringList, codes);
        QFETCH(QVector<int>, test);
        QFETCH(QVector<int>, stored);
        QFETCH(int, liveBefore);
        QFETCH(bool, meterTimer);
        const TestSelection s = TestSelection::select(rowsOf(codes), 0);
        QCOMPARE(s.test, test);
        QCOMPARE(s.stored, stored);
        QCOMPARE(s.liveBefore, liveBefore);
        QCOMPARE(s.meterTimer, meterTimer);
        // elapsed runs parallel to test, with one entry for each selected row, so an index into
        // one is valid for the other.
        QCOMPARE(s.elapsed.size(), test.size());
    }

    void voltageSelection()
    {
        // Voltage rows carry no origin that counts, and no timer.
        QVector<ReadingRow> rows { TestRows::voltage(230, 0), TestRows::resistance(QStringLiteral("1.0")),
                                   TestRows::voltage(231, 2) };
        rows[2].origin = DmmData::Stored;
        // With resistances a running timer at 0:05 would set the elapsed times. Here the expected
        // times 0 and 2 come from the time stamps alone.
        rows[0].timingInfo = { true, { 0, 5 } };
        const TestSelection s = TestSelection::select(rows, 1);
        // Row 1 is a resistance reading and is left out because the selection was asked for
        // voltages. Row 2 stays in although its origin says stored.
        QCOMPARE(s.test, (QVector<int> { 0, 2 }));
        QVERIFY(s.stored.isEmpty());
        QCOMPARE(s.elapsed, (QVector<double> { 0, 2 }));
        QVERIFY(!s.meterTimer);
    }

    // Elapsed seconds come from the timer while it runs and from time stamps otherwise. NaN marks
    // a row for which neither gives a time.
    void elapsed_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QVector<int>>("stampMs"); // time stamps from the start; -1 none
        QTest::addColumn<QVector<double>>("elapsed");
        // The first row is the zero point: 6500 ms less 5000 ms gives 1.5 s.
        QTest::newRow("time stamps") << QStringList { "L", "L", "L" } << QVector<int> { 5000, 6500, 8000 }
                                     << QVector<double> { 0, 1.5, 3 };
        // After the timer stops, time goes on from the last running row, 11 s at stamp 101900. The
        // stopped row at 112400 is 10.5 s later, so it gets 21.5 although its timer still shows
        // 11.
        QTest::newRow("the timer, then time stamps after it stopped")
            << QStringList { "T10", "T11", "H11", "L" } << QVector<int> { 100000, 101900, 112400, 113400 }
            << QVector<double> { 10, 11, 21.5, 22.5 };
        // The running timer gives row 1 its time without a stamp. The stopped row after it then
        // has no stamp to count from, so its time is unknown; it must not be counted from row 0
        // instead.
        QTest::newRow("no time stamp on a timed row")
            << QStringList { "T0", "T1", "H1" } << QVector<int> { 0, -1, 3000 } << QVector<double> { 0, 1, NaN };
        // The first row that has a time stamp becomes the zero point, and the row before it has no
        // elapsed time.
        QTest::newRow("first row without a time stamp")
            << QStringList { "L", "L", "L" } << QVector<int> { -1, 2000, 3000 } << QVector<double> { NaN, 0, 1 };
        // A step back of the clock shows as a negative time. It is neither cut to 0 nor taken as a
        // new start.
        QTest::newRow("clock set back") << QStringList { "L", "L" } << QVector<int> { 5000, 2000 }
                                        << QVector<double> { 0, -3 };
    }

    void elapsed()
    {
        QFETCH(QStringList, codes);
        QFETCH(QVector<int>, stampMs);
        QFETCH(QVector<double>, elapsed);
        QVector<ReadingRow> rows = rowsOf(codes);
        // Replaces the one-a-second stamps of rowsOf(). A table entry of -1 becomes a null
        // QDateTime, that is, no time stamp.
        for (int i = 0; i < rows.size(); ++i)
            rows[i].timeStamp = stampMs.at(i) < 0 ? QDateTime() : TestRows::start().addMSecs(stampMs.at(i));
        const TestSelection s = TestSelection::select(rows, 0);
        QCOMPARE(s.elapsed.size(), elapsed.size());
        for (int i = 0; i < elapsed.size(); ++i)
            QVERIFY2(same(s.elapsed.at(i), elapsed.at(i)), qPrintable(QStringLiteral("row %1: %2").arg(i).arg(s.elapsed.at(i))));
    }

    // Each class includes its lower limit. The polarization index changes class at 1, 2 and 4, the
    // absorption ratio at 1, 1.25 and 1.6, so 1.6 is Questionable as the one and Good as the
    // other. The values just below each limit guard against rounding up into the next class.
    void grades_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<Grade>("pi");
        QTest::addColumn<Grade>("ar");
        QTest::newRow("0") << 0.0 << Grade::Poor << Grade::Poor;
        QTest::newRow("0.99") << 0.99 << Grade::Poor << Grade::Poor;
        QTest::newRow("1.0") << 1.0 << Grade::Questionable << Grade::Questionable;
        QTest::newRow("1.24") << 1.24 << Grade::Questionable << Grade::Questionable;
        QTest::newRow("1.25") << 1.25 << Grade::Questionable << Grade::Acceptable;
        QTest::newRow("1.59") << 1.59 << Grade::Questionable << Grade::Acceptable;
        QTest::newRow("1.6") << 1.6 << Grade::Questionable << Grade::Good;
        // Ratios are rounded as hundredths divided by 100, so the limit has to hold for this
        // quotient just as for the literal 1.6.
        QTest::newRow("160 hundredths") << 160 / 100.0 << Grade::Questionable << Grade::Good;
        QTest::newRow("1.99") << 1.99 << Grade::Questionable << Grade::Good;
        QTest::newRow("2.0") << 2.0 << Grade::Acceptable << Grade::Good;
        QTest::newRow("3.99") << 3.99 << Grade::Acceptable << Grade::Good;
        QTest::newRow("4.0") << 4.0 << Grade::Good << Grade::Good;
        QTest::newRow("huge") << 1e300 << Grade::Good << Grade::Good;
        QTest::newRow("NaN") << NaN << Grade::None << Grade::None;
    }

    void grades()
    {
        QFETCH(double, value);
        QFETCH(Grade, pi);
        QFETCH(Grade, ar);
        QCOMPARE(InsulationGrade::polarizationIndex(value), pi);
        QCOMPARE(InsulationGrade::absorptionRatio(value), ar);
    }

    // The correction to 40 °C halves the resistance for each 10 °C below that and doubles it for
    // each 10 °C above: the factor is 2 to the power of (celsius - 40) / 10.
    void correction_data()
    {
        QTest::addColumn<double>("ohms");
        QTest::addColumn<double>("celsius");
        QTest::addColumn<double>("corrected");
        QTest::newRow("at 40 °C") << 1e9 << 40.0 << 1e9;
        QTest::newRow("at 30 °C: halved") << 1e9 << 30.0 << 0.5e9;
        QTest::newRow("at 20 °C: a quarter") << 1e9 << 20.0 << 0.25e9;
        QTest::newRow("at 50 °C: doubled") << 1e9 << 50.0 << 2e9;
        QTest::newRow("at 35 °C") << 1e9 << 35.0 << 1e9 / std::sqrt(2.0);
        // -10 °C lies 50 °C below the reference, which makes five halvings, a division by 32.
        QTest::newRow("below zero") << 8e9 << -10.0 << 8e9 / 32.0;
        QTest::newRow("temperature no number") << 1e9 << NaN << NaN;
        // The factor overflows a double here. The result has to be NaN, so that no infinite
        // resistance gets into the verdict.
        QTest::newRow("factor beyond double") << 1e9 << 1e6 << NaN;
        QTest::newRow("zero") << 0.0 << 25.0 << 0.0;
    }

    void correction()
    {
        QFETCH(double, ohms);
        QFETCH(double, celsius);
        QFETCH(double, corrected);
        const double r40 = InsulationGrade::correctedTo40(ohms, celsius);
        QVERIFY2(same(r40, corrected), qPrintable(QString::number(r40)));
    }

    // Before1970 gives the rated kilovolts plus one, in megohms: 6.6 kV gives 7.6e6. The other
    // winding types expect the fixed values 100e6 and 5e6.
    void minimum_data()
    {
        QTest::addColumn<Winding>("winding");
        QTest::addColumn<double>("kilovolts");
        QTest::addColumn<double>("minimum"); // NaN for none
        QTest::newRow("none") << Winding::None << 6.6 << NaN;
        QTest::newRow("before 1970, 6.6 kV") << Winding::Before1970 << 6.6 << 7.6e6;
        QTest::newRow("before 1970, 0 kV") << Winding::Before1970 << 0.0 << 1e6;
        // The sum of -1 and 1 would give a minimum of 0 that any reading passes, so a negative
        // voltage yields no minimum at all.
        QTest::newRow("before 1970, negative") << Winding::Before1970 << -1.0 << NaN;
        QTest::newRow("before 1970, no number") << Winding::Before1970 << NaN << NaN;
        QTest::newRow("before 1970, infinite") << Winding::Before1970 << HUGE_VAL << NaN;
        QTest::newRow("form-wound from 1970") << Winding::FormWound1970 << 6.6 << 100e6;
        QTest::newRow("random-wound") << Winding::RandomWound << 0.0 << 5e6;
    }

    void minimum()
    {
        QFETCH(Winding, winding);
        QFETCH(double, kilovolts);
        QFETCH(double, minimum);
        const std::optional<double> m = InsulationGrade::minimumOhms(winding, kilovolts);
        // A NaN in the table means that the optional must be empty. Checking this first lets the
        // next lines read the value only when there is one.
        QCOMPARE(m.has_value(), !std::isnan(minimum));
        if (m)
            QVERIFY(same(*m, minimum));
    }

    // The bound says how far the corrected value can be relied on. AtLeast, from an over-range
    // reading, can prove a pass but not a failure; AtMost, from an under-range one, can prove a
    // failure but not a pass. What remains unsettled gives Verdict::None.
    void verdict_data()
    {
        QTest::addColumn<double>("corrected");
        QTest::addColumn<Bound>("bound");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<Verdict>("verdict");
        QTest::newRow("above") << 200e6 << Bound::Exact << 100e6 << Verdict::Pass;
        // Reaching the minimum exactly is enough.
        QTest::newRow("at the minimum") << 100e6 << Bound::Exact << 100e6 << Verdict::Pass;
        QTest::newRow("below") << 99e6 << Bound::Exact << 100e6 << Verdict::Fail;
        QTest::newRow("zero") << 0.0 << Bound::Exact << 5e6 << Verdict::Fail;
        QTest::newRow("over range above") << 1e12 << Bound::AtLeast << 100e6 << Verdict::Pass;
        // The true value is 1e6 or more and may lie on either side of 100e6, so neither verdict is
        // justified.
        QTest::newRow("over range below: unsettled") << 1e6 << Bound::AtLeast << 100e6 << Verdict::None;
        QTest::newRow("under range below") << 1e6 << Bound::AtMost << 5e6 << Verdict::Fail;
        QTest::newRow("under range above: unsettled") << 1e7 << Bound::AtMost << 5e6 << Verdict::None;
        QTest::newRow("no value") << NaN << Bound::Exact << 5e6 << Verdict::None;
    }

    void verdict()
    {
        QFETCH(double, corrected);
        QFETCH(Bound, bound);
        QFETCH(double, minimum);
        QFETCH(Verdict, verdict);
        QCOMPARE(InsulationGrade::verdict(corrected, bound, minimum), verdict);
    }

    // Of the six rows only 0 and 4 are Valid, so minimum, maximum and mean come from 1.00 and 3.00
    // MΩ. The rest are one of each kind that must be left out: zero, over range, not a number and
    // under range.
    void statistics()
    {
        QVector<ReadingRow> rows { TestRows::resistance(QStringLiteral("1.00")), TestRows::resistance(QStringLiteral("0.00")),
                                   TestRows::resistance(QStringLiteral(">10.0"), QStringLiteral("T"), 4),
                                   TestRows::resistance(QStringLiteral("nan")), TestRows::resistance(QStringLiteral("3.00")),
                                   TestRows::resistance(QStringLiteral("<0.01")) };
        // The number decides whether a reading is valid, so NaN is set here and not left to the
        // text "nan".
        rows[3].numericValue = NaN;
        for (int i = 0; i < rows.size(); ++i) {
            rows[i].timeStamp = TestRows::start().addSecs(i);
            // Row 1 has no output voltage; the others get 500, 502, 503, 504 and 505. A zero
            // counted in would pull the minimum to 0 and distort the mean.
            rows[i].outputVoltage = i == 1 ? 0 : 500 + i;
            rows[i].nominalVoltage = i == 2 ? 250 : 500;
        }
        const TestFigures f = figuresOf(inputOf(rows));
        QCOMPARE(f.count, 6);
        QCOMPARE(f.statistics.used, 2);
        QCOMPARE(f.statistics.min, 1e6);
        QCOMPARE(f.statistics.max, 3e6);
        QCOMPARE(f.statistics.mean, 2e6);
        QCOMPARE(f.statistics.minAt, 0);
        QCOMPARE(f.statistics.maxAt, 4);
        // minAt, maxAt and these positions are all places in the test, not just among the valid
        // readings.
        QCOMPARE(f.leftOut.positions, (QVector<int> { 1, 2, 3, 5 }));
        QCOMPARE(f.leftOut.zero, 1);
        QCOMPARE(f.leftOut.overRange, 1);
        QCOMPARE(f.leftOut.notANumber, 1);
        QCOMPARE(f.leftOut.underRange, 1);
        // The duration reaches to the last row, although row 5 is left out of the statistics.
        QCOMPARE(f.duration, 5.0);
        QCOMPARE(f.nominalMin, 250);
        QCOMPARE(f.nominalMax, 500);
        QCOMPARE(f.output.min, 500.0);
        QCOMPARE(f.output.max, 505.0);
        // 500 + 502 + 503 + 504 + 505 is 2514, divided by the five rows that have an output
        // voltage.
        QCOMPARE(f.output.mean, 2514.0 / 5);
        QCOMPARE(f.withoutOutput, 1);
    }

    // Each time point takes the last reading at or before it, and only if the test lasted that
    // long. Position -1 goes with reached being false.
    void timePoints_data()
    {
        QTest::addColumn<QVector<int>>("stampMs");
        QTest::addColumn<QVector<int>>("positions"); // at 15 s, 30 s, 1 min, 10 min; -1 none
        QTest::addColumn<QVector<bool>>("reached");
        QTest::newRow("one a second for 10 min")
            << [] {
                   QVector<int> ms;
                   // The loop includes 600, so that the 10 min point is just reached. With one row
                   // a second, the index of a row is also its second.
                   for (int s = 0; s <= 600; ++s)
                       ms << s * 1000;
                   return ms;
               }()
            << QVector<int> { 15, 30, 60, 600 } << QVector<bool> { true, true, true, true };
        // For 1 min the reading at 61 s is nearer, but it came later, so the one at 30.001 s
        // (position 4) is taken. The reading at 61 s still matters: it shows that the test went
        // past 1 min.
        QTest::newRow("the last at or before, not the nearest")
            << QVector<int> { 0, 14600, 15400, 29999, 30001, 61000 } << QVector<int> { 1, 3, 4, -1 }
            << QVector<bool> { true, true, true, false };
        // The reading at 45 s must not stand in for 1 min, even though it is the last one before
        // it.
        QTest::newRow("45 s: 1 min not reached") << QVector<int> { 0, 20000, 45000 } << QVector<int> { 0, 1, -1, -1 }
                                                 << QVector<bool> { true, true, false, false };
        QTest::newRow("first reading late") << QVector<int> { 0, 0, 0, 0 } << QVector<int> { -1, -1, -1, -1 }
                                            << QVector<bool> { false, false, false, false };
    }

    void timePoints()
    {
        QFETCH(QVector<int>, stampMs);
        QFETCH(QVector<int>, positions);
        QFETCH(QVector<bool>, reached);
        QVector<ReadingRow> rows;
        for (int ms : stampMs) {
            ReadingRow r = TestRows::resistance(QStringLiteral("1.00"));
            r.timeStamp = TestRows::start().addMSecs(ms);
            rows << r;
        }
        const TestFigures f = figuresOf(inputOf(rows));
        for (int i = 0; i < 4; ++i) {
            // timePoints and kTimePoints share their order, 15 s, 30 s, 1 min and 10 min, which
            // the other tests rely on when they use fixed indexes.
            QCOMPARE(f.timePoints[std::size_t(i)].at, TestFigures::kTimePoints[std::size_t(i)]);
            QCOMPARE(f.timePoints[std::size_t(i)].reached, reached.at(i));
            QCOMPARE(f.timePoints[std::size_t(i)].position, positions.at(i));
        }
    }

    void ratiosComputed()
    {
        const ReportInput input = inputOf(TestRows::piTest());
        const TestFigures f = figuresOf(input);
        // Indexes 1, 2 and 3 are the 30 s, 1 min and 10 min points.
        const double r30 = f.timePoints[1].value.value, r60 = f.timePoints[2].value.value,
                     r600 = f.timePoints[3].value.value;
        QCOMPARE(f.timePoints[2].elapsed, 60.0);
        QCOMPARE(f.absorption.source, TestFigures::Ratio::Source::Computed);
        // The ratio is rounded to hundredths before it is graded. A ratio of 1.596 thus becomes
        // 1.6 and is classed as Good, in line with the figure shown.
        QCOMPARE(f.absorption.value, std::round(r60 / r30 * 100) / 100);
        QCOMPARE(f.absorption.grade, InsulationGrade::absorptionRatio(f.absorption.value));
        QCOMPARE(f.polarization.value, std::round(r600 / r60 * 100) / 100);
        QCOMPARE(f.piMeaning, TestFigures::PiMeaning::Meaningful);
        QVERIFY(!f.comparator.carried);
        QVERIFY(!f.correction);
    }

    void ratiosFromTheMeter()
    {
        const TestFigures f = figuresOf(inputOf(TestRows::piTest(5, true)));
        // With these rows the ratios must be taken from the meter's own figures and not calculated
        // from the readings.
        QCOMPARE(f.absorption.source, TestFigures::Ratio::Source::Meter);
        QCOMPARE(f.absorption.value, 1.35);
        // Both ratios end up Acceptable, but by different limits: 1.35 lies between 1.25 and 1.6,
        // and 2.5 lies between 2 and 4.
        QCOMPARE(f.absorption.grade, Grade::Acceptable);
        QCOMPARE(f.polarization.value, 2.5);
        QCOMPARE(f.polarization.grade, Grade::Acceptable);
    }

    // A ratio needs a valid reading at both of its time points. NaN in the ratio column means that
    // none may be formed.
    void ratioOfInvalidReadings_data()
    {
        QTest::addColumn<QString>("at30");
        QTest::addColumn<QString>("at60");
        QTest::addColumn<double>("ratio");
        QTest::newRow("valid") << "2.00" << "3.00" << 1.5;
        // 4.00 / 3.00 is 1.333..., kept as 1.33.
        QTest::newRow("rounded to hundredths") << "3.00" << "4.00" << 1.33;
        QTest::newRow("over range at 1 min") << "2.00" << ">10.0" << NaN;
        QTest::newRow("zero at 30 s") << "0.00" << "3.00" << NaN;
    }

    void ratioOfInvalidReadings()
    {
        QFETCH(QString, at30);
        QFETCH(QString, at60);
        QFETCH(double, ratio);
        const ReportInput input = inputOf({ TestRows::timed(QStringLiteral("1.00"), 0), TestRows::timed(at30, 30),
                                            TestRows::timed(at60, 60) });
        const TestFigures f = figuresOf(input);
        // A missing ratio has the value 0.0, not NaN, so the source has to be checked to tell
        // whether the value means anything.
        QVERIFY(same(f.absorption.value, std::isnan(ratio) ? 0.0 : ratio));
        QCOMPARE(f.absorption.source,
                 std::isnan(ratio) ? TestFigures::Ratio::Source::None : TestFigures::Ratio::Source::Computed);
        // The rows end at 60 s, so there is no 10 min reading to divide.
        QCOMPARE(f.polarization.source, TestFigures::Ratio::Source::None);
    }

    // Whether the polarization index means something depends on the 1 min resistance, which may be
    // at most 5 GΩ; exactly 5 GΩ still counts. An over-range reading settles the matter only if
    // its bound already lies above the limit.
    void polarizationIndexMeaning_data()
    {
        QTest::addColumn<QString>("at60");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("meaning");
        QTest::newRow("1 GΩ") << "1.00" << "G" << int(TestFigures::PiMeaning::Meaningful);
        QTest::newRow("5 GΩ") << "5.00" << "G" << int(TestFigures::PiMeaning::Meaningful);
        QTest::newRow("5.01 GΩ") << "5.01" << "G" << int(TestFigures::PiMeaning::NotMeaningful);
        QTest::newRow("over range above 5 GΩ") << ">10.0" << "T" << int(TestFigures::PiMeaning::NotMeaningful);
        // The true value may lie between 2 and 5 GΩ or above, so neither answer holds.
        QTest::newRow("over range below 5 GΩ") << ">2.00" << "G" << int(TestFigures::PiMeaning::Unknown);
    }

    void polarizationIndexMeaning()
    {
        QFETCH(QString, at60);
        QFETCH(QString, prefix);
        QFETCH(int, meaning);
        // The prefix is only the text of the unit. The exponent does the scaling, so the two must
        // agree: 3 for G and 4 for T.
        const int exponent = prefix == QLatin1String("T") ? 4 : 3;
        const ReportInput input = inputOf({ TestRows::timed(QStringLiteral("1.00"), 0, prefix, exponent),
                                            TestRows::timed(at60, 60, prefix, exponent),
                                            TestRows::timed(QStringLiteral("9.00"), 600, prefix, exponent) });
        QCOMPARE(int(figuresOf(input).piMeaning), meaning);
    }

    // The 1 min reading is corrected to 40 °C and then held against the minimum for the winding
    // type. At 20 °C the factor is a quarter, so 400 MΩ comes to exactly 100 MΩ and passes, while
    // 390 MΩ comes to 97.5 MΩ and fails.
    void correctionAndVerdict_data()
    {
        QTest::addColumn<QString>("at60"); // MΩ
        QTest::addColumn<double>("celsius");
        QTest::addColumn<Winding>("winding");
        QTest::addColumn<double>("corrected");
        QTest::addColumn<Verdict>("verdict");
        QTest::newRow("pass") << "400" << 20.0 << Winding::FormWound1970 << 100e6 << Verdict::Pass;
        QTest::newRow("fail") << "390" << 20.0 << Winding::FormWound1970 << 97.5e6 << Verdict::Fail;
        // The correction is still calculated; only the verdict needs a minimum and so a winding
        // type.
        QTest::newRow("no winding type: no verdict") << "400" << 20.0 << Winding::None << 100e6 << Verdict::None;
        // The minimum at 6.6 kV is 7.6 MΩ, and at 40 °C the 8.00 MΩ stay as they are.
        QTest::newRow("before 1970 at 6.6 kV") << "8.00" << 40.0 << Winding::Before1970 << 8e6 << Verdict::Pass;
        // At 10 °C three halvings turn 2000 MΩ into 250 MΩ. As a lower bound this is already above
        // 5 MΩ, so the verdict is settled.
        QTest::newRow("over range passes") << ">2000" << 10.0 << Winding::RandomWound << 250e6 << Verdict::Pass;
        // A zero reading is left out of the statistics and ratios, but here it must still count as
        // a failure.
        QTest::newRow("zero fails") << "0.00" << 30.0 << Winding::RandomWound << 0.0 << Verdict::Fail;
    }

    void correctionAndVerdict()
    {
        QFETCH(QString, at60);
        QFETCH(double, celsius);
        QFETCH(Winding, winding);
        QFETCH(double, corrected);
        QFETCH(Verdict, verdict);
        // The first reading, 100 MΩ at 0 s, differs from the 1 min readings in the table, so
        // correcting the wrong row would show.
        ReportInput input = inputOf({ TestRows::timed(QStringLiteral("100"), 0), TestRows::timed(at60, 60) });
        input.details.windingTemperature = celsius;
        input.details.winding = winding;
        input.details.ratedKilovolts = 6.6;
        const TestFigures f = figuresOf(input);
        QVERIFY(f.correction);
        QVERIFY2(same(f.correction->corrected, corrected), qPrintable(QString::number(f.correction->corrected)));
        QCOMPARE(f.correction->verdict, verdict);
    }

    // A winding type alone gives no correction, and a temperature of NaN counts as none. The last
    // step changes only the temperature, which shows that nothing else was lacking.
    void noCorrectionWithoutTemperature()
    {
        ReportInput input = inputOf(TestRows::piTest());
        input.details.winding = Winding::RandomWound;
        QVERIFY(!figuresOf(input).correction);
        input.details.windingTemperature = NaN;
        QVERIFY(!figuresOf(input).correction);
        input.details.windingTemperature = 20.0;
        QVERIFY(figuresOf(input).correction);
    }

    void comparator()
    {
        QVector<ReadingRow> rows { TestRows::timed(QStringLiteral("1.00"), 0), TestRows::timed(QStringLiteral("2.00"), 1),
                                   TestRows::timed(QStringLiteral("3.00"), 2) };
        rows[0].compareInfo = { true, { 1, 0, 0, 0, 1 } };
        // Row 1 differs from row 0 in limit and result, and row 2 carries no comparator data. The
        // expected "250 G" and fail come from row 1, so the later settings count and a row without
        // any doesn't clear them.
        rows[1].compareInfo = { true, { 2, 5, 0, 1, 2 } };
        const TestFigures f = figuresOf(inputOf(rows));
        QVERIFY(f.comparator.carried);
        QCOMPARE(f.comparator.limit, QStringLiteral("250 G"));
        QCOMPARE(f.comparator.result, int(DmmData::CompareFail));
    }

    // A voltage of 0 V is a valid reading and becomes the minimum, while NaN is left out.
    void voltageFigures()
    {
        ReportInput input;
        input.readingKind = DmmData::Voltage;
        input.rows = { TestRows::voltage(230.0, 0, false), TestRows::voltage(0.0, 1, false),
                       TestRows::voltage(NaN, 2, true), TestRows::voltage(240.0, 3, true) };
        const TestFigures f = figuresOf(input);
        QCOMPARE(f.statistics.used, 3);
        QCOMPARE(f.statistics.min, 0.0);
        QCOMPARE(f.statistics.max, 240.0);
        QCOMPARE(f.leftOut.notANumber, 1);
        // The DC and AC counts cover all four rows, including the one left out of the statistics.
        QCOMPARE(f.dcCount, 2);
        QCOMPARE(f.acCount, 2);
        QCOMPARE(f.absorption.source, TestFigures::Ratio::Source::None);
    }

    // Up to 2,000 rows are listed in full, all of them as head. Beyond that the first 1,000 and
    // the last 1,000 remain, so 2,001 rows leave out just one.
    void rowListing_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("head");
        QTest::addColumn<int>("tail");
        QTest::addColumn<int>("leftOut");
        QTest::newRow("none") << 0 << 0 << 0 << 0;
        QTest::newRow("2,000") << 2000 << 2000 << 0 << 0;
        QTest::newRow("2,001") << 2001 << 1000 << 1000 << 1;
        QTest::newRow("100,000") << 100000 << 1000 << 1000 << 98000;
    }

    void rowListing()
    {
        QFETCH(int, count);
        const RowListing l = RowListing::of(count);
        // QTEST fetches the named column of the current table row and compares it with the value,
        // so no QFETCH is needed for it.
        QTEST(l.head, "head");
        QTEST(l.tail, "tail");
        QTEST(l.leftOut, "leftOut");
    }

    void reductionKeepsEverySpike_data()
    {
        QTest::addColumn<bool>("ordered");
        QTest::newRow("time goes on") << true;
        QTest::newRow("time jumps back and forth") << false;
    }

    // Keeps the true minimum and maximum of each column beside the reduction and requires the runs
    // to give the same ones. A spike lost in the reduction would change an extreme.
    void reductionKeepsEverySpike()
    {
        QFETCH(bool, ordered);
        // The fixed seed makes each run use the same points, so a failure can be repeated.
        QRandomGenerator random(42);
        const int columns = 300, points = 20000;
        std::map<int, std::pair<double, double>> extremes;
        ChartReduction reduction;
        for (int i = 0; i < points; ++i) {
            // In order, the 20,000 points spread over 300 columns, about 67 to a column. Otherwise
            // each point lands in a random column, and a column is left and entered again many
            // times.
            const int column = ordered ? i * columns / points : int(random.bounded(columns));
            // Rare single spikes either way among small noise.
            double y = 0.5 + random.bounded(0.01);
            // About one point in 500 becomes a spike to 0 or 1, well outside the noise between
            // 0.50 and 0.51.
            if (random.bounded(500) == 0)
                y = random.bounded(2) ? 1.0 : 0.0;
            reduction.add(column, y);
            auto it = extremes.find(column);
            if (it == extremes.end())
                extremes[column] = { y, y };
            else
                it->second = { std::min(it->second.first, y), std::max(it->second.second, y) };
        }
        std::map<int, std::pair<double, double>> drawn;
        for (const ChartReduction::Run &r : reduction.runs()) {
            // The line enters a column at first and leaves it at last, so both must lie within the
            // drawn range.
            QVERIFY(r.min <= r.first && r.first <= r.max && r.min <= r.last && r.last <= r.max);
            // When time jumps about, a column can have several runs, so their ranges are merged
            // before the comparison.
            auto it = drawn.find(r.column);
            if (it == drawn.end())
                drawn[r.column] = { r.min, r.max };
            else
                it->second = { std::min(it->second.first, r.min), std::max(it->second.second, r.max) };
        }
        // Exact equality is right here: the extremes are input values passed on, not results of a
        // calculation.
        QVERIFY(drawn == extremes);
        // With ordered points each column is visited once and must give a single run, or the
        // reduction would not limit the amount drawn.
        if (ordered)
            QCOMPARE(int(reduction.runs().size()), columns);
    }

    // A break starts a new run even within the same column, and that run is not joined to the one
    // before. Two breaks in a row act as one and leave no empty run, so four runs come out.
    void reductionBreaks()
    {
        ChartReduction r;
        r.add(0, 0.1);
        r.add(0, 0.3);
        r.breakLine();
        r.add(0, 0.2);
        r.add(1, 0.4);
        r.breakLine();
        r.breakLine();
        r.add(3, 0.5);
        const std::vector<ChartReduction::Run> &runs = r.runs();
        QCOMPARE(int(runs.size()), 4);
        QCOMPARE(runs[0].joined, false);
        QCOMPARE(runs[0].last, 0.3);
        QCOMPARE(runs[1].joined, false);
        QCOMPARE(runs[1].column, 0);
        // Column 1 follows column 0 without a break, so a line connects the two runs.
        QCOMPARE(runs[2].joined, true);
        QCOMPARE(runs[3].joined, false);
    }

    // The label stands for mantissa times 10 to the power of the exponent, written with the prefix
    // that leaves 1 to 3 digits before it: 5 and 7 give 50 MΩ. Below mΩ and from 10^18 on it
    // changes to power notation.
    void decadeLabels_data()
    {
        QTest::addColumn<int>("exponent");
        QTest::addColumn<int>("mantissa");
        QTest::addColumn<QString>("label");
        QTest::newRow("1 Ω") << 0 << 1 << "1 Ω";
        QTest::newRow("100 Ω") << 2 << 1 << "100 Ω";
        QTest::newRow("1 kΩ") << 3 << 1 << "1 kΩ";
        QTest::newRow("10 kΩ") << 4 << 1 << "10 kΩ";
        QTest::newRow("100 MΩ") << 8 << 1 << "100 MΩ";
        QTest::newRow("1 GΩ") << 9 << 1 << "1 GΩ";
        QTest::newRow("1 TΩ") << 12 << 1 << "1 TΩ";
        QTest::newRow("100 mΩ") << -1 << 1 << "100 mΩ";
        QTest::newRow("1 mΩ") << -3 << 1 << "1 mΩ";
        QTest::newRow("below mΩ") << -4 << 1 << "1e-4 Ω";
        QTest::newRow("above PΩ") << 18 << 1 << "1e18 Ω";
        QTest::newRow("2 GΩ") << 9 << 2 << "2 GΩ";
        QTest::newRow("50 MΩ") << 7 << 5 << "50 MΩ";
    }

    void decadeLabels()
    {
        QFETCH(int, exponent);
        QFETCH(int, mantissa);
        QTEST(ChartAxis::decadeLabel(exponent, mantissa), "label");
    }

    // The limits of the axis are powers of ten, rounded outwards to whole decades: 5e3 to 2e12
    // gives 3 to 13.
    void resistanceAxis_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        QTest::newRow("within a decade") << 1.2e9 << 4.1e9 << 9.0 << 10.0;
        // Rounding outwards alone would give 9 to 9, an axis of no width, so one decade is added.
        QTest::newRow("one value on a decade") << 1e9 << 1e9 << 9.0 << 10.0;
        QTest::newRow("kΩ to TΩ") << 5e3 << 2e12 << 3.0 << 13.0;
        // An infinite minimum above the maximum is what a search for extremes starts with and
        // keeps if it finds no value. The axis then falls back to 6 to 12.
        QTest::newRow("no values") << HUGE_VAL << -HUGE_VAL << 6.0 << 12.0;
        // The smallest double is about 10^-323.3 and the largest about 10^308.3, so the axis spans
        // 633 decades. The limit on the label count below must hold even here.
        QTest::newRow("the whole double range") << 4.9e-324 << 1.7e308 << -324.0 << 309.0;
    }

    void resistanceAxis()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        const ChartAxis axis = ChartAxis::resistance(min, max);
        QTEST(axis.lower(), "lower");
        QTEST(axis.upper(), "upper");
        QVERIFY(axis.isLogarithmic());
        const QVector<ChartAxis::Tick> ticks = axis.ticks(8);
        int labels = 0;
        for (const ChartAxis::Tick &t : ticks) {
            // The small margin allows for rounding at the two ends of the axis.
            QVERIFY(t.fraction >= -1e-9 && t.fraction <= 1 + 1e-9);
            // Ticks without a label are allowed; only the labelled ones are counted, as they are
            // what takes up room.
            labels += t.label.isEmpty() ? 0 : 1;
        }
        QVERIFY2(labels >= 2 && labels <= 9 + 4, qPrintable(QString::number(labels)));
        // Leaves out the table rows with no values or with a single one, for which there is no
        // span to check.
        if (std::isfinite(min) && min < max) {
            QVERIFY(axis.fraction(min) >= 0 && axis.fraction(max) <= 1);
        }
        // Zero and negative values have no logarithm, so they get no place on the axis.
        QVERIFY(std::isnan(axis.fraction(0.0)));
        QVERIFY(std::isnan(axis.fraction(-1.0)));
    }

    void linearAxes()
    {
        // Equal limits have to be widened on both sides, or the axis would have no width to divide
        // by.
        const ChartAxis volts = ChartAxis::voltage(230.0, 230.0);
        QVERIFY(volts.lower() < 230.0 && volts.upper() > 230.0);
        // The span of 3.4e308 is itself beyond a double, so a plain maximum minus minimum would be
        // infinite.
        const ChartAxis wide = ChartAxis::voltage(-1.7e308, 1.7e308);
        QVERIFY(std::isfinite(wide.fraction(0.0)));
        QVERIFY(wide.ticks(8).size() <= 20);

        const ChartAxis time = ChartAxis::elapsed(0.0, 600.0);
        QStringList labels;
        for (const ChartAxis::Tick &t : time.ticks(10))
            labels << t.label;
        QCOMPARE(labels.first(), QStringLiteral("0:00"));
        QCOMPARE(labels.last(), QStringLiteral("10:00"));
        QVERIFY(labels.size() <= 11);
        // Without any times the axis still needs a width, and it ends at 1 s.
        QCOMPARE(ChartAxis::elapsed(NaN, NaN).upper(), 1.0);
        // Negative times, as after a clock set back, stay on the axis instead of being cut off at
        // 0.
        QCOMPARE(ChartAxis::elapsed(-30.0, 10.0).lower(), -30.0);
        // The tick step has to grow with the span, or a huge time range would produce ticks
        // without end.
        QVERIFY(ChartAxis::elapsed(0, 1e15).ticks(10).size() <= 11);
    }

    // Resistances are shown with four significant digits and the prefix that suits them, and a
    // value that is no number becomes a dash.
    void formats_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("megohms") << "ohms" << 12.5e6 << "12.50 MΩ";
        QTest::newRow("gigohms") << "ohms" << 1.234e9 << "1.234 GΩ";
        QTest::newRow("kilohms") << "ohms" << 345.6e3 << "345.6 kΩ";
        // To four digits 999.96 kΩ is 1000 kΩ, so the prefix has to be chosen after rounding, not
        // before.
        QTest::newRow("carry to the next prefix") << "ohms" << 999.96e3 << "1.000 MΩ";
        QTest::newRow("zero") << "ohms" << 0.0 << "0 Ω";
        QTest::newRow("ohms") << "ohms" << 1.5 << "1.500 Ω";
        QTest::newRow("milliohms") << "ohms" << 0.25 << "250.0 mΩ";
        QTest::newRow("petaohms") << "ohms" << 2e15 << "2.000 PΩ";
        QTest::newRow("beyond the prefixes") << "ohms" << 5e18 << "5.000e+18 Ω";
        QTest::newRow("no number") << "ohms" << NaN << "—";
        QTest::newRow("0 s") << "elapsed" << 0.0 << "0:00";
        QTest::newRow("tenths") << "elapsed" << 29.6 << "0:29.6";
        // 59.96 s rounds to 60.0 s and must carry into the minutes instead of showing "0:60".
        QTest::newRow("rounds up to a minute") << "elapsed" << 59.96 << "1:00";
        QTest::newRow("hours") << "elapsed" << 3661.0 << "1:01:01";
        // The expected text has the typographic minus sign, not the ASCII hyphen.
        QTest::newRow("negative") << "elapsed" << -5.0 << "−0:05";
        QTest::newRow("elapsed no number") << "elapsed" << NaN << "—";
        QTest::newRow("ten minutes") << "duration" << 600.0 << "10 min 0 s";
        QTest::newRow("seconds") << "duration" << 45.5 << "45.5 s";
        // 7507 s is 7200 + 300 + 7.
        QTest::newRow("hours, minutes, seconds") << "duration" << 7507.0 << "2 h 5 min 7 s";
        QTest::newRow("time point 15 s") << "point" << 15.0 << "15 s";
        QTest::newRow("time point 10 min") << "point" << 600.0 << "10 min";
        QTest::newRow("trailing zeros") << "number" << 23.50 << "23.5";
        QTest::newRow("whole") << "number" << 31.0 << "31";
        // Rounded to one decimal, -0.04 is a negative zero, which must lose its sign.
        QTest::newRow("minus zero") << "number" << -0.04 << "0";
    }

    void formats()
    {
        QFETCH(QString, kind);
        QFETCH(double, value);
        QFETCH(QString, text);
        // A kind that matches none of the names is formatted as a plain number with one decimal,
        // so a misspelt kind in the table would test number() instead.
        const QString shown = kind == QLatin1String("ohms") ? ReportFormat::ohms(value)
            : kind == QLatin1String("elapsed")              ? ReportFormat::elapsed(value)
            : kind == QLatin1String("duration")             ? ReportFormat::duration(value)
            : kind == QLatin1String("point")                ? ReportFormat::timePoint(value)
                                                            : ReportFormat::number(value, 1);
        QCOMPARE(shown, text);
    }
};

// The test needs no GUI application, so it also runs where there is no display. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestReportFigures)
#include "tst_reportfigures.moc"
