/*
 * Formats the four integer types through the C locale, signed and unsigned apart, so that a large
 * unsigned value does not turn negative.
 */
#include "plaindigitsdelegate.h"

#include <QLocale>

QString PlainDigitsDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QLocale::c().toString(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QLocale::c().toString(value.toULongLong());
    default:
        return QStyledItemDelegate::displayText(value, locale);
    }
}
