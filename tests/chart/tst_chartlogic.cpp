/*
 * Checks the chart's calculations without showing a chart: the pyramid's ranges against a plain
 * scan, and grid steps, labels, file names and series positions against worked-out results. Slots
 * ending in _data fill a table whose rows Qt Test feeds one by one to the slot of the same name,
 * which fetches the columns by their text names, so the two must agree. ChartLine is driven
 * directly: points are appended, then a compute call brings the range or the screen positions up
 * to date before they are read.
 */
#include "chartline.h"
#include "chartpoint.h"
#include "gridstep.h"
#include "imagefilename.h"
#include "minmaxpyramid.h"
#include "valuelabel.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <limits>

// The pure parts of the chart: value pyramid, grid steps, label texts,
// picture file names and the series' range and screen positions.
class TestChartLogic : public QObject
{
    Q_OBJECT

private:
    static constexpr double inf = std::numeric_limits<double>::infinity();
    static constexpr double nan = std::numeric_limits<double>::quiet_NaN();

    // The reference result for the pyramid: a scan of the finite values from first to last, both
    // included. Without a finite value in reach the Range stays as it was constructed, which has
    // to count as empty.
    static MinMaxPyramid::Range bruteRange(const std::vector<double> &v, int first, int last)
    {
        MinMaxPyramid::Range r;
        // Both ends are clamped, so -5 .. count + 5 reads just the stored values, and a reversed
        // range such as 3 .. 2 runs no turn at all.
        for (int i = std::max(first, 0); i <= last && i < static_cast<int>(v.size()); ++i) {
            if (std::isfinite(v[i])) {
                r.min = std::min(r.min, v[i]);
                r.max = std::max(r.max, v[i]);
            }
        }
        return r;
    }

private slots:
    // The counts sit on and just past the block edges: 16, then 17, and 4099, which is 3 more than
    // 16 cubed, so that the last blocks are only partly filled.
    void pyramidMatchesBruteForce_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("nonFiniteEvery");
        QTest::newRow("one value") << 1 << 0;
        QTest::newRow("one block") << 16 << 0;
        QTest::newRow("block and one") << 17 << 0;
        QTest::newRow("three levels, ragged") << 4099 << 0;
        QTest::newRow("with NaN and inf") << 5000 << 7;
        QTest::newRow("mostly NaN") << 3000 << 1;
    }

    void pyramidMatchesBruteForce()
    {
        QFETCH(int, count);
        QFETCH(int, nonFiniteEvery);
        // Seeded with the row's count, so a failing row fails again with the same values and
        // ranges.
        QRandomGenerator rng(count);
        std::vector<double> values;
        MinMaxPyramid pyramid;
        for (int i = 0; i < count; ++i) {
            double v = rng.bounded(2000.0) - 1000.0;
            // Values stay finite only where the remainder is 3. With 7 these are the indexes 3,
            // 10, 17 and so on; with 1 the remainder is 0 throughout, so no value is finite and
            // the ranges must come back empty.
            if (nonFiniteEvery && i % nonFiniteEvery != 3)
                v = (i % 3 == 0) ? nan : (i % 3 == 1 ? inf : -inf);
            values.push_back(v);
            pyramid.append(v);
        }
        QCOMPARE(pyramid.size(), count);

        // Fixed ranges for the edges: the whole series, one reaching past both ends, the last
        // value alone, and a reversed one that must be empty. Random ranges, ordered so that first
        // is not above last, follow.
        QVector<QPair<int, int>> ranges = {{0, count - 1}, {-5, count + 5}, {count - 1, count - 1}, {3, 2}};
        for (int n = 0; n < 300; ++n) {
            const int a = rng.bounded(count);
            const int b = rng.bounded(count);
            ranges.append(qMakePair(std::min(a, b), std::max(a, b)));
        }
        for (const auto &range : qAsConst(ranges)) {
            const MinMaxPyramid::Range got = pyramid.range(range.first, range.second);
            const MinMaxPyramid::Range want = bruteRange(values, range.first, range.second);
            QCOMPARE(got.isEmpty(), want.isEmpty());
            // What an empty Range holds in min and max is left open; the numbers count only when
            // there is a value.
            if (!want.isEmpty()) {
                QCOMPARE(got.min, want.min);
                QCOMPARE(got.max, want.max);
            }
        }
    }

    // A non-empty range right after clear, or a maximum above 9 later, would show that something
    // of the 1000 old values was left in the pyramid.
    void pyramidClearStartsAfresh()
    {
        MinMaxPyramid pyramid;
        for (int i = 0; i < 1000; ++i)
            pyramid.append(i);
        pyramid.clear();
        QCOMPARE(pyramid.size(), 0);
        QVERIFY(pyramid.range(0, 10).isEmpty());
        pyramid.append(-4);
        pyramid.append(9);
        QCOMPARE(pyramid.range(0, 1).min, -4.0);
        QCOMPARE(pyramid.range(0, 1).max, 9.0);
    }

    // The expected steps span at least 80 pixels: at 2.0 pixels a point 40 points are exactly
    // enough, while at 1.99 they make 79.6 and the step goes up to 50.
    void pointStep_data()
    {
        QTest::addColumn<double>("xScale");
        QTest::addColumn<int>("step");
        QTest::newRow("one point on 800") << 800.0 << 1;
        QTest::newRow("100 points on 800") << 8.0 << 10;
        QTest::newRow("exactly 40") << 2.0 << 40;
        QTest::newRow("just under 40") << 1.99 << 50;
        QTest::newRow("million points on 800") << 0.0008 << 100000;
        // Dividing 80 by this scale may land a hair beside 150; the step must not slip to the next
        // multiple because of it.
        QTest::newRow("rounding near a multiple") << 80.0 / 150.0 << 150;
        // A scale that is zero, negative or not finite gives step 0, which stands for no grid.
        QTest::newRow("zero width") << 0.0 << 0;
        QTest::newRow("negative width") << -3.0 << 0;
        QTest::newRow("NaN") << nan << 0;
        QTest::newRow("infinite") << inf << 0;
        // The 8e13 points needed do not fit an int, so the step is held at the largest multiple of
        // 50 that does, 2147483600.
        QTest::newRow("beyond int") << 1e-12 << (INT_MAX / 50) * 50;
    }

    void pointStep()
    {
        QFETCH(double, xScale);
        QFETCH(int, step);
        QCOMPARE(GridStep::pointStep(xScale), step);
    }

    // Value steps span at least 30 pixels. For 0 to 250 the scale is 400 / 276.1 = 1.449 pixels
    // per unit: a step of 20 would cover 29 pixels, too few, and 30 covers 43.
    void valueStep_data()
    {
        QTest::addColumn<double>("yScale");
        QTest::addColumn<double>("step");
        // Empty chart on 400 pixels: range -1.1 .. 1.1.
        QTest::newRow("empty chart") << 400 / 2.2 << 0.2;
        QTest::newRow("0 to 250 on 400") << 400 / 276.1 << 30.0;
        QTest::newRow("smallest step") << 3e6 << 0.00001;
        QTest::newRow("0.8 before 1") << 30 / 0.8 << 0.8;
        // 30 pixels need 41250000.08 here, just over a multiple of 50, so the step is the next
        // multiple, 41250050.
        QTest::newRow("500 Mohm on 400") << 400 / (550000000.0 + 1.1) << 41250050.0;
        QTest::newRow("first multiple") << 30 / 45.0 << 50.0;
        QTest::newRow("tens of gigaohms") << 400 / (5.5e10 + 1.1) << 4125000050.0;
        QTest::newRow("zero height") << 0.0 << 0.0;
        QTest::newRow("negative height") << -2.0 << 0.0;
        QTest::newRow("NaN") << nan << 0.0;
    }

    void valueStep()
    {
        QFETCH(double, yScale);
        QFETCH(double, step);
        QCOMPARE(GridStep::valueStep(yScale), step);
    }

    void valueStepIsSmallestQualifyingMultiple()
    {
        // Over a wide sweep of scales the multiple qualifies and the one
        // below it does not, even where the direct division rounds.
        for (double scale = 1e-15; scale < 0.6; scale *= 1.37) {
            // Below a scale of 0.6 a step of 50 covers less than 30 pixels, so the sweep stays
            // among the multiples of 50.
            const double c = GridStep::valueStep(scale);
            QVERIFY2(c * scale >= 30, qPrintable(QString::number(scale)));
            // At 50 the multiple below is 0 and proves nothing; from 1e15 on, a difference of 50
            // comes close to the rounding of a double, and the product could round up to 30.
            if (c > 50 && c < 1e15)
                QVERIFY2((c - 50) * scale < 30, qPrintable(QString::number(scale)));
            QCOMPARE(std::fmod(c, 50.0), 0.0);
        }
        // 30 divided by the smallest positive double overflows to infinity; the step must stay
        // finite all the same.
        QVERIFY(std::isfinite(GridStep::valueStep(std::numeric_limits<double>::denorm_min())));
    }

    // The sign comes as a flag beside the magnitude. From 1000 on the text counts in k and beyond
    // that in M, which is the largest unit, so 5e10 reads 50000.00M.
    void valueLabel_data()
    {
        QTest::addColumn<double>("magnitude");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("negative");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << 2 << false << "0.00";
        // Zero takes no minus sign even when the flag asks for one.
        QTest::newRow("negated zero") << 0.0 << 2 << true << "0.00";
        QTest::newRow("plain") << 270.0 << 2 << false << "270.00";
        QTest::newRow("below") << 30.0 << 2 << true << "-30.00";
        QTest::newRow("kilo") << 1500.0 << 2 << true << "-1.50k";
        QTest::newRow("kilo edge") << 1000.0 << 2 << false << "1.00k";
        QTest::newRow("mega") << 41250050.0 << 2 << false << "41.25M";
        QTest::newRow("mega twice") << 82500100.0 << 2 << false << "82.50M";
        QTest::newRow("giga as mega") << 5e10 << 2 << false << "50000.00M";
        QTest::newRow("small step") << 0.00001 << 2 << false << "0.00";
        QTest::newRow("no decimals") << 0.2 << 0 << false << "0";
        QTest::newRow("negative decimals") << 3.0 << -1 << false << "3";
        // Once divided by a million the number is still 1e294, which is written with an exponent
        // instead of hundreds of digits.
        QTest::newRow("absurd") << 1e300 << 2 << false << "1.00e+294M";
    }

    void valueLabel()
    {
        QFETCH(double, magnitude);
        QFETCH(int, decimals);
        QFETCH(bool, negative);
        QFETCH(QString, text);
        QCOMPARE(ValueLabel::text(magnitude, decimals, negative), text);
    }

    // A known picture suffix is kept in the case it was typed. Other names get .jpg added at the
    // end, not in place of what follows their last dot: run.2024 becomes run.2024.jpg.
    void imageFileName_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain name") << "/tmp/chart" << "/tmp/chart.jpg";
        QTest::newRow("jpg") << "/tmp/chart.jpg" << "/tmp/chart.jpg";
        QTest::newRow("upper case JPG") << "/tmp/chart.JPG" << "/tmp/chart.JPG";
        QTest::newRow("png kept") << "/tmp/chart.png" << "/tmp/chart.png";
        QTest::newRow("trailing dot") << "/tmp/chart." << "/tmp/chart.jpg";
        QTest::newRow("not a picture suffix") << "/tmp/run.2024" << "/tmp/run.2024.jpg";
        QTest::newRow("dotted folder") << "/tmp/a.b/chart" << "/tmp/a.b/chart.jpg";
        // A cancelled file dialog returns an empty name; completing it would turn the cancel into
        // a file called .jpg.
        QTest::newRow("empty stays empty") << "" << "";
    }

    void imageFileName()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QCOMPARE(ImageFileName::withImageSuffix(chosen), written);
    }

    // Zero always belongs to the range: 5, 7, 9 give 0 to 9, and -3, -8 give -8 to 0. NaN and the
    // infinities are passed over, and a series without finite values has the range 0 to 0.
    void seriesRange_data()
    {
        QTest::addColumn<QVector<double>>("values");
        QTest::addColumn<double>("minValue");
        QTest::addColumn<double>("maxValue");
        QTest::newRow("empty") << QVector<double>{} << 0.0 << 0.0;
        QTest::newRow("positive") << QVector<double>{5, 7, 9} << 0.0 << 9.0;
        QTest::newRow("negative") << QVector<double>{-3, -8} << -8.0 << 0.0;
        QTest::newRow("NaN and inf left out") << QVector<double>{nan, 4, inf, -inf, -2, nan} << -2.0 << 4.0;
        QTest::newRow("only NaN") << QVector<double>{nan, nan} << 0.0 << 0.0;
    }

    void seriesRange()
    {
        QFETCH(QVector<double>, values);
        QFETCH(double, minValue);
        QFETCH(double, maxValue);
        ChartLine line(QColor(250, 150, 0), nullptr);
        for (double v : values)
            line.append(new ChartPoint(v, QDateTime(), QString()));
        line.computeRange();
        QCOMPARE(line.minValue(), minValue);
        QCOMPARE(line.maxValue(), maxValue);
    }

    void screenPoints()
    {
        ChartLine line(QColor(250, 150, 0), nullptr);
        // The scales go in before the positions are computed from them; at 2.25 pixels a point the
        // positions round to the nearest pixel, so point 2 at 4.5 lands on 5.
        line.setScales(2.25, 1);
        line.computeScreenPoints();
        QCOMPARE(line.screenPointCount(), 0);
        // The search answers with an index, and with the point count when no point lies that far
        // right: 0 for an empty series, 5 for x = 100 below.
        QCOMPARE(line.firstScreenPointFrom(0), 0);

        for (int i = 0; i < 5; ++i)
            line.append(new ChartPoint(i, QDateTime(), QString()));
        line.computeScreenPoints();
        QCOMPARE(line.screenPointCount(), 5);
        QCOMPARE(line.screenPoint(0), 0);
        QCOMPARE(line.screenPoint(1), 2);
        QCOMPARE(line.screenPoint(2), 5);
        // Point 1 is at 2 and point 2 at 5, so from 3 as well as from 5 the first one is point 2.
        QCOMPARE(line.firstScreenPointFrom(3), 2);
        QCOMPARE(line.firstScreenPointFrom(5), 2);
        QCOMPARE(line.firstScreenPointFrom(100), 5);
        QCOMPARE(line.firstScreenPointFrom(-7), 0);
    }

    void clearEmptiesSeries()
    {
        ChartLine line(QColor(250, 150, 0), nullptr);
        for (int i = 0; i < 100; ++i)
            line.append(new ChartPoint(i, QDateTime::currentDateTime(), QStringLiteral("x")));
        line.clear();
        QCOMPARE(line.pointCount(), 0);
        QCOMPARE(line.values().size(), 0);
        // The range is computed again because a maximum kept from the cleared points would be 99.
        line.computeRange();
        QCOMPARE(line.maxValue(), 0.0);
    }
};

QTEST_MAIN(TestChartLogic)
#include "tst_chartlogic.moc"
