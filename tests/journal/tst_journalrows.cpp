// A reading written to the journal and read back is the very same reading:
// every field, the time's offset and kind, every number's bits, every list
// value's type. The file's columns are read by Python's sqlite3 as well, as
// another program would read them.

#include "journalcodec.h"
#include "journalfixtures.h"
#include "journalreader.h"
#include "journalwriter.h"
#include "readinginsert.h"
#include "readingtable.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

#include <memory>

using namespace JournalFixtures;

namespace {

// NaN never equals itself under ==, so the rows that carry it can pass only if differences()
// compares numbers in some other way.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Local time on the first of the month in 2024. With no time spec given, the offset comes from the
// computer's own zone, so tests built on this must work it out from the value and not assume a
// number.
QDateTime at(int month, int hour, int ms = 0)
{
    return QDateTime(QDate(2024, month, 1), QTime(hour, 0, 0, ms));
}

} // namespace

// Each test writes into a temporary folder or a database in memory, so none depends on what
// another left behind. Writers live in inner scopes and are gone before a reader opens the file.
// Named SQL connections are likewise dropped before removeDatabase(), which Qt expects to find no
// copy of the connection still in use.
class TestJournalRows : public QObject
{
    Q_OBJECT

private slots:
    // These rows feed three tests: roundTrip, roundTripInGroups and bothBindingsStoreTheSame. A
    // row added here is therefore also written in groups and through both bindings. Most rows take
    // a fixture reading and overwrite just the fields that matter, so the other columns still hold
    // ordinary values.
    void roundTrip_data()
    {
        QTest::addColumn<ReadingRow>("row");

        {
            DmmData d; // as a driver leaves what it does not set
            QTest::newRow("untouched reading") << ReadingRow::fromReading(d);
        }
        QTest::newRow("live resistance") << reading(1);
        QTest::newRow("voltage") << reading(3);
        QTest::newRow("stored record") << reading(5);
        {
            ReadingRow r = reading(6);
            // Each of the four infos is a flag with a list of values. The lists differ in length
            // and content, so two columns swapped while writing or reading would show.
            r.storeInfo = { true, { 1, 2, 3 } };
            r.loadInfo = { true, { 9, 9, 9 } };
            r.timingInfo = { true, { 10, 0 } };
            r.compareInfo = { true, { 5, 0, 0, 1, 2 } };
            r.absorptionRatio = 137;
            r.polarizationIndex = 215;
            QTest::newRow("all four flags") << r;
        }
        {
            ReadingRow r = reading(7);
            r.numericValue = kNaN;
            r.valueText = QStringLiteral(">");
            // Negating flips the sign bit, so the two columns hold NaNs with different bits.
            // SQLite turns a NaN bound as a double into NULL, so a plain number column alone could
            // not bring either of them back.
            r.testCurrent = -kNaN;
            QTest::newRow("NaN") << r;
        }
        {
            ReadingRow r = reading(8);
            // -0.0 == 0.0 holds, so only a comparison of the bits notices a lost sign. The
            // positive zero beside it makes sure the sign is not simply added to every zero.
            r.numericValue = -0.0;
            r.testCurrent = 0.0;
            QTest::newRow("negative zero") << r;
        }
        {
            ReadingRow r = reading(9);
            // The ends of the double and int ranges: a column or a conversion narrower than the
            // field, or a number written with too few digits, would change one of these.
            r.numericValue = std::numeric_limits<double>::max();
            r.testCurrent = -kInf;
            r.unitExponent = std::numeric_limits<int>::max();
            r.nominalVoltage = std::numeric_limits<int>::min();
            r.outputVoltage = -1;
            r.absorptionRatio = std::numeric_limits<int>::max();
            QTest::newRow("huge values") << r;
        }
        {
            ReadingRow r = reading(10);
            // The smallest positive double, about 4.9e-324, becomes zero if anything on the way
            // rounds it or flushes it.
            r.numericValue = std::numeric_limits<double>::denorm_min();
            r.testCurrent = 1e18; // whole: SQLite keeps it as an integer
            QTest::newRow("tiny and whole numbers") << r;
        }
        {
            ReadingRow r = reading(11);
            // Flag and list are kept independently: a cleared flag may come with no values or with
            // one, as in timingInfo, and that value must not be dropped because the flag is false.
            r.storeInfo = { false, {} };
            r.loadInfo = { true, { 4 } };
            r.timingInfo = { false, { 1 } };
            r.compareInfo = { true, { 1, 2 } };
            QTest::newRow("empty and short lists") << r;
        }
        {
            ReadingRow r = reading(12);
            QVariantList many;
            // Gives 25 values from -5000015 to 19000057, so the list has negative numbers, a zero
            // and numbers of several digits.
            for (int i = -5; i < 20; ++i)
                many << i * 1000003;
            r.compareInfo = { true, many };
            QTest::newRow("long list") << r;
        }
        {
            ReadingRow r = reading(13);
            // The string holds a comma, a closing bracket and a quote, which would end the element
            // or the list early if it were stored without escaping. The bool must not come back as
            // the number 1.
            r.storeInfo = { true, { 1.5, -0.0, kNaN, true, QStringLiteral("x,]\"") } };
            // An invalid variant, then 2^53 + 1, the first whole number a double cannot hold, then
            // 2^64 - 1, which does not fit a signed 64-bit integer, and last an unsigned int,
            // whose type must not turn into int.
            r.loadInfo = { true, { QVariant(), qlonglong(9007199254740993LL), qulonglong(18446744073709551615ULL),
                                   5u } };
            QTest::newRow("values of other types") << r;
        }
        {
            ReadingRow r = reading(14);
            r.timeStamp = QDateTime(QDate(2024, 3, 1), QTime(9, 0, 0, 123), Qt::UTC);
            // The offset is 19800 seconds, or +05:30, so an offset kept in whole hours would fail
            // here.
            r.meterTime = QDateTime(QDate(2024, 3, 1), QTime(14, 30), Qt::OffsetFromUTC, 5 * 3600 + 1800);
            QTest::newRow("UTC and a fixed offset") << r;
        }
        {
            ReadingRow r = reading(15);
            // The two zones are on opposite sides of UTC, one in summer time and one in winter
            // time, so neither the sign nor the season of the offset can be mixed up unnoticed.
            r.timeStamp = QDateTime(QDate(2024, 7, 1), QTime(12, 0), QTimeZone("Europe/Berlin"));
            r.meterTime = QDateTime(QDate(2024, 1, 1), QTime(12, 0), QTimeZone("America/New_York"));
            // Where the system does not know these zones the row is left out, since the times
            // would then not be of the kind under test.
            if (r.timeStamp.timeSpec() == Qt::TimeZone && r.meterTime.timeSpec() == Qt::TimeZone)
                QTest::newRow("named time zones") << r;
        }
        {
            ReadingRow r = reading(16);
            r.timeStamp = at(7, 23, 999); // summer time where the computer has it
            r.meterTime = at(12, 0, 1);
            QTest::newRow("local times, summer and winter") << r;
        }
        {
            ReadingRow r = reading(17);
            // Year 1 lies far before 1970, so its milliseconds since the epoch are negative, about
            // -6.2e13. The other end, in the year 9999, is about 2.5e14. Both need far more than
            // 32 bits.
            r.timeStamp = QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
            r.meterTime = QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);
            QTest::newRow("far dates") << r;
        }
        {
            ReadingRow r = reading(18);
            r.valueText = QStringLiteral("");
            r.unitPrefix = QString::fromUtf8("\xc2\xb5");
            // A NUL in the middle: code that takes the text's length from a terminating zero would
            // store "a" instead of all three characters.
            r.currentPrefix = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
            QTest::newRow("empty, non-ASCII and NUL texts") << r;
        }
    }

    // The file gets three rows: reading(0) as sequence 1, the row itself as 2, and the same row
    // turned into a DmmData first as 3. Both append() overloads are thus held to the same result.
    void roundTrip()
    {
        QFETCH(ReadingRow, row);
        QTemporaryDir dir;
        const QString path = dir.filePath("recordings.sqlite");
        QString session;
        {
            JournalWriter writer(path);
            session = writer.startSession();
            writer.append(reading(0)); // the row under test is not the first
            writer.append(row);
            // toReading() hands over an object the caller must delete, hence the unique_ptr here
            // and for the reopened reading below.
            const std::unique_ptr<DmmData> asReading(row.toReading());
            writer.append(*asReading);
            writer.endSession();
            QVERIFY(flushed(writer));
        }
        JournalReader reader(path);
        const QVector<ReadingRow> back = reader.readings(session, true);
        QCOMPARE(reader.problem(), JournalProblem::None);
        QCOMPARE(back.size(), 3);
        QCOMPARE(differences(row, back.at(1)), QStringList());
        // Through a DmmData and back again.
        QCOMPARE(differences(row, back.at(2)), QStringList());
        // The row read from the file must also survive the way a user of the journal takes it:
        // into a DmmData and from there into a ReadingRow.
        std::unique_ptr<DmmData> reopened(back.at(1).toReading());
        QCOMPARE(differences(row, ReadingRow::fromReading(*reopened)), QStringList());
        QCOMPARE(back.at(1).sequence, qint64(2));
        QVERIFY(!back.at(1).cleared);
    }

    // Many readings queued at once are written several rows to a statement:
    // the same rows come back.
    void roundTripInGroups_data() { roundTrip_data(); }
    // reading(0) takes sequence 1 and the 40 copies take 2 to 41, so the copy at index i must
    // carry sequence i + 1. Checking each one shows a row that was lost, doubled or shifted within
    // a group.
    void roundTripInGroups()
    {
        QFETCH(ReadingRow, row);
        QTemporaryDir dir;
        const QString path = dir.filePath("recordings.sqlite");
        const int copies = 40;
        QString session;
        {
            JournalWriter writer(path);
            session = writer.startSession();
            writer.append(reading(0));
            for (int i = 0; i < copies; ++i)
                writer.append(row);
            writer.endSession();
            QVERIFY(flushed(writer));
        }
        JournalReader reader(path);
        const QVector<ReadingRow> back = reader.readings(session, true);
        QCOMPARE(reader.problem(), JournalProblem::None);
        QCOMPARE(back.size(), 1 + copies);
        for (int i = 1; i <= copies; ++i) {
            QCOMPARE(back.at(i).sequence, qint64(i + 1));
            QCOMPARE(differences(row, back.at(i)), QStringList());
        }
    }

    // Readings whose sequence numbers are in the file already (a commit
    // that failed but was written after all) leave those rows as they are,
    // and count only the rows written, also where such a reading is among
    // many written at once.
    void rowsAlreadyThere()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("recordings.sqlite");
        const int before = 40;
        // Traced: the file holds sequences 1 to 40, but the summary is set back to 10. The 40 new
        // readings then get 11 to 50. Of these 11 to 40 are taken and keep their old rows, so just
        // the last ten, 41 to 50, are really written.
        const int kept = 10; // what the session's summary says was written
        const int after = 40; // sequence numbers kept+1 ... kept+after
        QString session;
        {
            JournalWriter writer(path);
            session = writer.startSession();
            for (int i = 0; i < before; ++i)
                writer.append(reading(i));
            QVERIFY(flushed(writer));
        } // not ended in order
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "summary");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            // Puts the summary back to an earlier state while the rows stay in the file. All ten
            // kept rows are booked as resistance, whatever their kind, so that the counts checked
            // at the end start from known numbers.
            QVERIFY(q.prepare("UPDATE sessions SET last_seq = ?, resistance_rows = ?, stored_rows = 0,"
                              " voltage_rows = 0 WHERE uuid = ?"));
            q.addBindValue(kept);
            q.addBindValue(kept);
            q.addBindValue(session);
            QVERIFY(q.exec());
            // The query must let go of its statement before the connection closes.
            q = QSqlQuery();
            db.close();
        }
        QSqlDatabase::removeDatabase("summary");
        {
            JournalReader reader(path);
            CrashedSession crashed = reader.findCrashedSession();
            QCOMPARE(crashed.summary.session, session);
            JournalWriter writer(path);
            QVERIFY(writer.continueSession(crashed.claim));
            crashed.claim.reset();
            for (int i = 0; i < after; ++i)
                writer.append(reading(1000 + i));
            writer.endSession();
            QVERIFY(flushed(writer));
        }
        JournalReader reader(path);
        const QVector<ReadingRow> back = reader.readings(session, true);
        QCOMPARE(back.size(), kept + after);
        for (int i = 0; i < back.size(); ++i) {
            QCOMPARE(back.at(i).sequence, qint64(i + 1));
            // Index 39 is still the old reading(39). Index 40 is the first new one, reading(1030),
            // since the new readings began at index 10 and the first 30 of them met rows already
            // there.
            const ReadingRow expected = i < before ? reading(i) : reading(1000 + i - kept);
            QCOMPARE(differences(expected, back.at(i)), QStringList());
        }
        SessionSummary expected;
        expected.resistanceRows = kept;
        // Counts just the ten new readings that found a free number, i = 30 to 39, by kind.
        // Voltage is tested before the origin, so a stored voltage reading counts as voltage and
        // not as stored.
        for (int i = before - kept; i < after; ++i) {
            const ReadingRow r = reading(1000 + i);
            if (r.readingKind == DmmData::Voltage)
                ++expected.voltageRows;
            else if (r.origin == DmmData::Stored)
                ++expected.storedRows;
            else
                ++expected.resistanceRows;
        }
        const SessionSummary summary = reader.summary(session);
        QCOMPARE(summary.resistanceRows, expected.resistanceRows);
        QCOMPARE(summary.storedRows, expected.storedRows);
        QCOMPARE(summary.voltageRows, expected.voltageRows);
        // The last sequence is 50 although only 20 rows are counted: it follows the numbers used,
        // not the rows written.
        QCOMPARE(summary.lastSequence, qint64(kept + after));
    }

    // A local time written under another offset than the computer's at that
    // instant comes back as the same wall-clock time, with its offset.
    void localTimeFromAnotherZone()
    {
        const QDateTime local = at(3, 10);
        // Three hours east of the computer's offset, so 10:00 here reads as 13:00 there. The
        // instant in milliseconds stays the same; only the offset and the wall clock differ.
        const int foreign = local.offsetFromUtc() + 3 * 3600;
        const QDateTime back = JournalCodec::loadTime(local.toMSecsSinceEpoch(), foreign,
                                                      int(JournalCodec::LocalTime), QVariant());
        QCOMPARE(back.toMSecsSinceEpoch(), local.toMSecsSinceEpoch());
        QCOMPARE(back.offsetFromUtc(), foreign);
        QCOMPARE(back.time(), local.time().addSecs(3 * 3600));
    }

    void garbledList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("cut short") << "[1,2";
        QTest::newRow("not JSON") << "garbage";
        QTest::newRow("object") << "{\"a\":1}";
        // This is valid JSON but still refused: a bare number in a list has to be whole, and a
        // double is written as an object with a tag, as in the rows below.
        QTest::newRow("fraction") << "[1.5]";
        QTest::newRow("unknown tag") << "[{\"complex\":\"1\"}]";
        QTest::newRow("bad double bits") << "[{\"double\":\"xyz\"}]";
        QTest::newRow("plus sign") << "[+1]";
    }

    // A list column that holds no list reads as an empty list and says so.
    void garbledList()
    {
        QFETCH(QString, text);
        // Starts as true, so the check below proves that loadList() itself cleared it.
        bool ok = true;
        QCOMPARE(JournalCodec::loadList(text, &ok), QVariantList());
        QVERIFY(!ok);
    }

    // Read one after another, a list equal to the one before it comes back
    // as that list (and a garbled one as garbled again), and a list that
    // differs is read anew.
    void listsFromRowToRow()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("recordings.sqlite");
        const QVariantList a { 1, 0, 0, 1, 2 };
        const QVariantList b { 1.5, QStringLiteral("b") };
        // Sequences 1 and 2 repeat a list, 3 and 4 will be garbled, and 6 is a list that is truly
        // empty. The last one equals the first but not the one before it. The garbled places are
        // empty here because a garbled column reads as an empty list.
        const QVector<QVariantList> lists { a, a, {}, {}, b, {}, a };
        {
            JournalWriter writer(path);
            writer.startSession();
            for (int i = 0; i < lists.size(); ++i) {
                ReadingRow r = reading(i);
                r.storeInfo = { true, lists.at(i) };
                writer.append(r);
            }
            writer.endSession();
            QVERIFY(flushed(writer));
        }
        // Indexes 2 and 3 are the garbled rows. Index 5 gives an empty list too, but a good one,
        // so the flag is what tells the two cases apart.
        const QVector<bool> good { true, true, false, false, true, true, true };
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "rows");
        {
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            // Both rows get the same broken text, so the second is garbled and also equal to the
            // one before it: the remembered result must include the failure. Sequence numbers
            // start at 1, so 3 and 4 are indexes 2 and 3.
            QVERIFY(q.exec("UPDATE readings SET store_values = '[1,2' WHERE seq IN (3, 4)"));
            QVERIFY(q.exec(QStringLiteral("SELECT %1 FROM readings ORDER BY seq").arg(ReadingTable::selectColumns())));
            // One reader for all rows, because what it remembers from the row before is what this
            // test is about. A new one per row would never meet that case.
            ReadingTable::RowReader rows;
            for (int i = 0; i < lists.size(); ++i) {
                QVERIFY(q.next());
                // Set to the opposite of what is expected, so that read() has to set it for good
                // rows as well as for garbled ones.
                bool ok = !good.at(i);
                const ReadingRow back = rows.read(q, 0, &ok);
                QCOMPARE(ok, good.at(i));
                ReadingRow expected = reading(i);
                expected.storeInfo = { true, lists.at(i) };
                QCOMPARE(differences(expected, back), QStringList());
            }
            QVERIFY(!q.next());
        }
        db.close();
        // The local handle has to go as well before the connection can be removed; closing the
        // database does not release it.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("rows");
    }

    // The writer binds a row on the driver's SQLite handle, or through
    // QSqlQuery where the driver carries a SQLite of its own: both store
    // the very same values with the very same types, written one at a time
    // and many at once.
    void bothBindingsStoreTheSame_data() { roundTrip_data(); }
    void bothBindingsStoreTheSame()
    {
        QFETCH(ReadingRow, row);
        QTemporaryDir dir;
        // The variable may be set for the whole test run, so its value is kept and put back
        // afterwards, with unset told apart from empty.
        const QByteArray before = qgetenv("K5206_JOURNAL_BINDING");
        const auto write = [&](const QString &path, const QByteArray &binding) {
            // Set before the writer is made, so that it is in place whenever the writer looks at
            // it.
            qputenv("K5206_JOURNAL_BINDING", binding);
            JournalWriter writer(path);
            writer.startSession();
            writer.append(row); // alone in its transaction
            const bool first = flushed(writer);
            // Enough rows for two full groups and three left over, so the statement for a group
            // and the one for a single row both have a chance to be used.
            for (int i = 0; i < 2 * ReadingInsert::kGroup + 3; ++i)
                writer.append(row);
            writer.endSession();
            return first && flushed(writer);
        };
        const QString direct = dir.filePath("direct.sqlite");
        const QString qt = dir.filePath("qt.sqlite");
        // The result is kept and checked only after the variable is restored: a failing QVERIFY
        // returns at once and would leave the setting to the tests that follow.
        const bool written = write(direct, QByteArray()) && write(qt, "qt");
        if (before.isNull())
            qunsetenv("K5206_JOURNAL_BINDING");
        else
            qputenv("K5206_JOURNAL_BINDING", before);
        QVERIFY(written);

        // Splitting at commas works as long as the column list is plain names; an expression with
        // a comma inside would be torn apart.
        const QStringList columns = ReadingTable::selectColumns().split(',');
        QStringList quoted;
        // 12.5 becomes "real:12.5" and a missing value "null:NULL". quote() is needed because
        // joining a bare NULL with || would make the whole row NULL, and typeof() because
        // equal-looking values may be stored as different types.
        for (const QString &c : columns)
            quoted << QStringLiteral("typeof(%1) || ':' || quote(%1)").arg(c);
        const QString select = QStringLiteral("SELECT %1 FROM readings ORDER BY seq").arg(quoted.join(" || '|' || "));
        // Gives an empty list when the file cannot be opened or queried.
        const auto rowsOf = [&](const QString &path) {
            QStringList out;
            {
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "compare");
                db.setDatabaseName(path);
                if (db.open()) {
                    QSqlQuery q(db);
                    if (q.exec(select))
                        while (q.next())
                            out << q.value(0).toString();
                }
            }
            QSqlDatabase::removeDatabase("compare");
            return out;
        };
        const QStringList a = rowsOf(direct);
        // One row written alone plus 2 * kGroup + 3 more. Checking the number first keeps two
        // empty results from passing as equal.
        QCOMPARE(a.size(), 2 * ReadingInsert::kGroup + 4);
        QCOMPARE(rowsOf(qt), a);
    }

    // Rows go through the driver's handle only where the driver uses this
    // program's own SQLite library: not where the object holding the
    // driver knows no SQLite or another copy of it.
    void bindingOnTheDriversHandle()
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "handle");
            db.setDatabaseName(":memory:");
            QVERIFY(db.open());
            QSqlQuery(db).exec(ReadingTable::createStatement());
            // The question is which loaded library an address lies in. The driver's meta-object is
            // static data in the library that implements it, whereas the driver object itself is
            // on the heap and would lead to no library.
            QVERIFY(ReadingInsert::sharesOurSqlite(db.driver()->metaObject()));
            int local = 0;
            QVERIFY(!ReadingInsert::sharesOurSqlite(nullptr));
            QVERIFY(!ReadingInsert::sharesOurSqlite(&local)); // on the stack: no object
            QVERIFY(!ReadingInsert::sharesOurSqlite(&QObject::staticMetaObject)); // Qt Core: no SQLite

            const bool qtAsked = qgetenv("K5206_JOURNAL_BINDING") == "qt";
            ReadingInsert insert;
            QSqlError error;
            QVERIFY(insert.prepare(db, &error));
            // Holds in both kinds of run: with the variable set to "qt" the direct way must not be
            // taken even though the driver would allow it.
            QCOMPARE(insert.bindsDirectly(), !qtAsked);
            bool inserted = false;
            QVERIFY(insert.run(1, 1, reading(1), &inserted, &error));
            QVERIFY(inserted);
            // The same two numbers again: run() still succeeds, since a row already there is no
            // error, and reports through the flag that nothing was added. The flag is true from
            // the call before, so it has to be cleared.
            QVERIFY(insert.run(1, 1, reading(2), &inserted, &error));
            QVERIFY(!inserted); // the row there stays
        }
        QSqlDatabase::removeDatabase("handle");
    }

    // What another program finds in the columns: the reading's own values,
    // not an encoding of them.
    void columnsForOtherPrograms()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("recordings.sqlite");
        // Fields not set below, such as the unit exponent 2 and the prefix M, come from the
        // fixture, so a change to reading(2) also changes the line expected from Python.
        ReadingRow row = reading(2);
        // 10:00 at +01:00 is 09:00 UTC. The file must hold that instant, 1709283600000 ms, and the
        // offset of 3600 s in a column of its own.
        row.timeStamp = QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::OffsetFromUTC, 3600);
        row.compareInfo = { true, { 1, 0, 0, 1, 2 } };
        row.numericValue = 12.5;
        row.valueText = QStringLiteral("12.5");
        {
            JournalWriter writer(path);
            writer.startSession();
            writer.append(row);
            writer.nameSession(QStringLiteral("Motor 3"));
            writer.endSession();
            QVERIFY(flushed(writer));
        }
        // Prints four lines: journal mode, format version, the reading and the session. The mode
        // is asked on a new connection, which sees "wal" because SQLite keeps that setting in the
        // file.
        const QString script = QStringLiteral(
            "import sqlite3, sys\n"
            "c = sqlite3.connect(sys.argv[1])\n"
            "print(c.execute('PRAGMA journal_mode').fetchone()[0])\n"
            "print(c.execute('PRAGMA user_version').fetchone()[0])\n"
            "print(*c.execute('SELECT seq, kind, origin, value_text, value, unit_exponent, unit_prefix,"
            " time_utc_ms, time_offset_s, output_voltage, compare_flag, compare_values FROM readings').fetchone(),"
            " sep='|')\n"
            "print(*c.execute('SELECT name, ended_in_order, resistance_rows, first_seq, last_seq FROM sessions')"
            ".fetchone(), sep='|')\n");
        QProcess python;
        python.start(QStringLiteral("python3"), { QStringLiteral("-c"), script, path });
        // Also fails when python3 cannot be started, so this test needs it on the search path.
        QVERIFY(python.waitForFinished(60000));
        QCOMPARE(python.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        // The extra parentheses keep the preprocessor from taking the commas inside the braces as
        // further macro arguments. A new format version has to be entered here as well, in the
        // second line.
        QCOMPARE(lines, (QStringList {
                            "wal",
                            "1",
                            QStringLiteral("1|0|1|12.5|12.5|2|M|%1|3600|%2|1|[1,0,0,1,2]")
                                .arg(row.timeStamp.toMSecsSinceEpoch())
                                .arg(row.outputVoltage),
                            "Motor 3|1|1|1|1",
                        }));
    }
};

// Runs without a display, on a QCoreApplication. The moc file has to be included because the class
// with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestJournalRows)
#include "tst_journalrows.moc"
