#ifndef K5206_TESTREPORT_H
#define K5206_TESTREPORT_H

#include "readingrow.h"
#include "reportdetails.h"

#include <QImage>
#include <QString>
#include <QVector>

#include <functional>

// Everything a report is made of. Plain values: it can be handed to another
// thread and written there.
struct ReportInput
{
    ReportDetails details;
    int readingKind = 0;       // 0 insulation resistance, 1 voltage
    QVector<ReadingRow> rows;  // the table's rows in table order, live and stored
    QString programName;
    QString programVersion;
};

// Writes the test report as an A4 PDF.
class TestReport
{
public:
    // Called now and then with rows laid out so far and in all; returning
    // false cancels (the file is then not left behind).
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    // False with a reason the user can read when the file cannot be written;
    // an earlier file at path is then left as it was.
    static bool write(const ReportInput &input, const QString &path, QString *error,
                      const Progress &progress = {});

    // The first page painted into an image `width` pixels wide.
    static QImage firstPage(const ReportInput &input, int width);
};

#endif
