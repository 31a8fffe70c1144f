/*
 * Turns a test's details, rows and computed figures into slices and appends them to the page flow,
 * one section after another. The sections read their data through the context and do no measuring
 * of their own: they choose the wording, the units and what to say when a figure is absent. A
 * position is an index into the selected test, which in turn holds indexes into the input's rows.
 * Text goes through a few shared helpers, so headings, labelled lines and notes look alike
 * throughout. Painting happens later, from functions stored in the slices, so whatever those
 * functions need has to be captured by value.
 */
#include "reportcontent.h"

#include "datetimetext.h"
#include "insulationgrade.h"
#include "pageflow.h"
#include "reportformat.h"
#include "reportstyle.h"
#include "testfigures.h"
#include "testreport.h"
#include "testselection.h"
#include "textslices.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace ReportContent {

using ReportFormat::tr;

namespace {

const QString kDash = QString(QChar(0x2014));

// The labels' column is the same 48 mm for each labelled line, which keeps the values of all
// sections aligned.
double labelWidth(const Context &c)
{
    return c.style.mm(48);
}

// Only the test ignores surrounding blanks. Text that has content is returned as it came, with its
// blanks.
QString orDash(const QString &text)
{
    return text.trimmed().isEmpty() ? kDash : text;
}

// Shortens before testing for blankness, so a field of spaces ends up as a dash and not as an
// empty value.
QString detail(const QString &text)
{
    return orDash(TextSlices::singleLine(text, kMaxDetail));
}

// A value that is absent and one that is NaN or infinite read the same. One decimal is kept at
// most: 23.0 becomes "23 °C", 23.46 becomes "23.5 °C".
QString celsius(const std::optional<double> &value)
{
    if (!value || !std::isfinite(*value))
        return tr("not given");
    return ReportFormat::number(*value, 1) + QStringLiteral(" °C");
}

// Used both for the details and beside the minimum at 40 °C, so the two places name the winding
// alike. The rated voltage is written only for the kind whose minimum depends on it.
QString windingText(const ReportDetails &d)
{
    switch (d.winding) {
    case ReportDetails::Winding::Before1970:
        return tr("before 1970: kV + 1 MΩ") + QStringLiteral(" (")
            + tr("rated %1 kV").arg(ReportFormat::number(d.ratedKilovolts, 3)) + QLatin1Char(')');
    case ReportDetails::Winding::FormWound1970: return tr("form-wound from 1970, DC armature: 100 MΩ");
    case ReportDetails::Winding::RandomWound: return tr("random-wound, form-wound below 1 kV: 5 MΩ");
    case ReportDetails::Winding::None: break;
    }
    return tr("none");
}

// The position counts within the test, not within the table. One outside the elapsed times gives
// NaN, which is written as a dash instead of failing.
QString atTime(const Context &c, int position)
{
    return tr("at %1").arg(ReportFormat::elapsed(c.selection.elapsed.value(position, std::nan(""))));
}

// Resolves a position in two steps, from the test to the row's index and from there to the row.
// Neither step tolerates a bad index, so callers must first make sure that the test has that
// position. The reference is into the input and lives as long as it does.
const ReadingRow &testRow(const Context &c, int position)
{
    return c.input.rows.at(c.selection.test.at(position));
}

// For computed figures such as the mean, which have no text from the meter. Any kind other than
// voltage is written in ohms.
QString valueText(const Context &c, double value)
{
    return c.input.readingKind == DmmData::Voltage ? ReportFormat::volts(value) : ReportFormat::ohms(value);
}

// The words end in a space because they are put directly before a number. An exact value adds
// nothing, so callers need no case of their own for it.
QString boundText(InsulationGrade::Bound bound)
{
    switch (bound) {
    case InsulationGrade::Bound::AtLeast: return tr("at least ");
    case InsulationGrade::Bound::AtMost: return tr("at most ");
    case InsulationGrade::Bound::Exact: break;
    }
    return QString();
}

} // namespace

