/*
 * Keeps one prepared layout per text for a single font at a time; drawing goes through get(),
 * which also refreshes the font's ascent and descent.
 */
#include "labelcache.h"

#include <QFontMetricsF>
#include <QPainter>

const LabelCache::Entry &LabelCache::get(const QFont &font, const QString &text)
{
    // A full cache is emptied as a whole, even when the text asked for is in it.
    if (!ready_ || !(font == font_) || entries_.size() >= maxEntries) {
        entries_.clear();
        ready_ = true;
        font_ = font;
        const QFontMetricsF fm(font);
        ascent_ = fm.ascent();
        descent_ = fm.descent();
    }
    auto it = entries_.find(text);
    if (it == entries_.end()) {
        Entry entry;
        entry.text = QStaticText(text);
        entry.text.setTextFormat(Qt::PlainText);
        entry.text.setPerformanceHint(QStaticText::AggressiveCaching);
        entry.text.prepare(QTransform(), font);
        entry.advance = QFontMetricsF(font).horizontalAdvance(text);
        entry.width = qRound(entry.advance);
        it = entries_.insert(text, entry);
    }
    // The reference points into the hash, so use it before the next get(), which may insert or
    // clear.
    return it.value();
}

void LabelCache::drawCentred(QPainter &painter, int x, int y, int h, const QString &text)
{
    const Entry &entry = get(painter.font(), text);
    // Where a centred single line puts its top: half the spare height down.
    const qreal top = y + (h - (ascent_ + descent_)) / 2;
    // An advance of 20.4 has width 20, so the text starts 0.2 pixels left of x.
    painter.drawStaticText(QPointF(x + (entry.width - entry.advance) / 2, top), entry.text);
}
