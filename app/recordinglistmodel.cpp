/*
 * Presents session summaries as a table whose cell texts are built in advance by makeRow(), so
 * data() only looks them up. Rows enter through setSessions() in the order given and are found
 * again by session, not by row number, because answers from the journal may arrive after the list
 * has changed. An edited name takes a round trip: setData() emits the request, and setName()
 * changes the cell once the owner reports success.
 */
#include "recordinglistmodel.h"

#include "datetimetext.h"
#include "readingtext.h"

#include <QCoreApplication>

namespace {

QString count(qint64 n)
{
    return QString::number(n);
}

} // namespace

RecordingListModel::RecordingListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int RecordingListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int RecordingListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RecordingListModel::data(const QModelIndex &index, int role) const
{
    // An index that no longer fits the list yields an empty value instead of reading past the rows
    // or the fixed array of texts.
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= ColumnCount)
        return QVariant();
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.texts[index.column()];
    case Qt::EditRole:
        return index.column() == NameColumn ? row.summary.name : row.texts[index.column()];
    case Qt::TextAlignmentRole:
        // Relies on the order of Column: Duration, the three reading counts and Cleared are
        // neighbours. A column inserted between them becomes right-aligned too.
        if (index.column() >= DurationColumn && index.column() <= ClearedColumn)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    case Qt::ToolTipRole:
        if (index.column() == NameColumn)
            return tr("Double-click to name the recording");
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant RecordingListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and other roles keep the base class's behaviour.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case NameColumn: return tr("Name");
    case StartColumn: return tr("Start");
    case EndColumn: return tr("End");
    case DurationColumn: return tr("Duration");
    case ResistanceColumn: return tr("Resistance");
    case StoredColumn: return tr("Stored");
    case VoltageColumn: return tr("Voltage");
    case ClearedColumn: return tr("Cleared");
    case FirstColumn: return tr("First value");
    case LastColumn: return tr("Last value");
    case EndedColumn: return tr("Closed");
    default: return QVariant();
    }
}

Qt::ItemFlags RecordingListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == NameColumn)
        f |= Qt::ItemIsEditable;
    return f;
}

bool RecordingListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() != NameColumn || index.row() >= m_rows.size())
        return false;
    // Spaces around the name are dropped before the comparison, so "Test " typed over "Test" asks
    // for nothing. An emptied cell does ask for a rename, to no name.
    const QString name = value.toString().trimmed();
    const SessionSummary &summary = m_rows.at(index.row()).summary;
    if (name != summary.name)
        emit renameRequested(summary.session, name);
    // True means the edit was accepted, not that the cell has changed: it keeps the old name until
    // setName() is called, and for good if the rename fails.
    return true;
}

void RecordingListModel::setSessions(const QVector<SessionSummary> &sessions)
{
    // A reset makes views drop their selection; a caller who wants to keep it must note the
    // session first and select it again afterwards.
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(sessions.size());
    for (const SessionSummary &s : sessions)
        m_rows.append(makeRow(s));
    endResetModel();
}

SessionSummary RecordingListModel::summary(int row) const
{
    // Callers can pass on a row without checking it and test the result with isNull().
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).summary : SessionSummary();
}

int RecordingListModel::rowOf(const QString &session) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).summary.session == session)
            return i;
    }
    return -1;
}

void RecordingListModel::setName(const QString &session, const QString &name)
{
    const int row = rowOf(session);
    if (row < 0)
        return;
    // The name is held twice and both copies must change together: the cell shows the text, while
    // the editor, title() and the comparison in setData() use the summary.
    m_rows[row].summary.name = name;
    m_rows[row].texts[NameColumn] = name;
    emit dataChanged(index(row, NameColumn), index(row, NameColumn));
}

void RecordingListModel::removeSession(const QString &session)
{
    const int row = rowOf(session);
    if (row < 0)
        return;
    // The row must be taken out between these two calls, so that views and selections can adjust
    // their indexes.
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.remove(row);
    endRemoveRows();
}

QString RecordingListModel::title(const SessionSummary &summary)
{
    if (!summary.name.isEmpty())
        return QStringLiteral("\"%1\"").arg(summary.name);
    return tr("started %1").arg(DateTimeText::dateTime(summary.start));
}

QString RecordingListModel::duration(const QDateTime &start, const QDateTime &end)
{
    if (!start.isValid() || !end.isValid())
        return QString();
    const qint64 seconds = start.secsTo(end);
    if (seconds < 0)
        return QString();
    // Whole days are split off first and the clock shows the rest: 93784 s is 1 day, then 26 % 24
    // = 2 hours, 3 minutes and 4 seconds, "1 d 2:03:04". Under a day there is no day part, and the
    // hours are not padded.
    const qint64 days = seconds / 86400;
    const qint64 hours = days > 0 ? seconds / 3600 % 24 : seconds / 3600;
    const QString clock = QStringLiteral("%1:%2:%3")
                              .arg(hours)
                              .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                              .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return days > 0 ? tr("%1 d %2").arg(days).arg(clock) : clock;
}

QString RecordingListModel::valueText(const ReadingRow &row)
{
    // The reading serves only to work out the unit; the number is the row's own text, not
    // formatted anew.
    DmmData reading;
    row.applyTo(reading);
    const QString unit = row.readingKind == DmmData::Voltage ? ReadingText::voltageUnit(reading)
                                                             : ReadingText::resistanceUnit(reading);
    return row.valueText + QLatin1Char(' ') + unit;
}

RecordingListModel::Row RecordingListModel::makeRow(const SessionSummary &s)
{
    Row row;
    row.summary = s;
    row.texts[NameColumn] = s.name;
    row.texts[StartColumn] = DateTimeText::dateTime(s.start);
    row.texts[EndColumn] = DateTimeText::dateTime(s.end);
    row.texts[DurationColumn] = duration(s.start, s.end);
    row.texts[ResistanceColumn] = count(s.resistanceRows);
    row.texts[StoredColumn] = count(s.storedRows);
    row.texts[VoltageColumn] = count(s.voltageRows);
    row.texts[ClearedColumn] = count(s.clearedRows);
    // Without readings both cells stay empty, since there is no first or last row to describe.
    if (s.hasReadings) {
        row.texts[FirstColumn] = valueText(s.first);
        row.texts[LastColumn] = valueText(s.last);
    }
    // Tested first, because a recording still being made has no proper end yet and would otherwise
    // be listed as not closed properly.
    if (s.live)
        row.texts[EndedColumn] = tr("Recording now");
    else
        row.texts[EndedColumn] = s.endedInOrder ? tr("Yes") : tr("No (not closed properly)");
    return row;
}
