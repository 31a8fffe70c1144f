#ifndef K5206_REPORTDOCUMENT_H
#define K5206_REPORTDOCUMENT_H

#include "pageflow.h"
#include "reportstyle.h"
#include "testfigures.h"
#include "testselection.h"

#include <QString>
#include <QVector>

class QPaintDevice;
class QPainter;
struct ReportInput;

// A report laid out for one paint device: the test's rows and figures, its
// content in slices and the slices on pages. Painting a page draws its
// slices and the footer with "page X of Y".
class ReportDocument
{
public:
    ReportDocument(const ReportInput &input, QPaintDevice *device);
    // The slices refer to the style and figures held here.
    ReportDocument(const ReportDocument &) = delete;
    ReportDocument &operator=(const ReportDocument &) = delete;

    int pageCount() const { return pages_.size(); }
    void paintPage(QPainter &painter, int index) const;
    // Table rows laid out on pages 0 .. index.
    int rowsThrough(int index) const;

    const TestSelection &selection() const { return selection_; }
    const TestFigures &figures() const { return figures_; }
    // "Insulation resistance test report" or "Voltage test report".
    QString title() const { return title_; }

private:
    ReportStyle style_;
    TestSelection selection_;
    TestFigures figures_;
    QString title_;
    QString footer_;
    PageFlow flow_;
    QVector<QVector<PageFlow::Placed>> pages_;
};

#endif
