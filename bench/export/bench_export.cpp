// Exports a 100,000-row resistance table through the export procedure with
// the .xlsx writer (everything but the dialogs), then writes the same
// cells with bare libxlsxwriter, and prints both times and their ratio last.
//
// bench_export [rows] [runs]
//
// bench_export sheets [extra]: exports a table `extra` rows (10,000 unless
// given) longer than a worksheet holds, with the real rows per sheet, and
// reads the workbook back with openpyxl: every row must be there, the rest
// on a second worksheet after its own header row.

#include "datamodel.h"
#include "dmmdata.h"
#include "tableexport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// In step with the unit exponent in reading(): index 0 to 3 goes with exponent 1 to 4, so both
// must be changed together.
const char *const kPrefixes[] = { "k", "M", "G", "T" };

// Makes a record from its index alone, so that two runs with the same row count export the same
// table. The object comes from new and is handed straight to the model by the callers.
DmmData *reading(int i, const QDateTime &start)
{
    auto *d = new DmmData;
    d->setReadingKind(DmmData::Resistance);
    d->setOrigin(i % 50 == 0 ? DmmData::Stored : DmmData::Live);
    // Values go from 1.00 to 100.72 in steps of 0.01 and then repeat, always with two decimals.
    d->setValueText(QString::number(1.0 + (i % 9973) / 100.0, 'f', 2));
    // The unit changes every seven rows: row 15 gives 15 / 7 = 2, so "G" here and exponent 3
    // below.
    d->setUnitPrefix(QLatin1String(kPrefixes[(i / 7) % 4]));
    d->setUnitExponent(1 + (i / 7) % 4);
    d->setOutputVoltage(i % 3 == 0 ? 1000 : 500);
    d->setTimeStamp(start.addSecs(i));
    // The meter's clock is set 30 seconds behind the time stamp, so the two times of a record
    // differ.
    d->setMeterTime(start.addSecs(i - 30));
    return d;
}

// The cells as bare libxlsxwriter gets them: already in its own types.
struct BareRow
{
    double number;
    // False when the time text did not parse; time must not be written then.
    bool hasTime;
    lxw_datetime time;
    std::string value, unit, voltage, type;
};

// Takes the cells from the model as the text it displays and converts them ahead of the timed
// runs, so that the bare writer's time holds neither model access nor conversion.
std::vector<BareRow> bareRows(const QAbstractItemModel &model)
{
    std::vector<BareRow> rows;
    rows.reserve(size_t(model.rowCount()));
    for (int r = 0; r < model.rowCount(); ++r) {
        BareRow row {};
        row.number = model.index(r, 0).data().toDouble();
        // The pattern must match the text the model shows in column 1. A mismatch raises no error;
        // it gives an invalid time, and the cell is left out.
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

// Writes the header to row 0 and the data from row 1 on, all on one worksheet, so the rows and the
// header together must fit in the 1,048,576 rows of an .xlsx sheet. Returns whether the file was
// saved.
bool writeBare(std::vector<BareRow> &rows, const QStringList &headers, const QString &file)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(file).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Sheet1");
    lxw_format *timeFormat = workbook_add_format(book);
    // A worksheet stores a date as a plain number; without this format the cell would show that
    // number.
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
        // Given a format, libxlsxwriter turns an empty string into a blank formatted cell;
        // skipping it leaves no cell at all.
        if (!row.type.empty())
            worksheet_write_string(sheet, r, 5, row.type.c_str(), textFormat);
        ++r;
    }
    // Closing assembles and writes the file, so much of the work falls here, and it frees the
    // workbook with its sheet and formats. None of them may be used afterwards.
    return workbook_close(book) == LXW_NO_ERROR;
}

// The sheets of `file` as the independent reader sees them; empty when it
// could not read them.
QJsonArray readSheets(const QString &file)
{
    // Tries the system's Python first and then the one on the search path, as openpyxl may be
    // installed for just one of them.
    for (const QString &python : { QStringLiteral("/usr/bin/python3"), QStringLiteral("python3") }) {
        QProcess reader;
        reader.start(python, { QStringLiteral(K5206_EXPORT_READER), QStringLiteral("xlsx-summary"), file });
        // Waits without a time limit, since reading a full worksheet is slow. An interpreter that
        // cannot be started also ends up here, as the wait then returns false.
        if (!reader.waitForFinished(-1) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(python), reader.readAllStandardError().constData());
            continue;
        }
        // Output that is not the expected JSON gives an empty array and does not lead to a try
        // with the next interpreter.
        return QJsonDocument::fromJson(reader.readAllStandardOutput()).object().value(QLatin1String("sheets")).toArray();
    }
    return QJsonArray();
}

