#ifndef K5206_REPORTCONTENT_H
#define K5206_REPORTCONTENT_H

#include "readingvalue.h"

#include <QString>

class PageFlow;
struct ReportInput;
struct ReportStyle;
struct TestFigures;
struct TestSelection;

// What the report says, section by section, as slices for the page flow.
namespace ReportContent {

struct Context
{
    const ReportInput &input;
    const TestSelection &selection;
    const TestFigures &figures;
    const ReportStyle &style;
};

// Longest texts taken from the details: a line, and the notes.
constexpr int kMaxDetail = 500;
constexpr int kMaxNotes = 8000;

QString title(const ReportInput &input);

// Title, details, the test's dates, time zero and the program.
void header(PageFlow &flow, const Context &c);
// Voltages, duration, count, last reading, statistics and what they left out.
void test(PageFlow &flow, const Context &c);
// Time points, ratios and their classes, temperature correction and
// verdict, comparator: resistance tests only.
void assessment(PageFlow &flow, const Context &c);
void chart(PageFlow &flow, const Context &c);
// The stored records and the test's readings.
void rows(PageFlow &flow, const Context &c);
void signatures(PageFlow &flow, const Context &c);

// Shared by the sections.
void heading(PageFlow &flow, const Context &c, const QString &text);
void line(PageFlow &flow, const Context &c, const QString &label, const QString &value);
void note(PageFlow &flow, const Context &c, const QString &text);
// "over range", "zero", ... for a reading left out of the figures.
QString stateText(ReadingValue::State state);

} // namespace ReportContent

#endif
