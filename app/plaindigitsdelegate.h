#ifndef K5206_PLAINDIGITSDELEGATE_H
#define K5206_PLAINDIGITSDELEGATE_H

#include <QStyledItemDelegate>

// Shows whole numbers in plain digits, 0-9 without group separators, in
// every locale, as the tables' times and values are written: the row
// number 1234 stays "1234" where the locale would write "١٬٢٣٤" or "1.234".
// Other values are shown as the toolkit shows them.
class PlainDigitsDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant &value, const QLocale &locale) const override;
};

#endif
