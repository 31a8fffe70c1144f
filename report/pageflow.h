#ifndef K5206_PAGEFLOW_H
#define K5206_PAGEFLOW_H

#include <QRectF>
#include <QVector>

#include <functional>
#include <memory>

class QPainter;

// A piece of the report that is never split across pages: a line of text, a
// table row, the chart. It paints itself into a rectangle of the content's
// width and its own height.
struct Slice
{
    using Paint = std::function<void(QPainter &painter, const QRectF &rect)>;

    double height = 0.0;
    Paint paint;              // none for a gap
    bool keepWithNext = false; // a heading: not the last thing on a page
    bool pageBreakBefore = false;
    // A table's column heads, shared by its rows: painted again above a row
    // that opens a page when the row before it is of the same table.
    std::shared_ptr<const Slice> repeatedHead;
    int rows = 0;             // table rows it lays out, for progress

    static Slice gap(double height);
};

// Slices placed on pages of one height, top to bottom. A gap at the top of a
// page is dropped; a heading moves to the next page when what it heads does
// not fit after it; a slice taller than a page gets a page of its own and is
// cut at its bottom.
class PageFlow
{
public:
    struct Placed
    {
        const Slice *slice;
        double y; // from the top of the content area
    };

    explicit PageFlow(double pageHeight) : pageHeight_(pageHeight) {}

    void add(Slice slice);

    // Lays the slices out; call after the last add().
    QVector<QVector<Placed>> pages() const;

    int rows() const { return rows_; }

private:
    double pageHeight_;
    // Slices keep their addresses: pages point at them.
    std::vector<std::unique_ptr<Slice>> slices_;
    int rows_ = 0;
};

#endif
