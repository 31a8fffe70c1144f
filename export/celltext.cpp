/*
 * Fits texts to what a file can hold: workbookCellText() replaces and cuts for workbook cells,
 * while the comma-separated writers apply csvCellText() first and csvField() second, so that an
 * added apostrophe ends up inside the quotes.
 */
#include "celltext.h"

#include <QRegularExpression>

const QChar kCellTextCutMark(0x2026); // …

QString workbookCellText(const QString &text, int *change)
{
    int changes = CellTextUnchanged;
    QString result = text;
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const ushort u = text.at(i).unicode();
        // A complete pair is skipped as one, so a surrogate that reaches the check below has no
        // partner.
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            ++i;
            continue;
        }
        // What XML carries: tab, line feed, carriage return, U+0020 to U+FFFD
        // but lone surrogates.
        if (u >= 0x20 ? (u >= 0xFFFE || QChar::isSurrogate(u)) : (u != 0x09 && u != 0x0A && u != 0x0D)) {
            result[i] = QChar(QChar::ReplacementCharacter);
            changes |= CellTextReplaced;
        }
    }
    if (result.size() > kMaxCellTextLength) {
        // One unit is left for the mark: 32766 are kept, or 32765 when the first unit dropped is
        // the second half of a pair, whose first half would otherwise stay behind alone.
        int keep = kMaxCellTextLength - 1;
        if (result.at(keep).isLowSurrogate())
            --keep;
        result.truncate(keep);
        result += kCellTextCutMark;
        changes |= CellTextCut;
    }
    if (change)
        *change = changes;
    return result;
}

QString csvCellText(const QString &text)
{
    if (text.isEmpty() || !QStringLiteral("=+-@\t\r").contains(text.front()))
        return text;
    // A decimal number as spreadsheet programs read one ("-12.0", "+5", ".5",
    // "1e-3") stays as it is.
    static const QRegularExpression number(
        QStringLiteral("\\A[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?\\z"));
    // The pattern spans the whole text: "-12.0" is returned as it is, while "-1+A1" matches only
    // in part and becomes "'-1+A1".
    return number.match(text).hasMatch() ? text : QLatin1Char('\'') + text;
}

QString csvField(const QString &text)
{
    bool quote = !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
    for (const QChar c : text)
        quote = quote || c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\n')
            || c == QLatin1Char('\r');
    if (!quote)
        return text;
    return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}