QString title(const ReportInput &input)
{
    return input.readingKind == DmmData::Voltage ? tr("Voltage test report") : tr("Insulation resistance test report");
}

// A valid reading has no state worth naming and gives an empty text. Callers use the words where a
// value is lacking.
QString stateText(ReadingValue::State state)
{
    switch (state) {
    case ReadingValue::State::Zero: return tr("zero");
    case ReadingValue::State::OverRange: return tr("over range");
    case ReadingValue::State::UnderRange: return tr("under range");
    case ReadingValue::State::NotANumber: return tr("not a number");
    case ReadingValue::State::Valid: break;
    }
    return QString();
}

// A long heading can wrap into several slices, so each of its lines is marked to stay with what
// follows, not just the last.
void heading(PageFlow &flow, const Context &c, const QString &text)
{
    flow.add(Slice::gap(c.style.mm(4)));
    QVector<Slice> lines = TextSlices::paragraph(text, c.style.heading, c.style.device, 0, c.style.content.width());
    for (Slice &s : lines)
        s.keepWithNext = true;
    TextSlices::add(flow, lines);
    flow.add(Slice::gap(c.style.mm(1)));
}

// An empty label is allowed: the value then continues the list under the line before it.
void line(PageFlow &flow, const Context &c, const QString &label, const QString &value)
{
    TextSlices::add(flow, TextSlices::labelled(label, value, c.style.bold, c.style.body, c.style.device, labelWidth(c),
                                               c.style.content.width()));
}

void note(PageFlow &flow, const Context &c, const QString &text)
{
    TextSlices::add(flow, TextSlices::paragraph(text, c.style.small, c.style.device, 0, c.style.content.width(),
                                                c.style.faint));
}

void header(PageFlow &flow, const Context &c)
{
    const ReportStyle &st = c.style;
    const ReportDetails &d = c.input.details;
    TextSlices::add(flow, TextSlices::paragraph(title(c.input), st.title, st.device, 0, st.content.width()));
    // Both texts are put in by one call, so a percent sign with a digit in the program's name is
    // not taken for a place to fill.
    note(flow, c, tr("Written by %1 %2")
                      .arg(TextSlices::singleLine(c.input.programName, kMaxDetail),
                           TextSlices::singleLine(c.input.programVersion, kMaxDetail)));
    flow.add(Slice::gap(st.mm(3)));

    line(flow, c, tr("Asset"), detail(d.asset));
    line(flow, c, tr("Location"), detail(d.location));
    line(flow, c, tr("Operator"), detail(d.operatorName));
    line(flow, c, tr("Winding"), windingText(d));
    line(flow, c, tr("Winding temperature"), celsius(d.windingTemperature));
    line(flow, c, tr("Ambient temperature"), celsius(d.ambientTemperature));
    // Follows the same rule as the temperatures: absent and non-finite values are both "not
    // given".
    line(flow, c, tr("Relative humidity"),
         d.relativeHumidity && std::isfinite(*d.relativeHumidity)
             ? ReportFormat::number(*d.relativeHumidity, 1) + QStringLiteral(" %")
             : tr("not given"));
    // Blank notes drop the line altogether, while the fields above keep theirs with a dash. Notes
    // have their own, larger limit.
    if (!d.notes.trimmed().isEmpty())
        line(flow, c, tr("Notes"), TextSlices::capped(d.notes, kMaxNotes));

    const TestSelection &s = c.selection;
    // An empty selection has no first or last row to look up; the last position would be -1.
    if (!s.test.isEmpty()) {
        line(flow, c, tr("First reading"), orDash(DateTimeText::dateTime(testRow(c, 0).timeStamp)));
        line(flow, c, tr("Last reading"), orDash(DateTimeText::dateTime(testRow(c, s.test.size() - 1).timeStamp)));
    }
    // Readers need to know what the elapsed times count from: the meter's own timer, or the stamp
    // of a reading when the selection did not use that timer.
    line(flow, c, tr("Time zero"),
         s.meterTimer ? tr("the meter's timer")
                      : tr("the first reading's time stamp, %1").arg(orDash(DateTimeText::dateTime(s.zeroStamp))));
}

