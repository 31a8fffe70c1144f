#ifndef K5206_CELLTEXT_H
#define K5206_CELLTEXT_H

#include <QString>

// The longest text that a workbook cell holds, in UTF-16 units, and the mark
// that ends a text cut to fit.
constexpr int kMaxCellTextLength = 32767;
extern const QChar kCellTextCutMark;

// What workbookCellText() did to a text.
enum CellTextChange {
    CellTextUnchanged = 0,
    CellTextCut = 1,     // longer than a cell holds: cut, with kCellTextCutMark at its end
    CellTextReplaced = 2 // held characters that the workbook's XML cannot carry
};

// `text` as a workbook cell can hold it: every character that XML cannot
// carry (NUL and the other control characters but tab, line feed and carriage
// return, a surrogate without its partner, U+FFFE and U+FFFF) becomes U+FFFD,
// and a text longer than kMaxCellTextLength units is cut to that length,
// never between the two halves of a surrogate pair, its last unit being
// kCellTextCutMark. `change`, when given, gets the CellTextChange flags.
QString workbookCellText(const QString &text, int *change = nullptr);

// The text of a comma-separated field: one that begins with "=", "+", "-",
// "@", a tab or a carriage return and does not read as a number gets a
// leading apostrophe, so that spreadsheet programs show it instead of taking
// it for a formula.
QString csvCellText(const QString &text);
// The field as written: quoted, with its quotes doubled, when it holds a
// comma, a quote, a line break or space at either end.
QString csvField(const QString &text);

#endif
