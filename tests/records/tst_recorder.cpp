/*
 * Feeds a Recorder short coded readings and compares what it journals, puts in its two tables,
 * plots and asks of its options with the expected lists. Each data row becomes a fresh set of
 * options, models and recorder, so no last text or row count carries over. A code string passes
 * through reading() to restore(), takeStoredReading() or takeLiveReading(). Signals are collected
 * as they fire, while the tables and the full marks are read once at the end.
 */
#include "datamodel.h"
#include "datamodelvolt.h"
#include "dmmdata.h"
#include "imydmm.h"
#include "readings.h"
#include "recorder.h"

#include <QtTest>

namespace {

// The driver's options, with the getters asked in order.
class FakeOptions : public IMyDmm
{
public:
    // With skip on, a live reading whose text equals the last recorded live text is dropped.
    bool skip = false;
    int points = 1000;
    bool unlimited = false;
    QStringList asked;

    // Each getter logs its name before it answers, so a test sees the order of the questions and
    // also which were left out.
    bool skipRepeat() override { asked << "skipRepeat"; return skip; }
    void setSkipRepeat(bool on) override { skip = on; }
    // None of the expected lists contains this name, so a recorder that asked for the rate would
    // fail the row.
    int sampleRate() override { asked << "sampleRate"; return 500; }
    void setSampleRate(int) override {}
    int samplePoints() override { asked << "samplePoints"; return points; }
    void setSamplePoints(int p) override { points = p; }
    bool infinite() override { asked << "infinite"; return unlimited; }
    void setInfinite(bool on) override { unlimited = on; }
};

// A reading written as <what>:<text>: R live resistance, S stored record,
// V voltage, L a record the meter recalls (shown live with loadInfo),
// r and v a live resistance or voltage reading restored from the journal.
DmmData *reading(const QString &code, bool *restored)
{
    // The code needs at least its letter, since at(0) must not be called on an empty string;
    // mid(2) then skips letter and colon, so "V:220" gives "220".
    const QChar what = code.at(0);
    const QString text = code.mid(2);
    *restored = what == 'r' || what == 'v';
    DmmData *d = nullptr;
    if (what == 'S') {
        d = Readings::storedResistance(text);
    } else if (what == 'V' || what == 'v') {
        d = Readings::voltage(text);
    } else {
        // R, r and L all end here; L differs by its load info, and r by the restored flag that
        // sends it to restore().
        d = Readings::liveResistance(text);
        if (what == 'L')
            d->setLoadInfo(DmmData::Info(true, QVariantList{3}));
    }
    return d;
}

QStringList texts(const QAbstractItemModel &model)
{
    // Column 2 holds the value text, and the rows come out in table order, so a wrong order fails
    // as much as a wrong text.
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.index(row, 2).data().toString();
    return out;
}

} // namespace

