// Decoded messages into DmmData records.

#include "dmmdata.h"
#include "readingfactory.h"

#include <QtTest>

using namespace k5206proto;

// Fills protocol messages by hand, converts them with ReadingFactory and checks each field of the
// resulting DmmData record. No bytes or frames are involved, so a failure lies in the conversion,
// not in decoding. The factory returns bare pointers that the caller owns, which the tests put
// into a unique_ptr at once.
class TestReadingFactory : public QObject
{
    Q_OBJECT

private slots:
    void numberOf_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "12.5" << 12.5;
        QTest::newRow("integer") << "230" << 230.0;
        // The comparison sign is dropped from the number, so 10.0 here is a bound rather than a
        // measured value. A minus sign, in contrast, is kept.
        QTest::newRow("over range") << ">10.0" << 10.0;
        QTest::newRow("under range") << "<0.01" << 0.01;
        QTest::newRow("negative") << "-1.25" << -1.25;
        QTest::newRow("leading blank") << " 7.0" << 7.0;
        QTest::newRow("leading point") << ".5" << 0.5;
        // Reading stops at the second point and keeps what came before it.
        QTest::newRow("two points") << "1.2.3" << 1.2;
        // Text without digits gives zero instead of an error, so the number alone cannot tell it
        // from a true zero.
        QTest::newRow("no digits") << "OL" << 0.0;
    }

    void numberOf()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(ReadingFactory::numberOf(text.toStdString()), value);
    }

    void insulation()
    {
        InsulationReading m;
        m.valueText = "12.5";
        m.unitExponent = 2;
        m.unitPrefix = 'M';
        m.setVoltage = 1000;
        m.outputVoltage = 1013;
        m.meterTime = { 2025, 3, 14, 9, 30, 5 };
        m.storing = true;
        m.storeSlot = { 0, 4, 2 };
        m.loading = false;
        // Digits that differ from the store slot, with the flag off: they must still be passed on,
        // and mixing up the two slots would show.
        m.loadSlot = { 1, 2, 3 };
        m.timerRunning = true;
        m.timerMinutes = 1;
        m.timerSeconds = 5;
        m.comparatorOn = true;
        m.limitDigits = { 1, 0, 0 };
        m.limitUnit = 1;
        m.compareResult = CompareResult::Fail;
        m.absorptionRatio = 135;
        m.polarizationIndex = 210;
        m.testCurrent = 81060;
        m.currentPrefix = 'u';
        // Deliberately different from the meter's own time, so exchanging the two clocks cannot go
        // unnoticed.
        const QDateTime now(QDate(2026, 1, 2), QTime(3, 4, 5));
        std::unique_ptr<DmmData> d(ReadingFactory::fromInsulation(m, now));
        QCOMPARE(d->readingKind(), int(DmmData::Resistance));
        QCOMPARE(d->origin(), int(DmmData::Live));
        QCOMPARE(d->timeStamp(), now);
        QCOMPARE(d->valueText(), QString("12.5"));
        // The number stays in the unit of the prefix: 12.5 with exponent 2 and "M", not 12500000.
        QCOMPARE(d->numericValue(), 12.5);
        QCOMPARE(d->unitExponent(), 2);
        QCOMPARE(d->unitPrefix(), QString("M"));
        QCOMPARE(d->nominalVoltage(), 1000);
        QCOMPARE(d->outputVoltage(), 1013);
        QCOMPARE(d->meterTime(), QDateTime(QDate(2025, 3, 14), QTime(9, 30, 5)));
        QCOMPARE(d->storeInfo(), DmmData::Info(true, { 0, 4, 2 }));
        QCOMPARE(d->loadInfo(), DmmData::Info(false, { 1, 2, 3 }));
        QCOMPARE(d->timingInfo(), DmmData::Info(true, { 1, 5 }));
        // The list holds the three limit digits, then the unit index 1, then the result, where
        // Fail is 2.
        QCOMPARE(d->compareInfo(), DmmData::Info(true, { 1, 0, 0, 1, 2 }));
        QCOMPARE(d->absorptionRatio(), 135);
        QCOMPARE(d->polarizationIndex(), 210);
        // The protocol's 'u' becomes the micro sign for display.
        QCOMPARE(d->currentPrefix(), QString(QChar(0x00B5)));
        // 81060 thousandths become 81.06 in the prefixed unit, while driver data 2 holds the same
        // current in amperes, 81.06e-6.
        QCOMPARE(d->testCurrent(), 81.06);
        QCOMPARE(d->driverData(2).toDouble(), 81.06e-6);
        QCOMPARE(d->driverData(0).toBool(), false);
        // The record must have no parent, because a parent destroyed first would delete it while
        // the unique_ptr still owns it.
        QVERIFY(!d->parent());
    }

    void voltageAndStored()
    {
        VoltageReading v;
        v.valueText = "-12.61";
        // Agrees with the text: -12610 mV is -12.61 V, and the sign has to survive.
        v.millivolts = -12610;
        v.dc = true;
        std::unique_ptr<DmmData> d(ReadingFactory::fromVoltage(v, QDateTime::currentDateTime()));
        QCOMPARE(d->readingKind(), int(DmmData::Voltage));
        QCOMPARE(d->numericValue(), -12.61);
        QCOMPARE(d->valueText(), QString("-12.61"));
        QVERIFY(d->isDc());
        v.dc = false;
        d.reset(ReadingFactory::fromVoltage(v, QDateTime::currentDateTime()));
        QVERIFY(!d->isDc());

        StoredRecord s;
        s.slot = 307;
        s.valueText = ">10.0";
        s.unitExponent = 3;
        s.unitPrefix = 'G';
        s.setVoltage = 5000;
        s.outputVoltage = 5024;
        s.meterTime = { 2024, 2, 29, 12, 0, 0 };
        d.reset(ReadingFactory::fromStored(s, QDateTime::currentDateTime()));
        QCOMPARE(d->readingKind(), int(DmmData::Resistance));
        QCOMPARE(d->origin(), int(DmmData::Stored));
        QCOMPARE(d->numericValue(), 10.0);
        QCOMPARE(d->unitPrefix(), QString("G"));
        QCOMPARE(d->outputVoltage(), 5024);
        QCOMPARE(d->meterTime(), QDateTime(QDate(2024, 2, 29), QTime(12, 0)));
        // Driver data 0 marks a stored record and is false for a live one; driver data 1 then
        // carries the memory slot.
        QCOMPARE(d->driverData(0).toBool(), true);
        QCOMPARE(d->driverData(1).toInt(), 307);
    }

    // A meter clock that was never set, or a day that does not exist, gives an invalid QDateTime
    // instead of a shifted date. 29 February serves for both sides: 2023 has none, 2024 does.
    void meterTimeThatIsNoDate()
    {
        QVERIFY(!ReadingFactory::dateTimeOf({ 0, 0, 0, 0, 0, 0 }).isValid());
        QVERIFY(!ReadingFactory::dateTimeOf({ 2023, 2, 29, 0, 0, 0 }).isValid());
        QVERIFY(ReadingFactory::dateTimeOf({ 2024, 2, 29, 0, 0, 0 }).isValid());
    }
};

// Conversion needs no event loop, so no application object is created.
QTEST_APPLESS_MAIN(TestReadingFactory)
#include "tst_readingfactory.moc"
