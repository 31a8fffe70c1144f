#include "pageflow.h"

Slice Slice::gap(double height)
{
    Slice s;
    s.height = height;
    return s;
}

void PageFlow::add(Slice slice)
{
    rows_ += slice.rows;
    slices_.push_back(std::make_unique<Slice>(std::move(slice)));
}

QVector<QVector<PageFlow::Placed>> PageFlow::pages() const
{
    QVector<QVector<Placed>> pages(1);
    double y = 0.0;
    const auto newPage = [&] {
        pages.append(QVector<Placed>());
        y = 0.0;
    };
    for (std::size_t i = 0; i < slices_.size(); ++i) {
        const Slice *s = slices_[i].get();
        if (s->pageBreakBefore && y > 0.0)
            newPage();
        if (!s->paint) {
            if (y > 0.0)
                y += s->height;
            continue;
        }
        // A heading takes along what it heads: the slices after it up to
        // the first that is neither a heading nor a gap.
        double needed = s->height;
        if (s->keepWithNext) {
            for (std::size_t j = i + 1; j < slices_.size(); ++j) {
                const Slice &next = *slices_[j];
                needed += next.height;
                if (next.paint && !next.keepWithNext)
                    break;
            }
        }
        if (y > 0.0 && y + needed > pageHeight_)
            newPage();
        // A table that goes on from the page before gets its heads again.
        if (y == 0.0 && s->repeatedHead && i > 0 && slices_[i - 1]->repeatedHead == s->repeatedHead) {
            pages.last().append({ s->repeatedHead.get(), y });
            y += s->repeatedHead->height;
        }
        pages.last().append({ s, y });
        y += s->height;
    }
    if (pages.size() > 1 && pages.last().isEmpty())
        pages.removeLast();
    return pages;
}