// Voltage and resistance tests share this section and differ only in its first lines. Elapsed
// times and positions come from the selection, values from the figures, and the two must belong to
// the same test.
void test(PageFlow &flow, const Context &c)
{
    const TestFigures &f = c.figures;
    const TestSelection &s = c.selection;
    const bool resistance = c.input.readingKind != DmmData::Voltage;
    heading(flow, c, tr("The test"));
    // Returning here also protects the lines below, which look up the last reading at count - 1.
    if (f.count == 0) {
        line(flow, c, tr("Readings"), tr("none: the table holds no live readings"));
        return;
    }
    if (resistance) {
        // With equal ends the line is just "500 V". A voltage changed on the way gives "500 V to
        // 1000 V" and says so.
        const QString nominal = f.nominalMin == f.nominalMax
            ? QStringLiteral("%1 V").arg(f.nominalMin)
            : tr("%1 V to %2 V (changed during the test)").arg(f.nominalMin).arg(f.nominalMax);
        line(flow, c, tr("Nominal voltage"), nominal);
        // The mean is rounded to whole volts while the extremes keep a decimal: a mean of 512.34
        // is written "512 V", a minimum of 498.7 stays "498.7 V".
        QString output = f.output.used == 0 ? tr("none")
                                            : tr("%1 on average, %2 to %3")
                                                  .arg(ReportFormat::volts(std::round(f.output.mean)),
                                                       ReportFormat::volts(f.output.min), ReportFormat::volts(f.output.max));
        // Added to either form, so a test without any usable output can read "none; 0 V at 3
        // readings".
        if (f.withoutOutput > 0)
            output += QStringLiteral("; ") + tr("0 V at %1 readings").arg(f.withoutOutput);
        line(flow, c, tr("Measured output voltage"), output);
    } else {
        const QString type = f.acCount == 0 ? QStringLiteral("DC")
            : f.dcCount == 0                ? QStringLiteral("AC")
                                            : tr("DC and AC");
        line(flow, c, tr("Type"), type);
    }
    line(flow, c, tr("Duration"), ReportFormat::duration(f.duration));
    QString count = QString::number(f.count);
    // Explains why the count can be lower than the number of live rows in the table.
    if (s.liveBefore > 0)
        count += QStringLiteral("; ") + tr("%1 earlier live readings, before the meter's timer last restarted, "
                                           "are not part of the test").arg(s.liveBefore);
    line(flow, c, tr("Readings"), count);
    // The figures' count is taken as the size of the selected test: with 12 readings the last is
    // at position 11.
    const int last = f.count - 1;
    // This is the meter's own text and not a computed value, so it can be given even if the last
    // reading is over range. It is cut to 40 characters.
    line(flow, c, tr("Last reading"),
         TextSlices::singleLine(ReportFormat::shown(testRow(c, last), c.input.readingKind), 40) + QLatin1Char(' ')
             + atTime(c, last));
    // The test can have readings and still no statistics, when each of them was left out. There is
    // then no position of a minimum or maximum to give a time for.
    if (f.statistics.used > 0) {
        line(flow, c, tr("Minimum"), valueText(c, f.statistics.min) + QLatin1Char(' ') + atTime(c, f.statistics.minAt));
        line(flow, c, tr("Maximum"), valueText(c, f.statistics.max) + QLatin1Char(' ') + atTime(c, f.statistics.maxAt));
        line(flow, c, tr("Mean"), valueText(c, f.statistics.mean));
    } else {
        line(flow, c, tr("Minimum, maximum, mean"), tr("none: no reading has a value"));
    }

    const TestFigures::LeftOut &out = f.leftOut;
    if (out.positions.isEmpty())
        return;
    QStringList reasons;
    // States that did not occur are skipped. With two zeros and one reading over range the line
    // becomes "2 zero, 1 over range".
    const auto reason = [&](int n, ReadingValue::State state) {
        if (n > 0)
            reasons << QStringLiteral("%1 %2").arg(n).arg(stateText(state));
    };
    reason(out.zero, ReadingValue::State::Zero);
    reason(out.overRange, ReadingValue::State::OverRange);
    reason(out.underRange, ReadingValue::State::UnderRange);
    reason(out.notANumber, ReadingValue::State::NotANumber);
    line(flow, c, tr("Left out of the figures"), reasons.join(QStringLiteral(", ")));
    // Keeps a test with many unusable readings from filling pages here. With 25 of them, 20 are
    // listed and the closing line says "and 5 more".
    constexpr int kListed = 20;
    for (int i = 0; i < out.positions.size() && i < kListed; ++i) {
        // A position in the test. The row number printed is that of the whole table, counted from
        // one: if this position refers to row index 42, the text says "row 43".
        const int k = out.positions.at(i);
        line(flow, c, QString(),
             tr("row %1 %2: %3, %4")
                 .arg(c.selection.test.at(k) + 1)
                 .arg(atTime(c, k),
                      TextSlices::singleLine(ReportFormat::shown(testRow(c, k), c.input.readingKind), 40),
                      stateText(f.values.at(k).state)));
    }
    if (out.positions.size() > kListed)
        line(flow, c, QString(), tr("and %1 more, marked in the list of readings").arg(out.positions.size() - kListed));
}

