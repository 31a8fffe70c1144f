/*
 * Draws the same made-up series twice, once through all its vertices and once reduced, and
 * compares the two images pixel by pixel. make builds the values together with the mapping to the
 * plot and the places of the spikes; draw paints them with one of the two CurvePainter functions.
 * A few differing pixels are allowed, but the tip of each spike must be there in the reduced
 * picture. A last test repeats the comparison for a window inside a longer series.
 */
#include "curvepainter.h"
#include "minmaxpyramid.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <limits>

// The reduced curve (a few vertices per pixel column) against the curve
// through every vertex on an 800 x 400 plot: nearly the same pixels, and
// no one-sample spike lost.
class TestCurveReduction : public QObject
{
    Q_OBJECT

private:
    static const int W = 800;
    static const int H = 400;

    // A series with what is needed to judge its picture: spikes holds the indexes of the lone
    // peaks in rising order, and map turns an index and a value into a pixel.
    struct DataSet
    {
        MinMaxPyramid values;
        QVector<int> spikes;
        CurveMapping map;
    };

    // Noise over a slow wave, with single-sample spikes up and down at
    // fixed places; NaN every nanEvery samples when asked.
    static DataSet make(int count, int nanEvery)
    {
        DataSet d;
        // A fixed seed, so the count of differing pixels is the same from run to run.
        QRandomGenerator rng(4711);
        for (int i = 0; i < count; ++i) {
            double v = 100 + 40 * std::sin(i * 6.0 / count) + rng.bounded(20.0);
            // The indexes 500, 1497, 2494 and so on, the first spike down to -60 and the next up
            // to 240. Wave and noise stay between 60 and 160, so a spike stands well clear of
            // them.
            if (i % 997 == 500) {
                v = (i / 997) % 2 ? 240 : -60;
                d.spikes.append(i);
            }
            // With 1500 the gaps fall at 750, 2250 and so on; spikes are spared because their tips
            // are looked up later.
            if (nanEvery && i % nanEvery == nanEvery / 2 && i % 997 != 500)
                v = std::numeric_limits<double>::quiet_NaN();
            d.values.append(v);
        }
        // A tenth more than the spikes on both sides, so their tips lie inside the picture: at 400
        // / 330 pixels per unit about row 29 and row 392.
        const double yMax = 264, yMin = -66;
        d.map.left = 0;
        d.map.top = 0;
        d.map.bottom = H - 1;
        d.map.xScale = double(W) / count;
        d.map.yScale = H / (yMax - yMin);
        d.map.zeroY = int(d.map.yScale * yMax);
        return d;
    }

    static QImage draw(const DataSet &d, bool reduced)
    {
        QImage img(W, H, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        // The painter does not smooth by default, so a pixel is either the pen's colour or white
        // and can be compared exactly.
        p.setPen(QPen(QColor(250, 150, 0), 1));
        if (reduced)
            CurvePainter::drawReduced(p, d.values, 0, d.values.size() - 1, d.map);
        else
            CurvePainter::drawEveryVertex(p, d.values, 0, d.values.size() - 1, d.map);
        return img;
    }

private slots:
    // The number of points per column is count / 800: 1.25 for the first row, 15 for 12000 points
    // and 250 for 200000.
    void reducedPictureIsThePicture_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("nanEvery");
        QTest::newRow("1000 points, one or two per column") << 1000 << 0;
        QTest::newRow("5000 points") << 5000 << 0;
        QTest::newRow("12000 points, columns of 15") << 12000 << 0;
        QTest::newRow("20000 points") << 20000 << 0;
        QTest::newRow("200000 points, dense columns") << 200000 << 0;
        QTest::newRow("20000 points with NaN gaps") << 20000 << 1500;
    }

    void reducedPictureIsThePicture()
    {
        QFETCH(int, count);
        QFETCH(int, nanEvery);
        const DataSet d = make(count, nanEvery);
        const QImage every = draw(d, false);
        const QImage reduced = draw(d, true);

        int differ = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                differ += every.pixel(x, y) != reduced.pixel(x, y);
        // 50 of 320000 pixels. That allowance could hide a lost spike tip, which is why the tips
        // are checked one by one below.
        QVERIFY2(differ <= 50, qPrintable(QStringLiteral("%1 pixels differ").arg(differ)));

        const QRgb orange = QColor(250, 150, 0).rgb();
        // Keeps the loop from passing without a check; the row of 1000 points has a single spike,
        // at 500.
        QVERIFY(!d.spikes.isEmpty());
        for (int i : d.spikes) {
            const QPoint tip(d.map.x(i), d.map.y(d.values.value(i)));
            QVERIFY2(reduced.pixel(tip) == orange, qPrintable(QStringLiteral("spike at %1").arg(i)));
        }
    }

    void partialRangesAndZoom()
    {
        // A visible window in the middle of the series (a zoom) reduces the
        // same way as a whole series.
        const DataSet d = make(50000, 0);
        CurveMapping map = d.map;
        const int first = 12345, last = 32344;
        // The window holds 20000 points, so one point takes 0.04 pixels and a column gets 25 of
        // them.
        map.xScale = double(W) / (last - first + 1);
        QImage every(W, H, QImage::Format_RGB32), reduced(W, H, QImage::Format_RGB32);
        every.fill(Qt::white);
        reduced.fill(Qt::white);
        {
            // The block ends the painter before the image is read.
            QPainter p(&every);
            CurvePainter::drawEveryVertex(p, d.values, first, last, map);
        }
        {
            QPainter p(&reduced);
            CurvePainter::drawReduced(p, d.values, first, last, map);
        }
        int differ = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                differ += every.pixel(x, y) != reduced.pixel(x, y);
        QVERIFY2(differ <= 50, qPrintable(QString::number(differ)));
    }
};

QTEST_MAIN(TestCurveReduction)
#include "tst_curvereduction.moc"
