#ifndef K5206_LABELCACHE_H
#define K5206_LABELCACHE_H

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>

class QPainter;

// Axis texts laid out once and drawn from the layout afterwards: a chart
// redraws the same few dozen labels over and over, and laying text out is
// most of what drawing it costs. Keyed by the text; emptied when the font
// changes or when it grows past a few hundred entries.
class LabelCache
{
public:
    struct Entry
    {
        QStaticText text;
        qreal advance = 0;
        int width = 0; // the advance rounded as integer font metrics round it
    };

    const Entry &get(const QFont &font, const QString &text);

    // Draws text centred in the rectangle (x, y, its width, h): the same
    // pixels as drawText with that rectangle and Qt::AlignCenter.
    void drawCentred(QPainter &painter, int x, int y, int h, const QString &text);

private:
    static constexpr int maxEntries = 512;
    bool ready_ = false;
    QFont font_;
    qreal ascent_ = 0;
    qreal descent_ = 0;
    QHash<QString, Entry> entries_;
};

#endif
