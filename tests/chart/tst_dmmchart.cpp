/*
 * Exercises the chart widget through ChartFixture, which makes a chart with a plot of the wanted
 * size, appends values, sends mouse moves and drags, and renders the widget to an image. The tests
 * hold what the chart reports, such as ranges, steps and the zero row, against the pixels it
 * painted. Appended points show up in scale and layout once the chart is rendered, so the usual
 * order is append, render, then check. The small helpers at the top count dark or coloured pixels
 * and find texts in the image.
 */
#include "chartfixture.h"
#include "lockedfolder.h"

#include <QImageReader>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

// The chart widget: scale, grid and labels as state and as pixels, the
// layers, odd values and sizes, and the picture it saves.
class TestDMMChart : public QObject
{
    Q_OBJECT

private:
    using F = ChartFixture;
    static constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    static constexpr double inf = std::numeric_limits<double>::infinity();

    // Counts paints of a widget.
    class PaintCounter : public QObject
    {
    public:
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++paints;
            // False lets the event go on to the widget, which still paints as usual.
            return false;
        }
    };

    // Counts the dark pixels from x0 to x1, both included; a true result adds 1.
    static int darkInRow(const QImage &img, int y, int x0, int x1)
    {
        int n = 0;
        for (int x = x0; x <= x1; ++x)
            n += F::isDark(img.pixel(x, y));
        return n;
    }
    static int darkInColumn(const QImage &img, int x, int y0, int y1)
    {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            n += F::isDark(img.pixel(x, y));
        return n;
    }
    // Groups of dark columns in a band of rows, gaps of more than 8 pixels
    // apart: one group per text.
    static QVector<int> textCentres(const QImage &img, int y0, int y1)
    {
        QVector<int> centres;
        // -1 means no group has begun yet, so the first dark column closes none.
        int groupStart = -1;
        // Far enough left that a dark column at x = 0 already begins a group.
        int lastDark = -100;
        for (int x = 0; x < img.width(); ++x) {
            bool dark = false;
            for (int y = y0; y <= y1 && !dark; ++y)
                dark = F::isDark(img.pixel(x, y));
            if (!dark)
                continue;
            // Gaps between letters stay within a group. Dark columns at 10-20, 24-30 and 45-50
            // give two groups, 10-30 and 45-50, with the centres 20 and 47.
            if (x - lastDark > 8) {
                if (groupStart >= 0)
                    centres.append((groupStart + lastDark) / 2);
                groupStart = x;
            }
            lastDark = x;
        }
        // The last group has no later one to close it, so it is added after the loop.
        if (groupStart >= 0)
            centres.append((groupStart + lastDark) / 2);
        return centres;
    }
    // The area is cut to the image, so callers may pass one that reaches past its edges.
    static int colorCount(const QImage &img, const QColor &c, const QRect &area)
    {
        int n = 0;
        for (int y = qMax(0, area.top()); y <= qMin(img.height() - 1, area.bottom()); ++y)
            for (int x = qMax(0, area.left()); x <= qMin(img.width() - 1, area.right()); ++x)
                n += F::isColor(img.pixel(x, y), c);
        return n;
    }