// The recording rules without a window: which readings are kept, where they
// go, and what the options are asked.
class TestRecorder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Readings::applyTestLocale(); }

    void rules_data()
    {
        QTest::addColumn<bool>("skipRepeat");
        QTest::addColumn<int>("samplePoints");
        QTest::addColumn<bool>("infinite");
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QStringList>("journal");     // texts, in order
        QTest::addColumn<QStringList>("resistance");  // table texts
        QTest::addColumn<QStringList>("voltage");
        QTest::addColumn<QString>("plotted");         // table of each point: "0" or "1"
        QTest::addColumn<QStringList>("asked");       // option getters, in order
        QTest::addColumn<QString>("full");            // "<resistance><voltage>" marks at the end

        // An empty list for the rows that leave the voltage table without readings.
        const QStringList none;
        // Four readings give three groups of questions, because the stored S:2.00 is taken without
        // asking the options.
        QTest::newRow("kinds to their tables")
            << false << 10 << false << QStringList{"R:1.00", "V:220", "S:2.00", "R:3.00"}
            << QStringList{"1.00", "220", "2.00", "3.00"} << QStringList{"1.00", "2.00", "3.00"}
            << QStringList{"220"} << "0100"
            << QStringList{"infinite", "samplePoints", "skipRepeat", "infinite", "samplePoints", "skipRepeat",
                           "infinite", "samplePoints", "skipRepeat"}
            << "00";
        // The text is compared across both kinds: V:1.00 repeats R:1.00 and is dropped, V:2.00 is
        // kept, R:2.00 repeats that, and the last R:1.00 is new again.
        QTest::newRow("repeat skipped, of either kind")
            << true << 10 << false << QStringList{"R:1.00", "R:1.00", "V:1.00", "V:2.00", "R:2.00", "R:1.00"}
            << QStringList{"1.00", "2.00", "1.00"} << QStringList{"1.00", "1.00"} << QStringList{"2.00"} << "010"
            << QStringList{"infinite", "samplePoints", "skipRepeat", "infinite", "samplePoints", "skipRepeat",
                           "infinite", "samplePoints", "skipRepeat", "infinite", "samplePoints", "skipRepeat",
                           "infinite", "samplePoints", "skipRepeat", "infinite", "samplePoints", "skipRepeat"}
            << "00";
        // Three rows stand against a limit of 1, yet the mark stays "0": it tells that a live
        // reading was turned away, not that the count is over the limit.
        QTest::newRow("a stored record is no repeat and always kept")
            << true << 1 << false << QStringList{"R:1.00", "S:1.00", "S:1.00"}
            << QStringList{"1.00", "1.00", "1.00"} << QStringList{"1.00", "1.00", "1.00"} << none << "000"
            << QStringList{"infinite", "samplePoints", "skipRepeat"} << "00";
        // R:2.00 and V:4 are refused after two questions, as a full table settles the matter
        // before skipRepeat is asked.
        QTest::newRow("limit per table")
            << false << 1 << false << QStringList{"R:1.00", "R:2.00", "V:3", "V:4"}
            << QStringList{"1.00", "3"} << QStringList{"1.00"} << QStringList{"3"} << "01"
            << QStringList{"infinite", "samplePoints", "skipRepeat", "infinite", "samplePoints", "infinite",
                           "samplePoints", "skipRepeat", "infinite", "samplePoints"}
            << "11";
        QTest::newRow("infinite asks no limit")
            << false << 0 << true << QStringList{"R:1.00", "R:2.00"} << QStringList{"1.00", "2.00"}
            << QStringList{"1.00", "2.00"} << none << "00"
            << QStringList{"infinite", "skipRepeat", "infinite", "skipRepeat"} << "00";
        // R:5.00 is kept although repeats are skipped, because the recalled 5.00 before it was not
        // remembered as recorded.
        QTest::newRow("recalled record shown, not recorded, options not asked")
            << true << 10 << false << QStringList{"L:5.00", "R:5.00"} << QStringList{"5.00"}
            << QStringList{"5.00"} << none << "0" << QStringList{"infinite", "samplePoints", "skipRepeat"} << "00";
        // The restored v:9 becomes the last text, so the live R:9 is a repeat; restored rows are
        // plotted too, hence "0010" with one journaled reading.
        QTest::newRow("restored rows: not journaled, no rules, the last live one compared")
            << true << 10 << false << QStringList{"r:1.00", "r:2.00", "v:9", "R:9", "R:3.00"}
            << QStringList{"3.00"} << QStringList{"1.00", "2.00", "3.00"} << QStringList{"9"} << "0010"
            << QStringList{"infinite", "samplePoints", "skipRepeat", "infinite", "samplePoints", "skipRepeat"}
            << "00";
        // Both restored rows stay although the limit is 1, and the table is marked full once
        // R:3.00 is refused.
        QTest::newRow("restored rows over the limit, the next live one turned away")
            << false << 1 << false << QStringList{"r:1.00", "r:2.00", "R:3.00"} << QStringList{}
            << QStringList{"1.00", "2.00"} << QStringList{} << "00" << QStringList{"infinite", "samplePoints"}
            << "10";
    }

    void rules()
    {
        QFETCH(bool, skipRepeat);
        QFETCH(int, samplePoints);
        QFETCH(bool, infinite);
        QFETCH(QStringList, input);

        FakeOptions options;
        options.skip = skipRepeat;
        options.points = samplePoints;
        options.unlimited = infinite;
        DataModel resistance;
        DataModelVolt voltage;
        // Declared after the options and the models, the recorder is destroyed before the objects
        // it was given pointers to.
        Recorder recorder(&resistance, &voltage);
        recorder.setOptions(&options);

        QStringList journaled;
        QString points;
        // The text is copied while the signal runs, so the check does not depend on how long the
        // reading lives.
        connect(&recorder, &Recorder::journal, [&](const DmmData &d) { journaled << d.valueText(); });
        connect(&recorder, &Recorder::plotted,
                [&](int table, double, const QDateTime &, const QString &) { points += QString::number(table); });

        for (const QString &code : input) {
            bool restored = false;
            DmmData *d = reading(code, &restored);
            if (restored)
                recorder.restore(d);
            else if (code.startsWith('S'))
                recorder.takeStoredReading(d);
            else
                recorder.takeLiveReading(d);
        }

        // QTEST compares the value with the column of that name in the current data row.
        QTEST(journaled, "journal");
        QTEST(texts(resistance), "resistance");
        QTEST(texts(voltage), "voltage");
        QTEST(points, "plotted");
        QTEST(options.asked, "asked");
        // QString::number turns each bool into "0" or "1", so a full resistance table beside a
        // voltage table with room gives "10".
        const QString marks = QString::number(recorder.isFull(0)) + QString::number(recorder.isFull(1));
        QTEST(marks, "full");
    }
};

// A main function with a core application and no GUI; creating a widget in these tests would
// abort.
QTEST_GUILESS_MAIN(TestRecorder)
#include "tst_recorder.moc"
