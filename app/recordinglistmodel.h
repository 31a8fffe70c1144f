#ifndef K5206_RECORDINGLISTMODEL_H
#define K5206_RECORDINGLISTMODEL_H

#include "sessionsummary.h"

#include <QAbstractTableModel>
#include <QString>
#include <QVector>

// The recordings of the journal as the Recordings dialog lists them, one
// row per session summary (never its readings), the newest first. Its texts
// are made once when the list is set, so that a list of thousands scrolls
// without work. The name is the one editable cell: editing it asks for the
// rename (renameRequested()) and shows the new name once setName() confirms.
class RecordingListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        NameColumn,
        StartColumn,
        EndColumn,
        DurationColumn,
        ResistanceColumn,
        StoredColumn,
        VoltageColumn,
        ClearedColumn,
        FirstColumn,
        LastColumn,
        EndedColumn,
        ColumnCount
    };

    explicit RecordingListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    void setSessions(const QVector<SessionSummary> &sessions);
    // The summary of `row`; a null one outside the list.
    SessionSummary summary(int row) const;
    // The row of `session`; -1 when it is not listed.
    int rowOf(const QString &session) const;
    void setName(const QString &session, const QString &name);
    void removeSession(const QString &session);

    // How a session is called in questions and messages: its name in
    // quotes, or its start when it has none.
    static QString title(const SessionSummary &summary);
    // "0:00:05", "1:02:03", "3 d 4:05:06"; empty for a negative or unknown
    // length.
    static QString duration(const QDateTime &start, const QDateTime &end);
    // A reading's value with its unit, "12.5 MΩ" or "230.1 VAC".
    static QString valueText(const ReadingRow &row);

signals:
    // The user gave `session` the name `name` in the list.
    void renameRequested(const QString &session, const QString &name);

private:
    struct Row
    {
        SessionSummary summary;
        QString texts[ColumnCount];
    };
    static Row makeRow(const SessionSummary &summary);

    QVector<Row> m_rows;
};

#endif
