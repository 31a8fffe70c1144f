/*
 * Turns a record table into the self-contained input of a report, and tells beforehand whether the
 * table has a live reading to report.
 */
#include "reportinput.h"

#include "programinfo.h"
#include "recordtablemodel.h"

bool hasLiveRows(const RecordTableModel &table)
{
    for (int row = 0; row < table.rowCount(); ++row) {
        if (table.record(row).origin() == DmmData::Live)
            return true;
    }
    return false;
}

ReportInput makeReportInput(const RecordTableModel &table, int readingKind, const ReportDetails &details)
{
    ReportInput input;
    input.details = details;
    input.readingKind = readingKind;
    input.programName = QLatin1String(ProgramInfo::name);
    input.programVersion = QLatin1String(ProgramInfo::version);
    const int rows = table.rowCount();
    input.rows.reserve(rows);
    // Rows of every origin are copied, not just the live ones; an empty table gives no rows.
    for (int row = 0; row < rows; ++row)
        input.rows.append(ReadingRow::fromReading(table.record(row)));
    return input;
}