private slots:
    void initialState()
    {
        DMMChart chart;
        QCOMPARE(chart.leftMargin(), 60);
        QCOMPARE(chart.rightMargin(), 20);
        QCOMPARE(chart.topMargin(), 40);
        QCOMPARE(chart.bottomMargin(), 40);
        QCOMPARE(chart.lineCount(), 1);
        QCOMPARE(chart.line(0)->color(), QColor(250, 150, 0, 255));
        QCOMPARE(chart.cursorColor(), QColor(0, 100, 250, 255));
        QCOMPARE(chart.backgroundColor(), QColor(Qt::white));
        // -1 stands for no point under the cursor.
        QCOMPARE(chart.cursorIndex(), -1);
        QVERIFY(!chart.hasData());
        QVERIFY(chart.hasMouseTracking());
        QCOMPARE(chart.metaObject()->className(), "DMMChart");
    }

    // The value range is the data's with a tenth added, and reaches at least from -1.1 to 1.1:
    // 0..250 gives -1.1 to 275. With a step of 30 this leaves room for 9 lines above zero and none
    // below. Along x, 1000 points on 200 pixels are 0.2 pixels apart; 400 of them make a step of
    // 80 pixels, which fits 2 times.
    void geometry_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<QVector<double>>("values");
        QTest::addColumn<double>("yMin");
        QTest::addColumn<double>("yMax");
        QTest::addColumn<double>("xScale");
        QTest::addColumn<int>("xLabelStep");
        QTest::addColumn<int>("xGridCount");
        QTest::addColumn<double>("yLabelStep");
        QTest::addColumn<int>("up");
        QTest::addColumn<int>("down");
        QTest::addColumn<int>("L"); // left margin, wide enough for the labels

        QTest::newRow("empty") << 800 << 400 << QVector<double>{} << -1.1 << 1.1 << 0.0 << 0 << 0 << 0.0 << 0 << 0
                               << 60;
        QTest::newRow("one point") << 800 << 400 << QVector<double>{5} << -1.1 << 5.5 << 800.0 << 1 << 1 << 0.5 << 11
                                   << 2 << 60;
        QTest::newRow("100 points 0..250") << 800 << 400 << F::ramp(100, 0, 250) << -1.1 << 275.0 << 8.0 << 10 << 10
                                           << 30.0 << 9 << 0 << 80;
        QTest::newRow("500 Mohm") << 800 << 400 << F::ramp(50, 0, 5e8) << -1.1 << 5.5e8 << 16.0 << 5 << 10
                                  << 41250050.0 << 13 << 0 << 100;
        QTest::newRow("negative") << 800 << 400 << F::ramp(10, -3, -30) << -33.0 << 1.1 << 80.0 << 1 << 10 << 3.0
                                  << 0 << 11 << 80;
        QTest::newRow("narrow, many points") << 200 << 100 << F::ramp(1000, 0, 1) << -1.1 << 1.1 << 0.2 << 400 << 2
                                             << 0.8 << 1 << 1 << 60;
    }

    void geometry()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(QVector<double>, values);
        QFETCH(double, yMin);
        QFETCH(double, yMax);
        QFETCH(double, xScale);
        QFETCH(int, xLabelStep);
        QFETCH(int, xGridCount);
        QFETCH(double, yLabelStep);
        QFETCH(int, up);
        QFETCH(int, down);
        QFETCH(int, L);

        auto chart = F::make(w, h);
        QVERIFY(chart);
        // A new margin takes effect at the next resize, so it is set before it. With L = 80 the
        // chart becomes 900 x 480, which leaves exactly 800 x 400 for the plot.
        chart->setLeftMargin(L);
        chart->resize(L + w + 20, h + 80);
        F::append(*chart, values);
        const QImage img = F::render(*chart);

        QCOMPARE(chart->plotRect(), QRect(L, 40, w, h));
        QCOMPARE(chart->yMin(), yMin);
        QCOMPARE(chart->yMax(), yMax);
        QCOMPARE(chart->xScale(), xScale);
        QCOMPARE(chart->xLabelStep(), xLabelStep);
        QCOMPARE(chart->xGridCount(), xGridCount);
        QCOMPARE(chart->yLabelStep(), yLabelStep);
        QCOMPARE(chart->yGridCountUp(), up);
        QCOMPARE(chart->yGridCountDown(), down);
        QCOMPARE(chart->firstIndex(), 0);
        // An empty chart reports -1 here.
        QCOMPARE(chart->lastIndex(), values.size() - 1);

        // R and B are the last column and row inside the plot; the axes run one pixel outside it,
        // in column L - 1 and row B + 1.
        const int T = 40, R = L + w - 1, B = T + h - 1;
        const int Z = chart->zeroY();
        // The row of value 0, cut to a whole pixel: for 0..250 it is int(40 + 398.4) = 438.
        QCOMPARE(Z, int(T + chart->yScale() * yMax));

        // Axes.
        QVERIFY(F::isDark(img.pixel(L + w / 2, B + 1)));
        QVERIFY(F::isDark(img.pixel(L - 1, T + h / 2)));
        // One x tick per vertical grid line, one y tick per horizontal one
        // (the zero line's from both passes).
        QCOMPARE(darkInRow(img, B + 3, L, R + 1), xGridCount);
        // The zero line adds one tick to those above and below it.
        QCOMPARE(darkInColumn(img, L - 3, T - 1, B + 1), up + down + 1);
        for (int i = 0; i < xGridCount; ++i) {
            // Columns of the x grid are rounded to the nearest pixel, while the rows further down
            // are cut off; the test has to follow both to hit the lines.
            const int x = int(i * chart->xGridStep() + L + 0.5);
            QVERIFY(F::isDark(img.pixel(x, B + 3)));
            // A dotted line is dark only in part, so a fifth of the height is enough.
            QVERIFY2(darkInColumn(img, x, T, B) > h / 5, "dotted vertical grid line");
        }
        for (int j = -down; j <= up; ++j) {
            const int y = int(Z - j * chart->yGridStep());
            QVERIFY(F::isDark(img.pixel(L - 3, y)));
            QVERIFY2(darkInRow(img, y, L, R) > w / 5, "dotted horizontal grid line");
        }
        // One time label under each x tick, centred on it.
        const QFontMetrics fm(chart->font());
        const QVector<int> labels = textCentres(img, B + 7, B + 6 + fm.height());
        QCOMPARE(labels.size(), xGridCount);
        for (int i = 0; i < labels.size(); ++i)
            QVERIFY(qAbs(labels.at(i) - int(i * chart->xGridStep() + L + 0.5)) <= 3);

        // The curve passes through its first and last vertex.
        if (!values.isEmpty()) {
            const QColor orange(250, 150, 0);
            // With a single value both indexes are 0 and the same vertex is checked twice.
            for (int k : {0, int(values.size()) - 1}) {
                const QPoint p(int(k * xScale + L), int(Z - chart->yScale() * values.at(k)));
                QVERIFY2(colorCount(img, orange, QRect(p, QSize(1, 1))) == 1, qPrintable(QString::number(k)));
            }
        }
    }

    void emptyChartShowsZeroLineAndTitles()
    {
        auto chart = F::make(800, 400);
        QVERIFY(chart);
        chart->setXAxisTitle(QStringLiteral("Time"));
        chart->setYAxisTitle(QStringLiteral("Value(M)"));
        const QImage img = F::render(*chart);
        // The plot gives way to the title and the widest label.
        const int L = chart->plotRect().left(), T = 40, B = 439;
        QVERIFY(L > 60);
        // The right edge stays where the 60 pixel margin had put it; only the left edge moves.
        QCOMPARE(chart->plotRect().right(), 60 + 799);
        // The empty range is -1.1 to 1.1, so zero lies halfway down the 400 rows.
        QCOMPARE(chart->zeroY(), T + 200);
        QVERIFY(darkInRow(img, T + 200, L, 60 + 799) > 200);
        // Dark pixels in any other row of the plot would be grid lines, which an empty chart must
        // not have.
        int otherDark = 0;
        for (int y = T; y <= B; ++y)
            if (y != T + 200)
                otherDark += darkInRow(img, y, L, 60 + 799);
        QCOMPARE(otherDark, 0);
        // Zero labels left of the axis, the y title further left and turned
        // (taller than wide), the x title centred below.
        QVERIFY(darkInRow(img, T + 200, L - 50, L - 8) > 0);
        // Grows into the box around the dark pixels of the 20 leftmost columns, where only the
        // title should be.
        QRect yTitle;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < 20; ++x)
                if (F::isDark(img.pixel(x, y)))
                    yTitle |= QRect(x, y, 1, 1);
        QVERIFY(yTitle.height() > yTitle.width());
        QVERIFY(qAbs(yTitle.center().y() - (T + 200)) <= 3);
        const QVector<int> below = textCentres(img, B + 7, img.height() - 1);
        QCOMPARE(below.size(), 1);
        QVERIFY(qAbs(below.first() - (L + (60 + 800 - L) / 2)) <= 3);
    }

    void titlesAndMarginsRepaintOnlyWhenChanged()
    {
        auto chart = F::make(400, 200);
        QVERIFY(chart);
        chart->setXAxisTitle(QStringLiteral("Time"));
        // Uses up the paint that the first title asked for, so the counter starts with nothing
        // pending.
        F::render(*chart);
        PaintCounter counter;
        chart->installEventFilter(&counter);
        chart->setXAxisTitle(QStringLiteral("Time"));
        // The y title has not been set so far, so an empty one is no change.
        chart->setYAxisTitle(QString());
        QTest::qWait(50);
        QCOMPARE(counter.paints, 0);
        chart->setYAxisTitle(QStringLiteral("Value(V)"));
        QTRY_VERIFY(counter.paints > 0);

        // A margin moves the plot area only at the next resize.
        const QRect before = chart->plotRect();
        chart->setLeftMargin(100);
        chart->setBottomMargin(70);
        F::render(*chart);
        QCOMPARE(chart->plotRect(), before);
        chart->resize(chart->size() + QSize(1, 1));
        F::render(*chart);
        // The widget was 480 x 280 and grew by one pixel each way, so the plot is now 361 x 171.
        QCOMPARE(chart->plotRect(), QRect(100, 40, 481 - 20 - 100, 281 - 70 - 40));
    }

    void oddValuesNeitherHangNorWreckTheScale()
    {
        auto chart = F::make(800, 400);
        QVERIFY(chart);
        F::append(*chart, {1, nan, 2, inf, 3, -inf, 4});
        F::render(*chart);
        // The largest finite value is 4, and a tenth more is 4.4; the infinities have no part in
        // it.
        QCOMPARE(chart->yMax(), 4.4);
        QCOMPARE(chart->yMin(), -1.1);

        chart->clearPoints();
        const double big = std::numeric_limits<double>::max();
        // A tenth more than the largest double overflows, and so does the span between these two
        // extremes; the scale has to stay finite nevertheless.
        F::append(*chart, {big, -big, 1e308, 5e-324});
        const QImage img = F::render(*chart);
        QVERIFY(std::isfinite(chart->yMax()) && std::isfinite(chart->yMin()));
        QVERIFY(chart->yScale() > 0);
        // Grid lines are at least 30 pixels apart, so 400 pixels hold 13 of them, with one to
        // spare for rounding.
        QVERIFY(chart->yGridCountUp() <= 400 / 30 + 1);
        QVERIFY(chart->yGridCountDown() <= 400 / 30 + 1);
        QVERIFY(!img.isNull());

        chart->clearPoints();
        F::append(*chart, {nan, nan, nan});
        F::render(*chart);
        // Points without a finite value leave the chart with the range of an empty one.
        QCOMPARE(chart->yMax(), 1.1);
        QCOMPARE(chart->yMin(), -1.1);
    }

    void nonFiniteValuesBreakTheLine()
    {
        auto chart = F::make(800, 400);
        QVERIFY(chart);
        // Vertices 160 pixels apart; the NaN sits at the third.
        F::append(*chart, {10, 10, nan, 10, 10});
        const QImage img = F::render(*chart);
        const QColor orange(250, 150, 0);
        // The row in which both level stretches of value 10 must lie.
        const int L = 60, y = int(chart->zeroY() - chart->yScale() * 10);
        // From vertex 0 to vertex 1, both end pixels included.
        QCOMPARE(colorCount(img, orange, QRect(L, y, 161, 1)), 161);
        // The NaN would stand at 320. Nothing may be drawn between the vertices at 160 and 480,
        // and three rows on either side are searched in case a line slopes away.
        QCOMPARE(colorCount(img, orange, QRect(L + 170, y - 3, 300, 7)), 0);
        QCOMPARE(colorCount(img, orange, QRect(L + 480, y, 161, 1)), 161);

        // A point alone between breaks is still drawn.
        chart->clearPoints();
        F::append(*chart, {nan, 7, nan});
        const QImage lone = F::render(*chart);
        QCOMPARE(colorCount(lone, orange, QRect(0, 0, lone.width(), lone.height())), 1);
    }

    // The margins take 80 pixels in each direction, so on their own they leave plots of 0, -70 and
    // 1 pixel, and one that is 820 wide and 1 high.
    void degenerateSizesDoNotHang_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("zero plot") << QSize(80, 80);
        QTest::newRow("negative plot") << QSize(10, 10);
        QTest::newRow("one pixel") << QSize(81, 81);
        QTest::newRow("flat") << QSize(900, 81);
    }

    void degenerateSizesDoNotHang()
    {
        QFETCH(QSize, size);
        auto chart = F::make(100, 100);
        QVERIFY(chart);
        chart->resize(size);
        F::append(*chart, F::ramp(5000, -1e12, 1e12));
        F::render(*chart);
        // The plot's width can be negative here, in which case no grid line is allowed.
        QVERIFY(chart->xGridCount() <= qMax(0, chart->plotRect().width()));
        QVERIFY(chart->yGridCountUp() >= 0);
        // The points are kept even when there is no room to draw them.
        QCOMPARE(chart->lastIndex(), 4999);
        chart->clearPoints();
        F::render(*chart);
        QVERIFY(!chart->hasData());
    }

    void appendWhileZoomedShowsAfterZoomEnds()
    {
        auto chart = F::make(800, 400);
        QVERIFY(chart);
        F::append(*chart, F::ramp(100, 0, 100));
        F::render(*chart);
        // Dragging to the right zooms in. Points are 8 pixels apart, so 167 / 8 = 20.9 makes 20
        // the last visible index.
        F::drag(*chart, F::at(*chart, 79, 10), F::at(*chart, 167, 100));
        const QImage zoomed = F::render(*chart);
        QVERIFY(chart->isZoomed());

        F::append(*chart, {1000});
        // The new value is far above the old scale; were it taken in now, the zoomed picture would
        // change.
        QCOMPARE(F::render(*chart), zoomed);
        QCOMPARE(chart->lastIndex(), 20);

        // Dragging to the left ends the zoom, and only then do index 100 and the new maximum of
        // 1000 * 1.1 count.
        F::drag(*chart, F::at(*chart, 400, 300), F::at(*chart, 300, 300));
        F::render(*chart);
        QVERIFY(!chart->isZoomed());
        QCOMPARE(chart->lastIndex(), 100);
        QCOMPARE(chart->yMax(), 1100.0);
    }

    void clearDuringZoomIsSafe()
    {
        auto chart = F::make(800, 400);
        QVERIFY(chart);
        F::append(*chart, F::ramp(100, 0, 100));
        F::render(*chart);
        F::drag(*chart, F::at(*chart, 400, 10), F::at(*chart, 700, 100));
        F::render(*chart);
        QVERIFY(chart->isZoomed());
        QVERIFY(chart->firstIndex() >= 50);

        chart->clearPoints();
        QVERIFY(!chart->hasData());
        // Three points are fewer than the first index of the old zoom, so a visible window kept
        // over the clear would lie beyond the data.
        F::append(*chart, {1, 2, 3});
        F::render(*chart);
        QVERIFY(!chart->isZoomed());
        QCOMPARE(chart->firstIndex(), 0);
        QCOMPARE(chart->lastIndex(), 2);
    }

    // A null point and a series number other than 0 are refused, since the chart has a single
    // series; the last append shows that the refusals did no harm.
    void badAppendsAreIgnored()
    {
        DMMChart chart;
        chart.appendPoint(nullptr, 0);
        chart.appendPoint(new ChartPoint(1, QDateTime(), QString()), 1);
        chart.appendPoint(new ChartPoint(1, QDateTime(), QString()), -1);
        QVERIFY(!chart.hasData());
        chart.appendPoint(new ChartPoint(1, QDateTime(), QString()), 0);
        QVERIFY(chart.hasData());
    }

    void saveImageWritesThePictureOnShow()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        auto chart = F::make(800, 400);
        QVERIFY(chart);

        // Without points: axes and zero line only.
        QVERIFY(chart->saveImage(dir.filePath("empty.png")));
        QCOMPARE(QImage(dir.filePath("empty.png")).convertToFormat(QImage::Format_RGB32), F::render(*chart));

        F::append(*chart, F::ramp(30, 1, 60));
        // The move below needs points already laid out, so the chart is rendered first.
        F::render(*chart);
        F::move(*chart, F::at(*chart, 300, 100));
        const QImage shown = F::render(*chart);
        QVERIFY(chart->cursorVisible());
        QVERIFY(chart->saveImage(dir.filePath("cursor.png")));
        const QImage saved = QImage(dir.filePath("cursor.png")).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(saved, shown);
        // Makes sure that the cursor really is in the picture; two images without it would be
        // equal as well.
        QVERIFY(colorCount(saved, chart->cursorColor(), saved.rect()) > 100);

        QVERIFY(chart->saveImage(dir.filePath("chart.jpg")));
        QImageReader jpeg(dir.filePath("chart.jpg"));
        QCOMPARE(jpeg.format(), QByteArray("jpeg"));
        QCOMPARE(jpeg.size(), chart->size());

        // A point appended since the last paint is in the picture.
        F::append(*chart, {500});
        // No render comes before this call, so saving itself has to bring the scale up to date:
        // 500 * 1.1 = 550.
        QVERIFY(chart->saveImage(dir.filePath("fresh.png")));
        QCOMPARE(chart->yMax(), 550.0);

    }

    // A picture that cannot be written says why, and leaves an earlier file
    // of that name as it was.
    void saveImageFailures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unknown format")
            << "chart.notaformat"
            << "The ending .notaformat names no picture type that can be written; use .jpg, .png or .bmp.";
        QTest::newRow("no ending") << "chart"
                                   << "The name has no ending that names a picture type; use .jpg, .png or .bmp.";
        // The star stands for the reason the system gives, which differs between platforms.
        QTest::newRow("folder missing") << "missing/chart.png" << "The file cannot be created there: *";
        QTest::newRow("folder is a file") << "plain/chart.png" << "The file cannot be created there: *";
        QTest::newRow("folder not writable") << "locked/chart.png" << "The file cannot be created there: *";
    }

    void saveImageFailures()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        // Supplies the folder locked, with an earlier chart.png in it, and a plain file called
        // plain that cannot serve as a folder.
        LockedFolder dir(QStringLiteral("chart.png"));
        QVERIFY(dir.isValid());
        if (name.startsWith("locked") && !dir.locks())
            QSKIP("this user may write into any folder");

        auto chart = F::make(400, 200);
        QVERIFY(chart);
        F::append(*chart, F::ramp(10, 1, 5));
        QString why;
        QVERIFY(!chart->saveImage(dir.filePath(name), &why));
        QVERIFY2(QRegularExpression(QRegularExpression::wildcardToRegularExpression(reason)).match(why).hasMatch(),
                 qPrintable(why));
        // A text ending like this would have an empty system reason.
        QVERIFY(!why.endsWith(": ."));
        QVERIFY(!QFile::exists(dir.filePath(name)) || name.startsWith("locked"));
        if (name.startsWith("locked")) {
            QFile earlier(dir.filePath(name));
            QVERIFY(earlier.open(QIODevice::ReadOnly));
            QCOMPARE(earlier.readAll(), QByteArray("earlier"));
        }
        // No temporary left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({"locked", "plain"}));
    }

    // Y labels as wide as values from 1 to 10^7 MOhm make: the plot moves
    // right until the widest fits, nothing is cut at the widget's edge, and
    // the turned y title keeps clear of the labels. Set up as the window sets
    // up its resistance chart, which plots ohms.
    void yLabelsFitTheMargin_data()
    {
        QTest::addColumn<double>("megohms");
        // Eight rows, from 1 to 10^7 in powers of ten, each named after its value.
        for (double m = 1; m <= 1e7; m *= 10)
            QTest::addRow("%g MOhm", m) << m;
        QTest::newRow("17 GOhm") << 17000.0;
        QTest::newRow("-10^7 MOhm") << -1e7;
    }

    void yLabelsFitTheMargin()
    {
        QFETCH(double, megohms);
        auto chart = std::make_unique<DMMChart>();
        chart->setLeftMargin(70);
        chart->setBottomMargin(50);
        chart->setYLabelDecimals(2);
        chart->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
        chart->resize(600, 400);
        chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(chart.get()));
        F::append(*chart, F::ramp(20, 0, megohms * 1e6));

        // The title's pixels are what the picture with the title has beyond
        // the picture without it, moved right as far as the title moves the
        // plot: the labels keep their distance to the axis.
        const QImage bare = F::render(*chart);
        const int bareLeft = chart->plotRect().left();
        chart->setYAxisTitle(QStringLiteral("Value(M)"));
        const QImage withTitle = F::render(*chart);
        const QRect plot = chart->plotRect();
        // How far the title pushed the plot. If it went from 90 to 110, the shift is 20 and a
        // label pixel at x = 30 of the bare picture belongs at 50 now.
        const int shift = plot.left() - bareLeft;
        QVERIFY(plot.left() >= 70);
        QCOMPARE(plot.right(), 600 - 20 - 1);
        QCOMPARE(plot.top(), 40);

        QRect title, labels;
        // The limits leave out the time labels below the plot and the axis with its ticks.
        for (int y = 0; y < plot.bottom() + 7; ++y) {
            for (int x = 0; x < plot.left() - 5; ++x) {
                // The first columns have no counterpart in the bare picture and count as white.
                const QRgb moved = x >= shift ? bare.pixel(x - shift, y) : qRgb(255, 255, 255);
                if (F::isDark(moved))
                    labels |= QRect(x, y, 1, 1);
                else if (F::isDark(withTitle.pixel(x, y)))
                    title |= QRect(x, y, 1, 1);
            }
        }
        QVERIFY(!title.isEmpty());
        QVERIFY(!labels.isEmpty());
        // A text that touches column 0 might have been cut off there.
        QVERIFY2(title.left() > 0 && labels.left() > 0,
                 qPrintable(QStringLiteral("title from %1, labels from %2").arg(title.left()).arg(labels.left())));
        // At least one blank column between the title and the labels.
        QVERIFY2(title.right() + 1 < labels.left(),
                 qPrintable(QStringLiteral("title to %1, labels from %2").arg(title.right()).arg(labels.left())));
        // The title centred on the plot's height.
        QVERIFY(qAbs(title.center().y() - plot.center().y()) <= 3);
        // Labels end where the ticks begin.
        QVERIFY(labels.right() <= plot.left() - 7);
        // The labels must also keep close to the axis, not merely clear of it.
        QVERIFY(labels.right() >= plot.left() - 10);

        // The margin follows the scale: small values again, the plot is
        // where it would have been with only them.
        chart->clearPoints();
        F::append(*chart, {0.5, 0.2});
        F::render(*chart);
        DMMChart fresh;
        fresh.setLeftMargin(70);
        fresh.setBottomMargin(50);
        fresh.setYAxisTitle(QStringLiteral("Value(M)"));
        fresh.setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
        fresh.resize(600, 400);
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        F::append(fresh, {0.5, 0.2});
        F::render(fresh);
        // The wide labels are gone, and so must be the room made for them; a margin that could
        // only grow would fail here.
        QCOMPARE(chart->plotRect(), fresh.plotRect());
        QVERIFY(fresh.plotRect().left() < 80);
    }
};

QTEST_MAIN(TestDMMChart)
#include "tst_dmmchart.moc"
