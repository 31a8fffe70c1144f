#include "celltext.h"

const QChar kCellTextCutMark(0x2026); // …

namespace {

bool isXmlCharacter(ushort u)
{
    return u >= 0x20 ? u < 0xFFFE : (u == 0x09 || u == 0x0A || u == 0x0D);
}

// A decimal number as spreadsheet programs read one: a sign, digits with a
// point, an exponent ("-12.0", "+5", ".5", "1e-3").
bool isNumberText(const QString &text)
{
    const int n = text.size();
    int i = 0;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    int digits = 0;
    while (i < n && text.at(i).unicode() >= '0' && text.at(i).unicode() <= '9') {
        ++i;
        ++digits;
    }
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < n && text.at(i).unicode() >= '0' && text.at(i).unicode() <= '9') {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        ++i;
        if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
            ++i;
        int exponent = 0;
        while (i < n && text.at(i).unicode() >= '0' && text.at(i).unicode() <= '9') {
            ++i;
            ++exponent;
        }
        if (exponent == 0)
            return false;
    }
    return i == n;
}

} // namespace

QString workbookCellText(const QString &text, int *change)
{
    int changes = CellTextUnchanged;
    QString result = text;
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const ushort u = text.at(i).unicode();
        bool valid;
        if (QChar::isHighSurrogate(u)) {
            valid = i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode());
            if (valid) {
                ++i;
                continue;
            }
        } else {
            valid = !QChar::isLowSurrogate(u) && isXmlCharacter(u);
        }
        if (!valid) {
            result[i] = QChar(QChar::ReplacementCharacter);
            changes |= CellTextReplaced;
        }
    }
    if (result.size() > kMaxCellTextLength) {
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
    if (text.isEmpty())
        return text;
    switch (text.front().unicode()) {
    case '=': case '+': case '-': case '@': case '\t': case '\r':
        break;
    default:
        return text;
    }
    if (isNumberText(text))
        return text;
    return QLatin1Char('\'') + text;
}