namespace {

// Lists the figures' time points in their order, one row each. Every branch has to supply four
// cells to match the four columns.
void timePoints(PageFlow &flow, const Context &c)
{
    const ReportStyle &st = c.style;
    heading(flow, c, tr("Time points"));
    TextSlices::Table table;
    const double w = st.content.width();
    // The shares add up to 1, so the table fills the content's width. A change to one must be
    // taken from another.
    table.widths = { w * 0.18, w * 0.24, w * 0.24, w * 0.34 };
    table.alignments = { Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft };
    table.font = st.body;
    table.headFont = st.bold;
    table.device = st.device;
    // The same head is added to the flow once and then handed to each row that belongs under it.
    const auto head = table.head({ tr("Time point"), tr("Reading"), tr("Resistance"), tr("Time of the reading") });
    flow.add(*head);
    for (const TestFigures::TimePoint &p : c.figures.timePoints) {
        QStringList cells { ReportFormat::timePoint(p.at) };
        // Two different gaps are told apart: the test ended before this time, or it lasted long
        // enough but no reading lies at or before it. Neither has a row to look up, so both must
        // be handled before the last branch.
        if (!p.reached) {
            cells << tr("not reached") << QString() << QString();
        } else if (p.position < 0) {
            cells << tr("no reading at or before it") << QString() << QString();
        } else {
            const QString shown = TextSlices::singleLine(ReportFormat::shown(testRow(c, p.position), 0), 40);
            // A reading without a usable value shows its state in this column, beside the meter's
            // text in the one before.
            const QString value = p.value.isValid() ? ReportFormat::ohms(p.value.value) : stateText(p.value.state);
            cells << shown << value << ReportFormat::elapsed(p.elapsed);
        }
        Slice row = table.row(cells, head);
        // These rows repeat readings and must not be counted as rows of the list: the document
        // adds up this number over its pages.
        row.rows = 0;
        flow.add(row);
    }
}

// Without a source there is no value or grade to print, so the text names the readings that would
// be needed. Otherwise it tells whether the ratio came from the meter or was computed, since the
// two can differ.
QString ratioText(const TestFigures::Ratio &r, const QString &quotient, const QString &from)
{
    if (r.source == TestFigures::Ratio::Source::None)
        return tr("%1: not available, it needs valid readings at %2").arg(quotient, from);
    const QString source = r.source == TestFigures::Ratio::Source::Meter ? tr("the meter's value")
                                                                         : tr("computed from the readings at %1").arg(from);
    return QStringLiteral("%1, %2 (%3; %4)")
        .arg(ReportFormat::ratio(r.value), InsulationGrade::gradeText(r.grade), quotient, source);
}

// Both ratios get a class, but only the polarization index is judged for acceptance.
void ratios(PageFlow &flow, const Context &c)
{
    const TestFigures &f = c.figures;
    heading(flow, c, tr("Absorption ratio and polarization index"));
    line(flow, c, tr("Absorption ratio"),
         ratioText(f.absorption, QStringLiteral("1 min / 30 s"), tr("30 s and 1 min")));
    line(flow, c, tr("Polarization index"),
         ratioText(f.polarization, QStringLiteral("10 min / 1 min"), tr("1 min and 10 min")));

    QString acceptance;
    // The third time point must be the one at 1 minute; the correction relies on the same index.
    // Reordering the time points or putting one in front would change what both sections say.
    const TestFigures::TimePoint &at60 = f.timePoints[2];
    // The order of these cases matters. A missing index has no value to compare, and one that is
    // not meaningful must be set aside before the comparison, or a very high resistance with an
    // index of 1.2 would be reported as below the minimum.
    if (f.polarization.source == TestFigures::Ratio::Source::None) {
        acceptance = tr("not judged: no polarization index");
    } else if (f.piMeaning == TestFigures::PiMeaning::NotMeaningful) {
        acceptance = tr("not judged: the polarization index is not meaningful with a 1-minute resistance of %1%2, "
                        "above 5 GΩ (IEEE 43-2013)")
                         .arg(at60.value.state == ReadingValue::State::OverRange ? tr("more than ") : QString(),
                              ReportFormat::ohms(at60.value.value));
    } else if (f.polarization.value >= InsulationGrade::kMinimumPolarizationIndex) {
        // An index equal to the minimum meets it. The 2.0 in both texts is written out, so it has
        // to be changed together with the constant.
        acceptance = tr("PI %1 meets the recommended minimum of 2.0 of IEEE 43-2013 (thermal class B and above)")
                         .arg(ReportFormat::ratio(f.polarization.value));
    } else {
        acceptance = tr("PI %1 is below the recommended minimum of 2.0 of IEEE 43-2013 (thermal class B and above)")
                         .arg(ReportFormat::ratio(f.polarization.value));
    }
    line(flow, c, tr("Acceptance"), acceptance);
    flow.add(Slice::gap(c.style.mm(1)));
    // These limits are plain text. They have to agree with the grading that supplies the class
    // names above, which does not read them from here.
    note(flow, c,
         tr("Classes from common practice: PI below 1.0 poor, 1.0 to below 2.0 questionable, 2.0 to below 4.0 "
            "acceptable, 4.0 and above good; AR below 1.0 poor, 1.0 to below 1.25 questionable, 1.25 to below 1.6 "
            "acceptable, 1.6 and above good. IEEE 43-2013 recommends a polarization index of at least 2.0 for "
            "windings of thermal class B and above, and holds that it is not meaningful when the 1-minute "
            "resistance is above 5 GΩ."));
}

// Expects a settled verdict: anything but a pass is painted as FAIL, so the caller must deal with
// "no verdict" first.
Slice verdictSlice(const Context &c, InsulationGrade::Verdict verdict)
{
    const ReportStyle &st = c.style;
    const bool pass = verdict == InsulationGrade::Verdict::Pass;
    const QString text = pass ? tr("PASS") : tr("FAIL");
    const QFontMetricsF fm(st.verdict, st.device);
    Slice s;
    s.height = fm.height() * 1.2;
    const QFont font = st.verdict;
    const QColor color = pass ? st.pass : st.fail;
    const double frame = st.mm(0.8);
    const double width = fm.horizontalAdvance(text) + st.mm(10);
    // Captures copies because the slice is painted after this function has returned. The box is as
    // wide as its text plus 10 mm, not as wide as the page.
    s.paint = [text, font, color, frame, width](QPainter &painter, const QRectF &rect) {
        const QRectF box(rect.left(), rect.top(), width, rect.height());
        QPen pen(color);
        pen.setWidthF(frame);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A pen draws half its width to either side of the line. Moving the box in by half the
        // frame, 0.4 mm of 0.8, keeps the whole stroke inside the slice.
        painter.drawRect(box.adjusted(frame / 2, frame / 2, -frame / 2, -frame / 2));
        painter.setFont(font);
        painter.drawText(box, Qt::AlignCenter, text);
    };
    return s;
}

// Goes from the formula to the corrected value, the minimum and the verdict, and stops at the
// first of these that rules out a verdict, giving the reason. The calculation itself is in the
// figures.
void correction(PageFlow &flow, const Context &c)
{
    heading(flow, c, tr("Temperature correction to 40 °C"));
    // For example, 100 MΩ measured at 20 °C gives 100 × 0.5^2 = 25 MΩ at 40 °C. At 40 °C the
    // factor is 1.
    TextSlices::add(flow, TextSlices::paragraph(QStringLiteral("R40 = RT × 0.5^((40 − T)/10)"), c.style.bold,
                                                c.style.device, 0, c.style.content.width()));
    note(flow, c, tr("RT the 1-minute resistance at the winding temperature T in °C (IEEE 43-2013)."));
    const std::optional<TestFigures::Correction> &k = c.figures.correction;
    if (!k) {
        line(flow, c, tr("Corrected value"), tr("none: no winding temperature given"));
        return;
    }
    const TestFigures::TimePoint &at60 = c.figures.timePoints[2];
    // A correction can exist without a result: the temperature was given, but there is no usable
    // 1-minute reading. The reasons are tried from the broadest to the narrowest, as the reading's
    // state means something only if there is a reading.
    if (std::isnan(k->corrected)) {
        const QString why = !at60.reached ? tr("the test did not reach 1 min")
            : at60.position < 0          ? tr("no reading at or before 1 min")
                                         : tr("the 1-minute reading is %1").arg(stateText(at60.value.state));
        line(flow, c, tr("Corrected value"), tr("none: %1").arg(why));
    } else {
        // The bound stands before both resistances. The factor is positive, so a resistance of "at
        // least" some value stays "at least" its corrected value.
        const QString bound = boundText(k->bound);
        line(flow, c, tr("Corrected value"),
             QStringLiteral("R40 = %1%2 × 0.5^((40 − %3)/10) = %1%4")
                 .arg(bound, ReportFormat::ohms(k->ohms), ReportFormat::number(k->celsius, 1),
                      ReportFormat::ohms(k->corrected)));
    }
    // A corrected value is still worth printing without a minimum, so this is checked after it.
    // With a winding chosen, the rated voltage is what is lacking.
    if (!k->minimum) {
        line(flow, c, tr("Minimum at 40 °C"),
             c.input.details.winding == ReportDetails::Winding::None ? tr("none: no winding type chosen")
                                                                     : tr("none: the rated voltage is no number"));
        return;
    }
    // The minimum is held in ohms and written in megohms. A winding from before 1970 rated 6.6 kV
    // needs 6.6 + 1 = 7.6 MΩ.
    line(flow, c, tr("Minimum at 40 °C"),
         QStringLiteral("%1 MΩ (%2)")
             .arg(ReportFormat::number(*k->minimum / 1e6, 3), windingText(c.input.details)));
    // A bound may leave the question open: "at least 3 MΩ" against a minimum of 5 MΩ could be
    // either a pass or a fail.
    if (k->verdict == InsulationGrade::Verdict::None) {
        line(flow, c, tr("Verdict"), tr("none: the corrected value does not settle it"));
        return;
    }
    flow.add(Slice::gap(c.style.mm(2)));
    flow.add(verdictSlice(c, k->verdict));
    // Repeats the comparison in words under the box, bound included, so the verdict can be
    // followed without the lines above.
    note(flow, c,
         k->verdict == InsulationGrade::Verdict::Pass
             ? tr("R40 %1%2 reaches the minimum of %3 MΩ.")
                   .arg(boundText(k->bound), ReportFormat::ohms(k->corrected), ReportFormat::number(*k->minimum / 1e6, 3))
             : tr("R40 %1%2 is below the minimum of %3 MΩ.")
                   .arg(boundText(k->bound), ReportFormat::ohms(k->corrected),
                        ReportFormat::number(*k->minimum / 1e6, 3)));
}

// The section, heading included, is left out if no reading carried comparator data. The result is
// the meter's own and plays no part in the verdict above.
void comparator(PageFlow &flow, const Context &c)
{
    const TestFigures::Comparator &k = c.figures.comparator;
    if (!k.carried)
        return;
    heading(flow, c, tr("Comparator"));
    line(flow, c, tr("Limit"), k.limit + QChar(0x03A9));
    // Any value other than these three is written as "no result".
    const QString result = k.result == DmmData::CompareInvalid ? tr("invalid")
        : k.result == DmmData::ComparePass                     ? tr("pass")
        : k.result == DmmData::CompareFail                     ? tr("fail")
                                                               : tr("no result");
    line(flow, c, tr("Result"), tr("%1 (the meter's, at the last reading that carries it)").arg(result));
}

} // namespace

