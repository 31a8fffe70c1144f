#ifndef K5206_REPORTFORMAT_H
#define K5206_REPORTFORMAT_H

#include "readingrow.h"

#include <QString>

// Numbers and times as the report writes them: decimal point, no group
// separators, whatever the user's locale.
namespace ReportFormat {

// A text of the report in the translation context "TestReport".
QString tr(const char *text);

// "12.35 MΩ": four significant digits with the prefix that puts the number
// in 1 ... 999.9 (mΩ up to PΩ, powers of ten beyond); "0 Ω"; "—" for NaN.
QString ohms(double ohms);

// The reading as the meter shows it, with its unit: ">10.0 TΩ", "230.1 V".
QString shown(const ReadingRow &row, int readingKind);

// "512.3 V" with up to one decimal.
QString volts(double volts);

// Elapsed time "m:ss", "h:mm:ss" from an hour, with tenths when the time
// has them ("0:29.6"); a leading "−" below zero; "—" for NaN.
QString elapsed(double seconds);

// A duration for the text: "10 min 0 s", "45.5 s", "2 h 5 min 7 s".
QString duration(double seconds);

// "23.5" with up to `decimals` decimals, trailing zeros dropped.
QString number(double value, int decimals);

// A ratio with two decimals, "1.35".
QString ratio(double value);

// The time points' names: "15 s", "30 s", "1 min", "10 min".
QString timePoint(double seconds);

} // namespace ReportFormat

#endif
