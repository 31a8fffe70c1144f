#include "chartfixture.h"

#include <QLocale>
#include <QtTest>

// Time labels under the x axis and in the cursor read-out, in a locale with
// digits of its own (run with LC_ALL set to an Arabic or Persian locale):
// plain digits, as the tables write them.
class TestChartLocale : public QObject
{
    Q_OBJECT

private:
    using F = ChartFixture;

    static bool plainDigits(const QString &text)
    {
        for (const QChar c : text) {
            if (c.isDigit() && (c < QLatin1Char('0') || c > QLatin1Char('9')))
                return false;
        }
        return true;
    }

private slots:
    // The run means something only where the locale's own time format
    // would not write plain digits.
    void localeHasDigitsOfItsOwn()
    {
        const QString native = QLocale::system().toString(QTime(10, 0, 5), QStringLiteral("hh:mm:ss"));
        QVERIFY2(!plainDigits(native), qPrintable(QLocale::system().name() + QStringLiteral(": ") + native));
    }

    void timeLabelsHavePlainDigits()
    {
        auto chart = F::make(800, 400);
        QVERIFY(chart);
        F::append(*chart, F::ramp(30, 1, 60));
        F::render(*chart);
        const QStringList labels = chart->xLabels();
        QCOMPARE(labels.size(), chart->xGridCount());
        QCOMPARE(labels.first(), QStringLiteral("10:00:00"));
        QCOMPARE(labels.at(1), QStringLiteral("10:00:%1").arg(chart->xLabelStep(), 2, 10, QLatin1Char('0')));
        for (const QString &label : labels)
            QVERIFY2(plainDigits(label), qPrintable(label));

        F::move(*chart, F::at(*chart, 0, 100));
        F::render(*chart);
        QVERIFY(chart->cursorVisible());
        QCOMPARE(chart->readoutText(), QStringList{QStringLiteral("10:00:00: 1MΩ")});
    }
};

QTEST_MAIN(TestChartLocale)
#include "tst_chartlocale.moc"