// The sections below write ohms and rely on a test with readings, so both conditions are checked
// once here and not in each of them.
void assessment(PageFlow &flow, const Context &c)
{
    if (c.input.readingKind == DmmData::Voltage || c.figures.count == 0)
        return;
    timePoints(flow, c);
    ratios(flow, c);
    correction(flow, c);
    comparator(flow, c);
}

void signatures(PageFlow &flow, const Context &c)
{
    const ReportStyle &st = c.style;
    flow.add(Slice::gap(st.mm(8)));
    const QStringList captions { tr("Name"), tr("Signature"), tr("Date") };
    // Each role is one slice, so its name, rules and captions are placed as a unit.
    for (const QString &role : { tr("Tested by"), tr("Checked by") }) {
        Slice s;
        s.height = st.mm(16);
        const QFont font = st.body, small = st.small;
        const QColor faint = st.faint;
        const double label = st.mm(30), gapWidth = st.mm(5), rule = st.mm(0.15), rise = st.mm(5), base = st.mm(9);
        // The function runs long after the loop has ended. Capturing by copy gives each slice its
        // own role, captions and measures. The rules lie 9 mm below the top, which leaves 7 mm of
        // the 16 for the captions.
        s.paint = [=](QPainter &painter, const QRectF &rect) {
            painter.setFont(font);
            painter.setPen(Qt::black);
            const double baseline = rect.top() + base;
            painter.drawText(QRectF(rect.left(), baseline - rise, label, rise), Qt::AlignLeft | Qt::AlignBottom, role);
            const double widths[] = { 0.38, 0.38, 0.24 };
            double x = rect.left() + label;
            // What is left after the label and the two gaps is shared out by the widths, which add
            // up to 1. On 170 mm that is 170 - 30 - 10 = 130 mm: 49.4, 49.4 and 31.2.
            const double room = rect.width() - label - 2 * gapWidth;
            for (int i = 0; i < 3; ++i) {
                const double w = room * widths[i];
                // Set anew for each rule, because the caption before it left the faint pen in the
                // painter.
                QPen pen(Qt::black);
                pen.setWidthF(rule);
                painter.setPen(pen);
                painter.drawLine(QPointF(x, baseline), QPointF(x + w, baseline));
                painter.setFont(small);
                painter.setPen(faint);
                painter.drawText(QRectF(x, baseline, w, rect.bottom() - baseline), Qt::AlignLeft | Qt::AlignTop,
                                 captions.at(i));
                painter.setFont(font);
                x += w + gapWidth;
            }
        };
        flow.add(s);
    }
}

} // namespace ReportContent
