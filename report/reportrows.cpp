// The chart and the lists of rows of the report.

#include "reportcontent.h"

#include "datetimetext.h"
#include "pageflow.h"
#include "reportchart.h"
#include "reportformat.h"
#include "reportstyle.h"
#include "rowlisting.h"
#include "testfigures.h"
#include "testreport.h"
#include "testselection.h"
#include "textslices.h"

#include <QPainter>

#include <memory>

namespace ReportContent {

using ReportFormat::tr;

namespace {

TextSlices::Table table(const Context &c, const QVector<double> &parts)
{
    TextSlices::Table t;
    const double w = c.style.content.width();
    for (double p : parts)
        t.widths << w * p;
    t.font = c.style.small;
    t.headFont = c.style.smallBold;
    t.device = c.style.device;
    return t;
}

// At most 40 characters of the reading, plus an ellipsis if it was cut, with line breaks turned
// into spaces so that a cell stays on one line.
QString reading(const ReadingRow &row, int readingKind)
{
    return TextSlices::singleLine(ReportFormat::shown(row, readingKind), 40);
}

} // namespace

void chart(PageFlow &flow, const Context &c)
{
    const TestFigures &f = c.figures;
    if (f.count == 0)
        return;
    heading(flow, c, tr("Chart"));
    auto data = std::make_shared<ReportChart>();
    data->elapsed = c.selection.elapsed;
    data->values = f.values;
    // Whatever is not voltage counts as resistance, here and in rows().
    data->resistance = c.input.readingKind != DmmData::Voltage;
    Slice s;
    s.height = c.style.mm(88);
    const ReportStyle &style = c.style;
    // The slice is painted after this function has returned. The lambda therefore shares ownership
    // of the data, but it holds the style by reference: c.style must outlive the flow's slices.
    s.paint = [data, &style](QPainter &painter, const QRectF &rect) { data->paint(painter, rect, style); };
    flow.add(s);

    const TestFigures::LeftOut &out = f.leftOut;
    QStringList marks;
    if (out.overRange > 0)
        marks << tr("▲ over range at the top edge (%1)").arg(out.overRange);
    // Zero and under range share one mark, so 2 zeros and 3 under range readings show as (5).
    if (out.zero + out.underRange > 0)
        marks << tr("▼ zero or under range at the bottom edge (%1)").arg(out.zero + out.underRange);
    if (out.notANumber > 0)
        marks << tr("× not a number, at the bottom edge (%1)").arg(out.notANumber);
    if (!marks.isEmpty())
        note(flow, c, tr("Marks: %1; listed under the test's figures.").arg(marks.join(QStringLiteral("; "))));
}

// Lists the stored records first, then the readings of the test. Either part is left out when it
// has no rows, so a table of stored records alone still gets its list.
void rows(PageFlow &flow, const Context &c)
{
    const bool resistance = c.input.readingKind != DmmData::Voltage;
    const QVector<ReadingRow> &all = c.input.rows;

    if (!c.selection.stored.isEmpty()) {
        heading(flow, c, tr("Stored records from the meter's memory (not part of the test)"));
        TextSlices::Table t = table(c, { 0.1, 0.26, 0.24, 0.14, 0.26 });
        t.alignments = { Qt::AlignRight, Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight, Qt::AlignLeft };
        const auto head = t.head({ tr("Row"), tr("Meter time"), tr("Reading"), tr("Output"), tr("Note") });
        flow.add(*head);
        const QVector<int> &stored = c.selection.stored;
        // 2500 records give the first 1000, a note about 500 left out, and the last 1000.
        const RowListing listing = RowListing::of(stored.size());
        const auto add = [&](int i) {
            const ReadingRow &r = all.at(stored.at(i));
            // Stored records are set apart only when the report is not about voltage
            // (TestSelection::select), so they are read as resistance, kind 0, without asking the
            // input.
            const ReadingValue v = ReadingValue::resistance(r);
            // The row number is the place in the whole table, counted from 1, not in this list; it
            // can therefore jump from one line to the next.
            flow.add(t.row({ QString::number(stored.at(i) + 1), DateTimeText::dateTime(r.meterTime), reading(r, 0),
                             ReportFormat::volts(r.outputVoltage), stateText(v.state) },
                           head));
        };
        for (int i = 0; i < listing.head; ++i)
            add(i);
        if (listing.leftOut > 0)
            note(flow, c, tr("… %1 stored records left out here: the spreadsheet export holds them all.")
                              .arg(listing.leftOut));
        // In a list that was not cut the tail is 0, so this loop starts at the end and adds
        // nothing.
        for (int i = stored.size() - listing.tail; i < stored.size(); ++i)
            add(i);
    }

    const TestFigures &f = c.figures;
    if (f.count == 0)
        return;
    heading(flow, c, tr("Readings of the test"));
    TextSlices::Table t = resistance ? table(c, { 0.09, 0.12, 0.25, 0.2, 0.12, 0.22 })
                                     : table(c, { 0.1, 0.14, 0.28, 0.22, 0.26 });
    // Alignments go by column index and must match the titles and cells. A voltage test has no
    // output column, so its entry, index 4, is taken out below.
    t.alignments = { Qt::AlignRight, Qt::AlignRight, Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight, Qt::AlignLeft };
    QStringList titles { tr("Row"), tr("Time"), tr("Time stamp"), tr("Reading") };
    if (resistance)
        titles << tr("Output");
    else
        t.alignments.removeAt(4);
    titles << tr("Note");
    const auto head = t.head(titles);
    flow.add(*head);
    const RowListing listing = RowListing::of(f.count);
    const auto add = [&](int k) {
        // k is a position in the test and serves for elapsed and f.values; index is the row's
        // place in the table. The two differ as soon as stored or earlier rows were skipped.
        const int index = c.selection.test.at(k);
        const ReadingRow &r = all.at(index);
        QStringList cells { QString::number(index + 1), ReportFormat::elapsed(c.selection.elapsed.at(k)),
                            DateTimeText::dateTime(r.timeStamp), reading(r, c.input.readingKind) };
        if (resistance)
            cells << ReportFormat::volts(r.outputVoltage);
        cells << stateText(f.values.at(k).state);
        // Readings that did not enter the statistics stand out in the fail colour.
        flow.add(t.row(cells, head, f.values.at(k).isValid() ? c.style.ink : c.style.fail));
    };
    for (int k = 0; k < listing.head; ++k)
        add(k);
    if (listing.leftOut > 0) {
        Slice gapLine = TextSlices::paragraph(
                            tr("… %1 readings left out here: the spreadsheet export holds them all.").arg(listing.leftOut),
                            c.style.smallBold, c.style.device, 0, c.style.content.width())
                            .value(0);
        // The gap line counts for the rows it replaces, so that the slices of the test add up to
        // f.count: with 2500 readings, 1000 + 500 + 1000.
        gapLine.rows = listing.leftOut;
        flow.add(gapLine);
    }
    for (int k = f.count - listing.tail; k < f.count; ++k)
        add(k);
}

} // namespace ReportContent
