/*
 * Supplies fixed tables to the export tests and reads exported files back through a separate
 * Python process. The row lists go through tableModel() to become a model that can be exported.
 * readBack() then runs the reader script on the written file and turns its JSON output into an
 * object. The interpreter is searched for once per process and kept.
 */
#include "exportfixtures.h"

#include <QJsonDocument>
#include <QProcess>
#include <QStandardItemModel>
#include <QStandardPaths>

std::unique_ptr<QStandardItemModel> tableModel(const QList<QVariantList> &rows, int columns)
{
    auto model = std::make_unique<QStandardItemModel>(rows.size(), columns);
    for (int r = 0; r < rows.size(); ++r) {
        // A row shorter than the table leaves its remaining cells unset, and values beyond the
        // last column are ignored.
        for (int c = 0; c < columns && c < rows.at(r).size(); ++c) {
            // A skipped cell gets no item at all, so the model answers an invalid value for it.
            if (rows.at(r).at(c).isValid())
                model->setData(model->index(r, c), rows.at(r).at(c), Qt::DisplayRole);
        }
    }
    return model;
}

QList<QVariantList> resistanceRows()
{
    // The third row's "007" loses its zeros if an export turns texts into numbers.
    return {
        { 1, QStringLiteral("2024-03-05 14:07:09"), QStringLiteral("12.5"), QStringLiteral("GΩ"),
          QStringLiteral("500V"), QStringLiteral("Live") },
        { 2, QStringLiteral("2023-12-31 23:59:59"), QStringLiteral("0.98"), QStringLiteral("MΩ"),
          QStringLiteral("1000V"), QStringLiteral("Store") },
        { 3, QVariant(), QStringLiteral("007"), QStringLiteral("Ω"), QStringLiteral("2,5\"V"), QVariant() },
    };
}

QList<QVariantList> voltageRows()
{
    return {
        { 1, QStringLiteral("2024-01-02 03:04:05"), QStringLiteral("230.4"), QStringLiteral("VAC") },
        { 2, QStringLiteral("2024-01-02 03:04:06"), QStringLiteral("-12.0"), QStringLiteral("VDC") },
    };
}

namespace {

// Debian's python3-openpyxl belongs to the system's interpreter, which may not
// be the first python3 on the PATH.
QString readerInterpreter()
{
    // The initializer runs once, since each probe starts a process and may wait up to 60 s. The
    // first candidate that can import openpyxl wins.
    static const QString found = [] {
        QStringList candidates { QStringLiteral("/usr/bin/python3") };
        const QString onPath = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (!onPath.isEmpty())
            candidates << onPath;
        for (const QString &python : candidates) {
            QProcess probe;
            probe.start(python, { QStringLiteral("-c"), QStringLiteral("import openpyxl") });
            if (probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
                return python;
        }
        // With no suitable interpreter the plain name is returned, so the failure shows up in
        // readBack() with an error text.
        return QStringLiteral("python3");
    }();
    return found;
}

} // namespace

QJsonObject readBack(const QString &kind, const QString &path, QString *error)
{
    QProcess reader;
    reader.start(readerInterpreter(), { QStringLiteral(K5206_EXPORT_READER), kind, path });
    // The exit status and code mean something only once the process has finished, so the wait
    // comes first.
    if (!reader.waitForFinished(120000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        *error = QString::fromUtf8(reader.readAllStandardError()) + reader.errorString();
        return QJsonObject();
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(reader.readAllStandardOutput(), &parseError);
    // Output that does not parse gives a null document, which is not an object either, so one
    // check covers both cases.
    if (!doc.isObject()) {
        *error = parseError.errorString();
        return QJsonObject();
    }
    return doc.object();
}
