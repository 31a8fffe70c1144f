#ifndef K5206_REPORTINPUT_H
#define K5206_REPORTINPUT_H

#include "testreport.h"

class RecordTableModel;

// A test report is made of the rows of a record table: the live readings
// (origin 1) make the test, the records from the meter's memory go with it.

// True when the table holds at least one live reading.
bool hasLiveRows(const RecordTableModel &table);

// The table's rows in table order with the details and the program's name
// and version; readingKind DmmData::Resistance for the resistance table,
// DmmData::Voltage for the voltage table.
ReportInput makeReportInput(const RecordTableModel &table, int readingKind, const ReportDetails &details);

#endif
