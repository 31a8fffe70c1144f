// Exports a 100,000-row resistance table through the export procedure with
// the in-process workbook (everything but the dialogs), then writes the same
// cells with bare libxlsxwriter, and prints both times and their ratio last.
//
// bench_export [rows] [runs]

#include "datamodel.h"
#include "dmmdata.h"
#include "tableexport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const char *const kPrefixes[] = { "k", "M", "G", "T" };

DmmData *reading(int i, const QDateTime &start)
{
    auto *d = new DmmData;
    d->setReadingKind(0);
    d->setOrigin(i % 50 == 0 ? 0 : 1);
    d->setValueText(QString::number(1.0 + (i % 9973) / 100.0, 'f', 2));
    d->setUnitPrefix(QLatin1String(kPrefixes[(i / 7) % 4]));
    d->setUnitExponent(1 + (i / 7) % 4);
    d->setOutputVoltage(i % 3 == 0 ? 1000 : 500);
    d->setTimeStamp(start.addSecs(i));
    d->setMeterTime(start.addSecs(i - 30));
    return d;
}

// The cells as bare libxlsxwriter gets them: already in its own types.
struct BareRow
{
    double number;
    bool hasTime;
    lxw_datetime time;
    std::string value, unit, voltage, type;
};

std::vector<BareRow> bareRows(const QAbstractItemModel &model)
{
    std::vector<BareRow> rows;
    rows.reserve(size_t(model.rowCount()));
    for (int r = 0; r < model.rowCount(); ++r) {
        BareRow row {};
        row.number = model.index(r, 0).data().toDouble();
        const QDateTime t = QDateTime::fromString(model.index(r, 1).data().toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        row.hasTime = t.isValid();
        row.time = lxw_datetime { t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute(),
                                  double(t.time().second()) };
        row.value = model.index(r, 2).data().toString().toStdString();
        row.unit = model.index(r, 3).data().toString().toStdString();
        row.voltage = model.index(r, 4).data().toString().toStdString();
        row.type = model.index(r, 5).data().toString().toStdString();
        rows.push_back(std::move(row));
    }
    return rows;
}

bool writeBare(std::vector<BareRow> &rows, const QStringList &headers, const QString &file)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(file).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Sheet1");
    lxw_format *timeFormat = workbook_add_format(book);
    format_set_num_format(timeFormat, "yyyy-MM-dd hh:mm:ss");
    lxw_format *textFormat = workbook_add_format(book);
    format_set_num_format(textFormat, "@");
    for (int c = 0; c < headers.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), headers.at(c).toUtf8().constData(), nullptr);
    lxw_row_t r = 1;
    for (BareRow &row : rows) {
        worksheet_write_number(sheet, r, 0, row.number, nullptr);
        if (row.hasTime)
            worksheet_write_datetime(sheet, r, 1, &row.time, timeFormat);
        worksheet_write_string(sheet, r, 2, row.value.c_str(), textFormat);
        worksheet_write_string(sheet, r, 3, row.unit.c_str(), textFormat);
        worksheet_write_string(sheet, r, 4, row.voltage.c_str(), textFormat);
        if (!row.type.empty())
            worksheet_write_string(sheet, r, 5, row.type.c_str(), textFormat);
        ++r;
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;

    DataModel model;
    const QDateTime start(QDate(2024, 3, 1), QTime(8, 0, 0));
    for (int i = 0; i < rows; ++i)
        model.appendRecord(reading(i, start));
    std::vector<BareRow> bare = bareRows(model);

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const QString exported = dir.filePath(QStringLiteral("export.xlsx"));
    const QString plain = dir.filePath(QStringLiteral("bare.xlsx"));

    qint64 bestExport = -1, bestBare = -1;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        qint64 collectedNs = 0;
        const ExportProgress progress = [&](ExportStage stage, int, int) {
            if (stage == ExportStage::Saving)
                collectedNs = clock.nsecsElapsed();
        };
        clock.start();
        const ExportResult result = exportTableToWorkbook(model, resistanceExportHeaders(), exported,
                                                          platformAutomationFactory(), progress);
        const qint64 exportNs = clock.nsecsElapsed();
        if (result != ExportResult::Saved) {
            std::fprintf(stderr, "the export failed\n");
            return 1;
        }
        clock.restart();
        if (!writeBare(bare, resistanceExportHeaders(), plain)) {
            std::fprintf(stderr, "the bare write failed\n");
            return 1;
        }
        const qint64 bareNs = clock.nsecsElapsed();
        std::printf("run %d: export %.1f ms (rows collected in %.1f ms, saved in %.1f ms), bare libxlsxwriter %.1f ms\n",
                    run + 1, exportNs / 1e6, collectedNs / 1e6, (exportNs - collectedNs) / 1e6, bareNs / 1e6);
        bestExport = bestExport < 0 ? exportNs : std::min(bestExport, exportNs);
        bestBare = bestBare < 0 ? bareNs : std::min(bestBare, bareNs);
    }

    std::printf("rows: %d, columns: %d\n", rows, model.columnCount());
    std::printf("file sizes: export %lld bytes, bare %lld bytes\n", QFileInfo(exported).size(), QFileInfo(plain).size());
    std::printf("best export: %.1f ms (%.2f us per row)\n", bestExport / 1e6, bestExport / 1e3 / rows);
    std::printf("best bare libxlsxwriter: %.1f ms (%.2f us per row)\n", bestBare / 1e6, bestBare / 1e3 / rows);
    std::printf("ratio export / bare: %.2f\n", double(bestExport) / double(bestBare));
    return 0;
}
