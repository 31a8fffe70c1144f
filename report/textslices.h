#ifndef K5206_TEXTSLICES_H
#define K5206_TEXTSLICES_H

#include "pageflow.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QVector>

class QPaintDevice;

// Text laid out into slices for the page flow. Paragraphs wrap at word
// boundaries, or anywhere in a word longer than the line; each paragraph
// runs in the direction of its first strong character, so Hebrew and Arabic
// are set from the right. Table cells are cut short with an ellipsis.
namespace TextSlices {

// `text` with line breaks, tabs and other control characters as blanks,
// cut to `maxLength` characters (an ellipsis marks the cut).
QString singleLine(const QString &text, int maxLength);
// `text` cut to `maxLength` characters, its line breaks kept.
QString capped(const QString &text, int maxLength);

// One slice per line of every paragraph of `text` (paragraphs split at line
// breaks), `indent` from the left in a column `width` wide.
QVector<Slice> paragraph(const QString &text, const QFont &font, QPaintDevice *device, double indent, double width,
                         const QColor &color = Qt::black);

// A label in a column `labelWidth` wide and the value's lines beside it.
QVector<Slice> labelled(const QString &label, const QString &value, const QFont &labelFont, const QFont &valueFont,
                        QPaintDevice *device, double labelWidth, double width);

// Column layout of a table of single-line cells.
struct Table
{
    QVector<double> widths;          // device units, summing to the width
    QVector<Qt::Alignment> alignments;
    QFont font;
    QFont headFont;
    QPaintDevice *device = nullptr;

    // The column heads with a rule below; shared by the rows' slices.
    std::shared_ptr<const Slice> head(const QStringList &titles) const;
    // One row; a cell too wide for its column is cut with an ellipsis.
    Slice row(const QStringList &cells, const std::shared_ptr<const Slice> &head, const QColor &color = Qt::black) const;
};

void add(PageFlow &flow, const QVector<Slice> &slices);

} // namespace TextSlices

#endif
