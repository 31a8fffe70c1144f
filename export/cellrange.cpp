/*
 * Converts between worksheet references and counted cells: parseCellRange() splits a text at its
 * colon, has parseCell() read and check both corners and fills the caller's range only once both
 * are good, while columnLetters() goes from a number back to letters.
 */
#include "cellrange.h"

namespace {

// One corner such as "AB12" or "$AB$12".
bool parseCell(QStringView text, int *row, int *column)
{
    int i = 0;
    const int n = int(text.size());
    if (i < n && text[i] == QLatin1Char('$'))
        ++i;
    qint64 col = 0;
    int letters = 0;
    for (; i < n; ++i) {
        const QChar c = text[i].toUpper();
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            break;
        // Base 26 with digits 1 to 26 and no zero: "AB" gives 1, then 1 * 26 + 2 = 28.
        col = col * 26 + (c.unicode() - 'A' + 1);
        if (++letters > 3)
            return false;
    }
    if (letters == 0)
        return false;
    if (i < n && text[i] == QLatin1Char('$'))
        ++i;
    qint64 r = 0;
    int digits = 0;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        r = r * 10 + (c.unicode() - '0');
        if (++digits > 7)
            return false;
    }
    if (digits == 0 || r < 1 || r > kMaxSheetRows || col > kMaxSheetColumns)
        return false;
    *row = int(r);
    *column = int(col);
    return true;
}

} // namespace

QString columnLetters(int column)
{
    if (column < 1 || column > kMaxSheetColumns)
        return QString();
    QString letters;
    while (column > 0) {
        // Hence the - 1: for 28 the rest is 27 % 26 = 1, "B", and 27 / 26 = 1 leaves "A", giving
        // "AB".
        const int rest = (column - 1) % 26;
        letters.prepend(QChar('A' + rest));
        column = (column - 1) / 26;
    }
    return letters;
}

bool parseCellRange(const QString &reference, CellRange *range)
{
    const QString text = reference.trimmed();
    const int colon = text.indexOf(QLatin1Char(':'));
    const QStringView whole(text);
    // Without a colon both corners are the whole text, so "B2" gives a range of one cell.
    const QStringView first = colon < 0 ? whole : whole.left(colon);
    const QStringView second = colon < 0 ? whole : whole.mid(colon + 1);
    int r1, c1, r2, c2;
    if (!parseCell(first, &r1, &c1) || !parseCell(second, &r2, &c2))
        return false;
    range->firstRow = qMin(r1, r2);
    range->lastRow = qMax(r1, r2);
    range->firstColumn = qMin(c1, c2);
    range->lastColumn = qMax(c1, c2);
    return true;
}
