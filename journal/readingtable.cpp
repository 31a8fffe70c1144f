/*
 * Builds the SQL for the readings table and moves a ReadingRow into and out of its columns by
 * position. kColumns drives the CREATE, INSERT and SELECT texts, while bindInsert() and
 * RowReader::read() walk the same order by hand with a running index. A column added, dropped or
 * moved in one of these must change in the others too, or values land in the wrong columns without
 * an error.
 */
#include "readingtable.h"

#include "journalcodec.h"
#include "qtcompat.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace ReadingTable {

namespace {

// Name and declared type of every column after the key, in the order of
// insertStatement(), selectColumns() and read().
struct Column
{
    const char *name;
    const char *type;
};

// NOT NULL stands where a value is bound in every case; the parts of times and numbers that may be
// missing are declared without it.
const Column kColumns[] = {
    { "cleared", "INTEGER NOT NULL DEFAULT 0" },
    { "kind", "INTEGER NOT NULL" },
    { "origin", "INTEGER NOT NULL" },
    { "dc", "INTEGER NOT NULL" },
    { "time_utc_ms", "INTEGER" },
    { "time_offset_s", "INTEGER" },
    { "time_spec", "INTEGER" },
    { "time_zone", "TEXT" },
    { "meter_utc_ms", "INTEGER" },
    { "meter_offset_s", "INTEGER" },
    { "meter_spec", "INTEGER" },
    { "meter_zone", "TEXT" },
    { "value_text", "TEXT" },
    { "value", "REAL" },
    { "value_bits", "INTEGER" },
    { "unit_exponent", "INTEGER NOT NULL" },
    { "unit_prefix", "TEXT" },
    { "nominal_voltage", "INTEGER NOT NULL" },
    { "output_voltage", "INTEGER NOT NULL" },
    { "current", "REAL" },
    { "current_bits", "INTEGER" },
    { "current_prefix", "TEXT" },
    { "absorption_ratio", "INTEGER NOT NULL" },
    { "polarization_index", "INTEGER NOT NULL" },
    { "store_flag", "INTEGER NOT NULL" },
    { "store_values", "TEXT NOT NULL" },
    { "load_flag", "INTEGER NOT NULL" },
    { "load_values", "TEXT NOT NULL" },
    { "timing_flag", "INTEGER NOT NULL" },
    { "timing_values", "TEXT NOT NULL" },
    { "compare_flag", "INTEGER NOT NULL" },
    { "compare_values", "TEXT NOT NULL" },
};
// 32 at present, which makes 34 placeholders for an insert and 33 columns for a select.
const int kColumnCount = int(sizeof kColumns / sizeof kColumns[0]);

// Takes four positions whatever the time holds: a missing part is bound as a null and still moves
// `at`, so the columns after it do not shift.
void bindTime(QSqlQuery &q, int &at, const QDateTime &time)
{
    const JournalCodec::StoredTime t = JournalCodec::storeTime(time);
    q.bindValue(at++, t.utcMs.isNull() ? QtCompat::nullValue<qlonglong>() : t.utcMs);
    q.bindValue(at++, t.offsetS.isNull() ? QtCompat::nullValue<int>() : t.offsetS);
    q.bindValue(at++, t.timeKind.isNull() ? QtCompat::nullValue<int>() : t.timeKind);
    q.bindValue(at++, t.zone.isNull() ? QtCompat::nullValue<QString>() : t.zone);
}

// Takes two positions, the real value and its bits; the second is null when the codec gives no
// bits.
void bindNumber(QSqlQuery &q, int &at, double value)
{
    const JournalCodec::StoredNumber n = JournalCodec::storeNumber(value);
    q.bindValue(at++, n.real);
    q.bindValue(at++, n.bits.isNull() ? QtCompat::nullValue<qlonglong>() : n.bits);
}

// The list column is NOT NULL, so an empty list needs a text as well.
void bindInfo(QSqlQuery &q, int &at, const DmmData::Info &info)
{
    q.bindValue(at++, int(info.first));
    q.bindValue(at++, JournalCodec::storeList(info.second));
}

QDateTime readTime(const QSqlQuery &q, int &at)
{
    // The offsets are written out and `at` moves once afterwards, because C++ does not fix the
    // order in which arguments are evaluated; four at++ in one call could swap the parts.
    const QDateTime t = JournalCodec::loadTime(q.value(at), q.value(at + 1), q.value(at + 2), q.value(at + 3));
    at += 4;
    return t;
}

double readNumber(const QSqlQuery &q, int &at)
{
    const double d = JournalCodec::loadNumber(q.value(at), q.value(at + 1));
    at += 2;
    return d;
}

} // namespace

QString createStatement()
{
    QString sql = QStringLiteral("CREATE TABLE readings (session INTEGER NOT NULL, seq INTEGER NOT NULL");
    // Session and seq are written by hand before the loop because they form the key and are not in
    // kColumns.
    for (const Column &c : kColumns)
        sql += QStringLiteral(", %1 %2").arg(QLatin1String(c.name), QLatin1String(c.type));
    sql += QStringLiteral(", PRIMARY KEY (session, seq)) WITHOUT ROWID");
    return sql;
}

