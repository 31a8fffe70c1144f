/*
 * Completes the name typed in the save dialog and derives the file kind from it. The table of
 * formats feeds the filters, the suffixes and the kinds alike, so they cannot disagree. The disk
 * is only asked whether a completed name is taken.
 */
#include "exportfilename.h"

#include <QFileInfo>
#include <QtGlobal>

namespace {

struct FileFormat
{
    const char *filter;
    const char *suffix;
    ExportFileKind kind;
};

#ifdef Q_OS_WIN
const FileFormat kFormats[] = {
    { "Excel File(*.xls)", "xls", ExportFileKind::Workbook },
};
#else
// The first row is the default that formatOfFilter() falls back to, so the order matters.
const FileFormat kFormats[] = {
    { "Excel File(*.xlsx)", "xlsx", ExportFileKind::Workbook },
    { "CSV File(*.csv)", "csv", ExportFileKind::Csv },
};
#endif

const FileFormat *formatOfSuffix(const QString &fileName)
{
    // Only the part after the last dot counts, in either case: "a.csv.XLSX" is a workbook.
    const QString suffix = QFileInfo(fileName).suffix();
    for (const FileFormat &f : kFormats) {
        if (suffix.compare(QLatin1String(f.suffix), Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

const FileFormat &formatOfFilter(const QString &filter)
{
    for (const FileFormat &f : kFormats) {
        if (filter == QLatin1String(f.filter))
            return f;
    }
    return kFormats[0];
}

} // namespace

QStringList exportNameFilters()
{
    QStringList filters;
    for (const FileFormat &f : kFormats)
        filters << QLatin1String(f.filter);
    return filters;
}

QString withExportSuffix(const QString &fileName, const QString &filter)
{
    if (formatOfSuffix(fileName))
        return fileName;
    // With the CSV filter "data.." becomes "data.csv", and "data.txt" becomes "data.txt.csv".
    QString name = fileName;
    while (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return name + QLatin1Char('.') + QLatin1String(formatOfFilter(filter).suffix);
}

ExportFileChoice exportFileChoice(const QString &chosen, const QString &filter)
{
    ExportFileChoice choice;
    const QFileInfo typed(chosen);
    // A path that ends in a slash names no file and counts as no choice.
    if (chosen.isEmpty() || typed.fileName().isEmpty())
        return choice;
    choice.fileName = withExportSuffix(chosen, filter);
    const FileFormat *format = formatOfSuffix(choice.fileName);
    // The suffix goes before the filter: "a.csv" stays CSV under the workbook filter.
    choice.kind = format ? format->kind : formatOfFilter(filter).kind;
    if (choice.fileName != chosen) {
        const QFileInfo completed(choice.fileName);
        // exists() follows links and is false for a broken one, so links are tested separately.
        choice.askBeforeReplacing = completed.exists() || completed.isSymLink();
    }
    return choice;
}