// Returns the exit code of the program: 0 when the workbook read back is complete and in order.
// The check expects exactly two sheets, so extra must lie between 1 and the rows of one sheet.
int sheetsRun(int extra)
{
    const int perSheet = makeXlsxWriter()->sheetRows();
    const int rows = perSheet + extra;
    DataModel model;
    const QDateTime start(QDate(2024, 3, 1), QTime(8, 0, 0));
    for (int i = 0; i < rows; ++i)
        model.appendRecord(reading(i, start));

    // The folder is deleted with this object, so the file has to be read back before the function
    // returns.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const QString file = dir.filePath(QStringLiteral("sheets.xlsx"));
    QElapsedTimer clock;
    clock.start();
    ExportSummary summary;
    // The temporary that owns the writer lives until the end of this statement, which keeps the
    // raw pointer valid for the whole call.
    const ExportResult result = exportTable(makeXlsxWriter().get(), model, resistanceExportHeaders(), file,
                                            ExportProgress(), &summary);
    const qint64 exportNs = clock.nsecsElapsed();
    if (result != ExportResult::Saved) {
        std::fprintf(stderr, "the export failed\n");
        return 1;
    }
    std::printf("rows: %d, rows per sheet: %d, sheets: %d\n", rows, perSheet, summary.sheets);
    std::printf("export: %.1f ms (%.2f us per row), file size %lld bytes\n", exportNs / 1e6, exportNs / 1e3 / rows,
                QFileInfo(file).size());

    clock.restart();
    const QJsonArray sheets = readSheets(file);
    std::printf("read back with openpyxl in %.1f s\n", clock.nsecsElapsed() / 1e9);
    int dataRows = 0;
    // An empty result from readSheets() fails here already, so a reader that did not run cannot
    // pass as success.
    bool sound = sheets.size() == 2;
    for (const QJsonValue &v : sheets) {
        const QJsonObject sheet = v.toObject();
        const QJsonArray head = sheet.value(QLatin1String("head")).toArray();
        const QString header = QString::fromUtf8(QJsonDocument(head.at(0).toArray()).toJson(QJsonDocument::Compact));
        const int sheetRows = sheet.value(QLatin1String("rows")).toInt();
        // The reader's count includes the header row, which is no data.
        dataRows += sheetRows - 1;
        // The header must be repeated on each sheet, and the reader must have found no row out of
        // order.
        sound = sound && head.at(0).toArray().at(0).toString() == QLatin1String("No.")
            && sheet.value(QLatin1String("out_of_order")).toInt() == 0;
        std::printf("%s: %d rows, header %s, last No. %.0f\n", qPrintable(sheet.value(QLatin1String("name")).toString()),
                    sheetRows, qPrintable(header),
                    sheet.value(QLatin1String("last")).toArray().at(0).toDouble());
    }
    // The total catches lost rows that the order check might not show: with 10,000 extra rows it
    // must be perSheet + 10,000.
    sound = sound && dataRows == rows;
    std::printf("rows read back: %d of %d: %s\n", dataRows, rows, sound ? "every row, in order" : "MISSING ROWS");
    return sound ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // atoi() gives 0 for text that is no number, and max() lifts that to 1, so the divisions by
    // the row count stay valid.
    if (argc > 1 && qstrcmp(argv[1], "sheets") == 0)
        return sheetsRun(argc > 2 ? std::max(1, atoi(argv[2])) : 10000);
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;

    DataModel model;
    const QDateTime start(QDate(2024, 3, 1), QTime(8, 0, 0));
    for (int i = 0; i < rows; ++i)
        model.appendRecord(reading(i, start));
    // Done once, before any clock starts; all runs write these same rows.
    std::vector<BareRow> bare = bareRows(model);

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const QString exported = dir.filePath(QStringLiteral("export.xlsx"));
    const QString plain = dir.filePath(QStringLiteral("bare.xlsx"));

    // -1 stands for no run yet; the first run replaces it.
    qint64 bestExport = -1, bestBare = -1;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        qint64 collectedNs = 0;
        // Splits the export time at the moment saving is reported: of 300 ms with the report at
        // 200 ms, 200 go to writing rows and 100 to saving. Without a report collectedNs stays 0
        // and all the time counts as saving.
        const ExportProgress progress = [&](ExportStage stage, int, int) {
            if (stage == ExportStage::Saving)
                collectedNs = clock.nsecsElapsed();
        };
        // Must come before the export, as the progress callback reads this clock while the export
        // runs.
        clock.start();
        const ExportResult result = exportTable(makeXlsxWriter().get(), model, resistanceExportHeaders(), exported,
                                                progress);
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
        std::printf("run %d: export %.1f ms (rows written in %.1f ms, saved in %.1f ms), bare libxlsxwriter %.1f ms\n",
                    run + 1, exportNs / 1e6, collectedNs / 1e6, (exportNs - collectedNs) / 1e6, bareNs / 1e6);
        // Keeps the fastest run, since other work on the machine can only add time.
        bestExport = bestExport < 0 ? exportNs : std::min(bestExport, exportNs);
        bestBare = bestBare < 0 ? bareNs : std::min(bestBare, bareNs);
    }

    std::printf("rows: %d, columns: %d\n", rows, model.columnCount());
    std::printf("file sizes: export %lld bytes, bare %lld bytes\n", QFileInfo(exported).size(), QFileInfo(plain).size());
    // Nanoseconds become milliseconds and microseconds per row: 250 ms for 100,000 rows is 2.50 us
    // per row.
    std::printf("best export: %.1f ms (%.2f us per row)\n", bestExport / 1e6, bestExport / 1e3 / rows);
    std::printf("best bare libxlsxwriter: %.1f ms (%.2f us per row)\n", bestBare / 1e6, bestBare / 1e3 / rows);
    // Above 1 the export procedure is slower than the bare library: 300 ms against 200 ms gives
    // 1.50. At least one run has been made by now, so both times are set.
    std::printf("ratio export / bare: %.2f\n", double(bestExport) / double(bestBare));
    return 0;
}