// `rows` must be at least 1, since zero would leave VALUES with nothing after it. Placeholders
// grow by 34 a row, so 10 rows need 340, and the total has to stay within SQLite's limit on
// parameters.
QString insertStatement(int rows)
{
    QStringList names { QStringLiteral("session"), QStringLiteral("seq") };
    for (const Column &c : kColumns)
        names << QLatin1String(c.name);
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    const QString row = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    QStringList values;
    for (int i = 0; i < rows; ++i)
        values << row;
    // The conflict clause that may follow names the key alone: a null in a NOT NULL column still
    // fails the statement.
    QString sql = QStringLiteral("INSERT INTO readings (%1) VALUES %2").arg(names.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
    // A row written again (a commit that failed but was written after all)
    // stays as it is.
    if (rows == 1)
        sql += QStringLiteral(" ON CONFLICT (session, seq) DO NOTHING");
    return sql;
}

int insertColumnCount()
{
    return 2 + kColumnCount;
}

void bindInsert(QSqlQuery &q, qint64 session, qint64 sequence, const ReadingRow &r)
{
    // Positions count from 0 and end at 33. The helpers take `at` by reference and move it past
    // what they bind, so the calls below must keep the order of kColumns.
    int at = 0;
    q.bindValue(at++, session);
    q.bindValue(at++, sequence);
    q.bindValue(at++, 0); // a new row is never cleared
    q.bindValue(at++, r.readingKind);
    q.bindValue(at++, r.origin);
    q.bindValue(at++, int(r.isDc));
    bindTime(q, at, r.timeStamp);
    bindTime(q, at, r.meterTime);
    q.bindValue(at++, r.valueText);
    bindNumber(q, at, r.numericValue);
    q.bindValue(at++, r.unitExponent);
    q.bindValue(at++, r.unitPrefix);
    q.bindValue(at++, r.nominalVoltage);
    q.bindValue(at++, r.outputVoltage);
    bindNumber(q, at, r.testCurrent);
    q.bindValue(at++, r.currentPrefix);
    q.bindValue(at++, r.absorptionRatio);
    q.bindValue(at++, r.polarizationIndex);
    bindInfo(q, at, r.storeInfo);
    bindInfo(q, at, r.loadInfo);
    bindInfo(q, at, r.timingInfo);
    bindInfo(q, at, r.compareInfo);
}

QString selectColumns(const QString &alias)
{
    // The alias is put in front as given, so it must bring its own dot: "r." yields
    // r.seq,r.cleared and so on.
    QStringList names { alias + QStringLiteral("seq") };
    for (const Column &c : kColumns)
        names << alias + QLatin1String(c.name);
    return names.join(QLatin1Char(','));
}

int selectColumnCount()
{
    return 1 + kColumnCount;
}

ReadingRow read(const QSqlQuery &q, int first, bool *ok)
{
    // The reader lives for this one call, so each list is parsed afresh; keep a RowReader for a
    // loop over many rows.
    return RowReader().read(q, first, ok);
}

// Reads a flag and its list, parsing the list only when its text differs from the one before.
// Texts A, A, B, A are parsed three times, since only the last one is remembered.
DmmData::Info RowReader::readInfo(const QSqlQuery &q, int &at, LastList &last, bool &ok)
{
    DmmData::Info info;
    info.first = q.value(at++).toInt() != 0;
    const QString text = q.value(at++).toString();
    // `set` tells a fresh entry from one that has read an empty text. Without it an empty first
    // text would match the fresh entry and never reach loadList().
    if (!last.set || text != last.text) {
        last.text = text;
        last.values = JournalCodec::loadList(text, &last.ok);
        last.set = true;
    }
    info.second = last.values;
    // The parse result is remembered with the list, so a bad text repeated in the next row marks
    // that row too. Once false, `ok` stays false for the rest of the row.
    ok = ok && last.ok;
    return info;
}

ReadingRow RowReader::read(const QSqlQuery &q, int first, bool *ok)
{
    // Only the four list columns can turn this false; a null or unreadable number elsewhere simply
    // becomes 0.
    bool good = true;
    ReadingRow r;
    // With `first` at 2, seq is taken from column 2 and the last list from column 34, so a query
    // may put its own columns in front.
    int at = first;
    r.sequence = q.value(at++).toLongLong();
    r.cleared = q.value(at++).toInt() != 0;
    r.readingKind = q.value(at++).toInt();
    r.origin = q.value(at++).toInt();
    r.isDc = q.value(at++).toInt() != 0;
    r.timeStamp = readTime(q, at);
    r.meterTime = readTime(q, at);
    r.valueText = q.value(at++).toString();
    r.numericValue = readNumber(q, at);
    r.unitExponent = q.value(at++).toInt();
    r.unitPrefix = q.value(at++).toString();
    r.nominalVoltage = q.value(at++).toInt();
    r.outputVoltage = q.value(at++).toInt();
    r.testCurrent = readNumber(q, at);
    r.currentPrefix = q.value(at++).toString();
    r.absorptionRatio = q.value(at++).toInt();
    r.polarizationIndex = q.value(at++).toInt();
    // Each list column has its own entry, so that differing texts in neighbouring columns do not
    // push each other out.
    r.storeInfo = readInfo(q, at, m_last[0], good);
    r.loadInfo = readInfo(q, at, m_last[1], good);
    r.timingInfo = readInfo(q, at, m_last[2], good);
    r.compareInfo = readInfo(q, at, m_last[3], good);
    if (ok)
        *ok = good;
    return r;
}

} // namespace ReadingTable
