/*
 * Checks the ReadingText functions directly, without a window: chart labels, the conversion to
 * ohms, single elements of an Info list and the slot number. Each test fills a DmmData or an Info
 * by hand and compares one returned value, with most cases supplied by the _data() function of the
 * same name. The cases concentrate on input at the limits, such as lists that are too short,
 * values that are not numbers and exponents far out of range.
 */
#include "readings.h"
#include "readingtext.h"

#include <QtTest>

#include <cmath>

// The quantities and texts that only the charts receive, and the reading of
// value lists that a driver may send too short.
class TestReadingText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Readings::applyTestLocale(); }

    void chartLabels_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("outputVoltage");
        QTest::addColumn<bool>("dc");
        QTest::addColumn<QString>("label");

        const QString ohm(QChar(0x03A9));
        const int res = DmmData::Resistance, volt = DmmData::Voltage;
        QTest::newRow("resistance") << res << "12.5" << "M" << 500 << false << "12.5M" + ohm + " 500V";
        QTest::newRow("resistance, no prefix") << res << "0.99" << "" << -10 << false << "0.99" + ohm + " -10V";
        // The parts are simply joined, so the percent signs stay: "%2%1", "%3", the ohm sign, a
        // space and "1V".
        QTest::newRow("resistance, format characters")
            << res << "%2%1" << "%3" << 1 << false << "%2%1%3" + ohm + " 1V";
        QTest::newRow("voltage AC") << volt << "230.1" << "" << 0 << false << "230.1 VAC";
        QTest::newRow("voltage DC") << volt << "-12.00" << "" << 0 << true << "-12.00 VDC";
        // The space before the unit is kept even when there is no value in front of it.
        QTest::newRow("voltage, empty text") << volt << "" << "" << 0 << true << " VDC";
    }

    void chartLabels()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, prefix);
        QFETCH(int, outputVoltage);
        QFETCH(bool, dc);
        QFETCH(QString, label);

        // Lives on the stack, since the label functions only read it and nothing takes it over.
        DmmData d;
        d.setReadingKind(kind);
        d.setValueText(text);
        d.setUnitPrefix(prefix);
        d.setOutputVoltage(outputVoltage);
        d.setIsDc(dc);
        QCOMPARE(kind == DmmData::Resistance ? ReadingText::resistanceLabel(d) : ReadingText::voltageLabel(d), label);
    }

    void resistanceInOhms_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("exponent");
        QTest::addColumn<double>("ohms");

        // Each step of the exponent is a factor of 1000: 12.5 with exponent 2 is 12.5 * 1000 *
        // 1000 = 12.5e6, and 5 with exponent -1 is 0.005.
        QTest::newRow("MΩ") << 12.5 << 2 << 12.5e6;
        QTest::newRow("Ω") << 470.0 << 0 << 470.0;
        QTest::newRow("kΩ") << 3.3 << 1 << 3300.0;
        QTest::newRow("GΩ") << 0.5 << 3 << 0.5e9;
        QTest::newRow("TΩ") << 1.0 << 4 << 1e12;
        QTest::newRow("mΩ") << 5.0 << -1 << 0.005;
        // The extreme exponents must end in infinity and in 0, as a double does when it overflows
        // or underflows.
        QTest::newRow("huge exponent") << 1.0 << INT_MAX << qInf();
        QTest::newRow("tiny exponent") << 1.0 << INT_MIN << 0.0;
        QTest::newRow("infinite value") << -qInf() << 2 << -qInf();
    }

    void resistanceInOhms()
    {
        QFETCH(double, value);
        QFETCH(int, exponent);
        QFETCH(double, ohms);
        DmmData d;
        d.setNumericValue(value);
        d.setUnitExponent(exponent);
        QCOMPARE(ReadingText::resistanceOhms(d), ohms);
    }

    void nanStaysNan()
    {
        DmmData d;
        d.setNumericValue(qQNaN());
        d.setUnitExponent(2);
        // NaN is not equal even to itself, so it is tested with isnan() and kept out of the table
        // above.
        QVERIFY(std::isnan(ReadingText::resistanceOhms(d)));
    }

    void infoValues_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QList<int>>("read"); // elements 0 .. 4 and -1

        QTest::newRow("full") << QVariantList{1, 2, 3, 4, 5} << QList<int>{1, 2, 3, 4, 5, 0};
        QTest::newRow("short") << QVariantList{7, 8} << QList<int>{7, 8, 0, 0, 0, 0};
        QTest::newRow("empty") << QVariantList{} << QList<int>{0, 0, 0, 0, 0, 0};
        // A text such as "12" and a bool are converted, to 12 and 1. "x", the null variant and the
        // nested list give 0.
        QTest::newRow("no numbers") << QVariantList{"x", QVariant(), "12", QVariantList{1}, true}
                                    << QList<int>{0, 0, 12, 0, 1, 0};
    }

    void infoValues()
    {
        QFETCH(QVariantList, values);
        QFETCH(QList<int>, read);
        const DmmData::Info info(true, values);
        QList<int> got;
        // The index -1 lies outside every list and must read as 0, like one past the end.
        for (int index : {0, 1, 2, 3, 4, -1})
            got << ReadingText::infoValue(info, index);
        QCOMPARE(got, read);
    }

    void slotNumberDoesNotOverflow()
    {
        const DmmData::Info info(true, {INT_MAX, INT_MAX, INT_MIN});
        // Each factor is widened before it is multiplied, because 100 * INT_MAX would overflow an
        // int. The expected number is 234075717522.
        QCOMPARE(ReadingText::slotNumber(info), 100 * qint64(INT_MAX) + 10 * qint64(INT_MAX) + qint64(INT_MIN));
    }
};

QTEST_GUILESS_MAIN(TestReadingText)
#include "tst_readingtext.moc"
