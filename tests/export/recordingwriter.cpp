/*
 * Records what an export asks of a table writer, one line per call, and can make a chosen call
 * fail. The overridden writing methods turn their arguments into text and pass through record(),
 * which gives the answer. The data rows are also kept as values.
 */
#include "recordingwriter.h"

#include "celltext.h"

QString describeArgument(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::UnknownType:
        return QStringLiteral("<invalid>");
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
        return QString::number(value.toInt());
    case QMetaType::QString:
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    case QMetaType::QVariantList:
    // A string list is converted to a list of variants, so it is written just like a QVariantList.
    case QMetaType::QStringList: {
        QStringList parts;
        for (const QVariant &v : value.toList())
            parts << describeArgument(v);
        return QLatin1Char('[') + parts.join(QLatin1String(", ")) + QLatin1Char(']');
    }
    default:
        return QStringLiteral("%1:%2").arg(QLatin1String(value.typeName()), value.toString());
    }
}

// The call is logged before the answer is decided, so a failing call still appears. The name
// compared is the one in the log: "header", not "writeHeader".
bool RecordingWriter::record(const QString &call, const QString &arguments)
{
    calls << QStringLiteral("%1(%2)").arg(call, arguments);
    return call != failing;
}

bool RecordingWriter::startFile(int sheets)
{
    return record(QStringLiteral("startFile"), QString::number(sheets));
}

bool RecordingWriter::addSheet(int rows)
{
    return record(QStringLiteral("addSheet"), QString::number(rows));
}

bool RecordingWriter::writeHeader(const QStringList &texts)
{
    const QString list = describeArgument(texts);
    // Takes off the outer brackets, so ["No.", "Time"] becomes "No.", "Time"; an empty list, "[]",
    // becomes empty text.
    return record(QStringLiteral("header"), list.mid(1, list.size() - 2));
}

bool RecordingWriter::setColumnFormat(int column, ColumnFormat format)
{
    return record(QStringLiteral("format"), QStringLiteral("%1, %2").arg(column).arg(
                                                format == ColumnFormat::DateTime ? "date-time" : "text"));
}

bool RecordingWriter::writeRows(const QVector<QVariantList> &block)
{
    QStringList parts;
    for (const QVariantList &cells : block)
        parts << describeArgument(cells);
    // Kept even when this call is set to fail, so rows holds everything that was handed over.
    rows += block;
    return record(QStringLiteral("rows"), parts.join(QLatin1String(", ")));
}

bool RecordingWriter::save(const QString &fileName)
{
    return record(QStringLiteral("save"), describeArgument(fileName));
}

QString RecordingWriter::cellText(const QString &text, int *change) const
{
    // Switches between the workbook's fitting rules and the base class's own.
    return workbookTexts ? workbookCellText(text, change) : TableWriter::cellText(text, change);
}
