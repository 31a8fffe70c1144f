/*
 * Sends synthetic mouse events to real DMMChart widgets and checks the outcome twice over: in the
 * indexes and flags the chart reports, and in the pixels it paints. Each test builds its own
 * chart, so none depends on another. The usual path is to append points, render, send events,
 * render again and then look. The first render matters, because the mouse is matched against the
 * screen positions left by the last paint. Point spacing is the plot width divided by the number
 * of points, and the expected indexes follow from that.
 */
#include "chartfixture.h"

#include <QtTest>

// The mouse on the chart: cursor read-out snapping to the nearest point and
// its timer, the rubber-band zoom and its edge cases.
class TestChartInteraction : public QObject
{
    Q_OBJECT

private:
    using F = ChartFixture;

    // Counts exact matches only, so blended edge pixels of text are left out. The area is clipped
    // to the picture, which lets callers pass rectangles that reach past its edge.
    static int colorCount(const QImage &img, const QColor &c, const QRect &area)
    {
        int n = 0;
        for (int y = qMax(0, area.top()); y <= qMin(img.height() - 1, area.bottom()); ++y)
            for (int x = qMax(0, area.left()); x <= qMin(img.width() - 1, area.right()); ++x)
                n += F::isColor(img.pixel(x, y), c);
        return n;
    }

    // A chart of 100 points on 800 pixels: point k at plot x = 8k.
    static std::unique_ptr<DMMChart> hundredPoints()
    {
        auto chart = F::make(800, 400);
        if (chart) {
            // Room for the widest label, "100.00": a plot 800 pixels wide.
            chart->setLeftMargin(80);
            // The wider left margin would eat into the plot, so the widget grows with it: 80 left,
            // 800 plot, 20 right. 800 / 100 points gives the 8 pixels per point that the tests
            // below count on.
            chart->resize(80 + 800 + 20, chart->height());
            F::append(*chart, F::ramp(100, 0, 99));
            F::render(*chart);
        }
        return chart;
    }

private slots:
    // Spacing is 800 / 10, not 800 / 9, so the last point stands at 720 and the 80 pixels to its
    // right still belong to it.
    void nearestIndex_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("index");
        // 10 points on 800 pixels: screen positions 0, 80, ..., 720.
        QTest::newRow("left edge") << 0 << 0;
        QTest::newRow("left of the plot") << -30 << 0;
        QTest::newRow("just right of 0") << 39 << 0;
        // 40 is equally far from 0 and 80; a tie stays with the earlier point, and one pixel more
        // tips it over.
        QTest::newRow("midway goes to the earlier") << 40 << 0;
        QTest::newRow("past midway") << 41 << 1;
        QTest::newRow("on a point") << 160 << 2;
        QTest::newRow("midway 4..5") << 360 << 4;
        QTest::newRow("last point") << 720 << 9;
        QTest::newRow("right edge") << 800 << 9;
        QTest::newRow("beyond") << 5000 << 9;
    }

    void nearestIndex()
    {
        QFETCH(int, x);
        QFETCH(int, index);
        auto chart = F::make(800, 400);
        QVERIFY(chart);
        // With no points there is no nearest one, and the answer is -1.
        QCOMPARE(chart->nearestIndex(x), -1);
        F::append(*chart, F::ramp(10, 1, 10));
        F::render(*chart);
        QCOMPARE(chart->nearestIndex(x), index);
    }

    void nearestIndexAgreesWithAScan()
    {
        // Many points per pixel and fractional scales: the search from the
        // index gives what scanning every screen position gives.
        for (int count : {7, 1000, 123457}) {
            // 797 pixels divide evenly by none of the counts: 7 points stand about 113.9 pixels
            // apart, while 123457 put about 155 on each pixel.
            auto chart = F::make(797, 300);
            QVERIFY(chart);
            F::append(*chart, F::ramp(count, 0, 1));
            F::render(*chart);
            const ChartLine *line = chart->line(0);
            // The largest count is probed at every seventh pixel only, since each probe scans the
            // points from the start; that makes 115 scans instead of 803.
            for (int x = -2; x <= 800; x += (count > 1000 ? 7 : 1)) {
                // Stands when no position reaches x, that is, when the pointer is right of the
                // last point.
                int want = line->screenPointCount() - 1;
                for (int i = 0; i < line->screenPointCount(); ++i) {
                    const int s = line->screenPoint(i);
                    // Where several points share a pixel, a direct hit takes the first of them.
                    if (s == x) {
                        want = i;
                        break;
                    }
                    if (s > x) {
                        const int p = i > 0 ? i - 1 : 0;
                        // Between two pixels the earlier side offers its last point and the later
                        // side its first; a tie goes to the earlier. Left of the first point both
                        // are index 0.
                        want = qAbs(line->screenPoint(p) - x) > qAbs(s - x) ? i : p;
                        break;
                    }
                }
                QCOMPARE(chart->nearestIndex(x), want);
            }
        }
    }

    void cursorFollowsThePointer()
    {
        auto chart = F::make(800, 400);
        QVERIFY(chart);
        F::append(*chart, F::ramp(10, 1, 10));
        F::render(*chart);

        // Moving left to right steps from point to point at the midpoints;
        // the pointer's height does not matter, margins included.
        QVector<int> seen;
        for (int x = 0; x <= 800; x += 10) {
            // Every third step or so the pointer is 30 pixels above the plot, in the top margin,
            // where the cursor must follow just the same.
            F::move(*chart, F::at(*chart, x, x % 3 == 0 ? -30 : 200));
            if (chart->cursorVisible())
                seen.append(chart->cursorIndex());
            // Steps lie one pixel past each midpoint: x = 120 gives 79 / 80 + 1 = 1, x = 130 gives
            // 89 / 80 + 1 = 2. From 761 on the formula would reach 10, hence the cap at 9.
            const int want = x <= 40 ? 0 : qMin(9, (x - 41) / 80 + 1);
            QCOMPARE(chart->cursorIndex(), want);
        }
        QCOMPARE(seen, (QVector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        QVERIFY(chart->readoutRunning());
    }

    void readoutIsDrawnBesideTheCursorLine()
    {
        auto chart = F::make(800, 400);
        QVERIFY(chart);
        F::append(*chart, F::ramp(10, 1, 10));
        F::render(*chart);
        const QColor blue = chart->cursorColor();
        // Plot edges under the default margins; B is inclusive, 40 + 400 - 1.
        const int L = 60, T = 40, B = 439;

        F::move(*chart, F::at(*chart, 160, 200));
        QImage img = F::render(*chart);
        const int x = L + 160;
        // The line fills its column from the top of the plot to the bottom without a gap.
        QCOMPARE(colorCount(img, blue, QRect(x, T, 1, B - T + 1)), B - T + 1);
        // The text sits in the margin above the plot, right of the line; the next check makes sure
        // none of it is on the left.
        QVERIFY(colorCount(img, blue, QRect(x + 2, 0, 300, T)) > 20);
        QCOMPARE(colorCount(img, blue, QRect(0, 0, x, T)), 0);

        // Near the right edge the text moves to the left of the line.
        F::move(*chart, F::at(*chart, 720, 200));
        img = F::render(*chart);
        const int xr = L + 720;
        QCOMPARE(colorCount(img, blue, QRect(xr + 1, 0, 200, T)), 0);
        QVERIFY(colorCount(img, blue, QRect(0, 0, xr - 1, T)) > 20);
        // The line from the first move has to be gone, not just joined by a second one.
        QCOMPARE(colorCount(img, blue, QRect(L + 160, T, 1, B - T + 1)), 0);
    }

    void readoutGoesAfterThreeSeconds()
    {
        auto chart = F::make(400, 200);
        QVERIFY(chart);
        F::append(*chart, F::ramp(10, 1, 10));
        F::render(*chart);
        F::move(*chart, F::at(*chart, 200, 100));
        QVERIFY(chart->cursorVisible());
        QVERIFY(colorCount(F::render(*chart), chart->cursorColor(), chart->rect()) > 0);

        // A single-shot timer ends the read-out 3000 ms after the move (a
        // later move onto another point would only restart it).
        QVERIFY(chart->readoutRunning());
        QCOMPARE(chart->readoutInterval(), 3000);
        // The long limit only spares slow machines; the interval itself is checked above.
        QTRY_VERIFY_WITH_TIMEOUT(!chart->readoutRunning(), 60000);
        QVERIFY(!chart->cursorVisible());
        // Reads the layer without render(), which would force a paint: the chart has to wipe the
        // read-out by itself once the timer fires.
        QTRY_COMPARE(colorCount(chart->displayLayer().toImage().convertToFormat(QImage::Format_RGB32),
                                chart->cursorColor(), chart->rect()),
                     0);
    }

    void cursorLayerAloneIsRebuilt()
    {
        // A move leaves the curves as they were: appending while zoomed is
        // invisible until a full redraw, so a move must not show the point.
        auto chart = hundredPoints();
        QVERIFY(chart);
        // Zooms to points 10 to 20, which stand at 80 to 160.
        F::drag(*chart, F::at(*chart, 79, 10), F::at(*chart, 167, 100));
        const QImage before = F::render(*chart);
        F::append(*chart, {5000});
        F::move(*chart, F::at(*chart, 400, 100));
        const QImage after = F::render(*chart);
        // Had the curves been rebuilt, the appended 5000 could show in the range or the last
        // index.
        QCOMPARE(chart->yMax(), 22.0);
        QCOMPARE(chart->lastIndex(), 20);
        // Inside the plot only the cursor line changed; above it the text.
        const QRect plot = chart->plotRect();
        // The line stands on the snapped point, not under the pointer: with 11 points the
        // neighbours of 400 are at 364 and 436, a tie, so the earlier one at 364 is taken.
        const int cursorX = plot.left() + chart->line(0)->screenPoint(chart->cursorIndex());
        int changed = 0;
        for (int y = plot.top(); y <= plot.bottom(); ++y)
            for (int x = 0; x < after.width(); ++x)
                if (after.pixel(x, y) != before.pixel(x, y)) {
                    ++changed;
                    QCOMPARE(x, cursorX);
                    QVERIFY(F::isColor(after.pixel(x, y), chart->cursorColor()));
                }
        // One changed pixel per row; this also fails if no cursor line was drawn at all.
        QCOMPARE(changed, plot.height());
    }

    void pressHidesTheReadout()
    {
        auto chart = hundredPoints();
        QVERIFY(chart);
        F::move(*chart, F::at(*chart, 400, 100));
        QVERIFY(chart->cursorVisible());
        F::mouse(*chart, QEvent::MouseButtonPress, F::at(*chart, 400, 100), Qt::LeftButton, Qt::LeftButton);
        QVERIFY(!chart->cursorVisible());
        // The index is reset along with the visibility, so no old point stays selected.
        QCOMPARE(chart->cursorIndex(), -1);
        QCOMPARE(colorCount(F::render(*chart), chart->cursorColor(), chart->rect()), 0);
        F::mouse(*chart, QEvent::MouseButtonRelease, F::at(*chart, 400, 100), Qt::LeftButton, Qt::NoButton);
    }

    void emptyChartIgnoresTheMouse()
    {
        auto chart = F::make(800, 400);
        QVERIFY(chart);
        const QImage before = F::render(*chart);
        F::move(*chart, F::at(*chart, 400, 100));
        QVERIFY(!chart->cursorVisible());
        // This drag would zoom on a filled chart, as it runs right and down.
        F::drag(*chart, F::at(*chart, 10, 10), F::at(*chart, 500, 300));
        QVERIFY(!chart->isDragging());
        QVERIFY(!chart->isZoomed());
        QCOMPARE(F::render(*chart), before);
    }

    void zoom_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<bool>("zoomed");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        // Point k sits at plot x = 8k.
        QTest::newRow("just left of 10 to just left of 21") << QPoint(79, 10) << QPoint(167, 100) << true << 10 << 20;
        // Only point 0 is inside 0 to 5, yet point 1 is expected in the range too.
        QTest::newRow("from the left edge to before point 1") << QPoint(0, 10) << QPoint(5, 100) << true << 0 << 1;
        QTest::newRow("from left of the plot") << QPoint(-40, 10) << QPoint(7, 100) << true << 0 << 1;
        // 700 / 8 = 87.5, so the first point inside is 88; the far end stops at the last point.
        QTest::newRow("past the right edge") << QPoint(700, 10) << QPoint(900, 390) << true << 88 << 99;
        // Only a drag to the right and down zooms; the rows that fail this keep the full range.
        QTest::newRow("to the left") << QPoint(300, 10) << QPoint(200, 100) << false << 0 << 99;
        QTest::newRow("upwards") << QPoint(100, 300) << QPoint(300, 100) << false << 0 << 99;
        QTest::newRow("straight down") << QPoint(100, 10) << QPoint(100, 300) << false << 0 << 99;
        // Points 10 and 11 stand at 80 and 88, so none falls inside.
        QTest::newRow("one point wide") << QPoint(81, 10) << QPoint(87, 300) << false << 0 << 99;
    }

    void zoom()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(bool, zoomed);
        QFETCH(int, first);
        QFETCH(int, last);
        auto chart = hundredPoints();
        QVERIFY(chart);
        // The three events are sent one by one instead of through drag(), so the state in mid-drag
        // can be checked.
        F::mouse(*chart, QEvent::MouseButtonPress, F::at(*chart, from.x(), from.y()), Qt::LeftButton, Qt::LeftButton);
        F::move(*chart, F::at(*chart, to.x(), to.y()), Qt::LeftButton);
        QVERIFY(chart->isDragging());
        // The rectangle shows while dragging, over unchanged curves.
        const QImage dragging = F::render(*chart);
        QCOMPARE(chart->lastIndex(), 99);
        // The outline runs through both corners whichever way the drag
        // went (QRect::normalized() moves a reversed edge by one pixel in
        // Qt 5 and not in Qt 6, so the corners are sorted here).
        const QPoint a = chart->plotRect().topLeft() + chart->dragStart();
        const QPoint b = chart->plotRect().topLeft() + chart->dragEnd();
        const int left = qMin(a.x(), b.x()), right = qMax(a.x(), b.x());
        const int top = qMin(a.y(), b.y()), bottom = qMax(a.y(), b.y());
        // Smaller rectangles have too short a top edge to judge.
        if (right - left > 10 && bottom - top > 10) {
            int dark = 0;
            for (int x = left + 2; x < right - 1; ++x)
                dark += F::isDark(dragging.pixel(x, top));
            // right - left - 3 is the number of pixels looked at. For 79 to 167 that is 85, of
            // which more than 17 must be dark; the low share allows for gaps in the outline.
            QVERIFY(dark > (right - left - 3) / 5);
        }
        F::mouse(*chart, QEvent::MouseButtonRelease, F::at(*chart, to.x(), to.y()), Qt::LeftButton, Qt::NoButton);
        F::render(*chart);
        QVERIFY(!chart->isDragging());
        QCOMPARE(chart->isZoomed(), zoomed);
        QCOMPARE(chart->firstIndex(), first);
        QCOMPARE(chart->lastIndex(), last);
    }

    void zoomInsideAZoomNarrowsItAndAnyOtherDragRestores()
    {
        auto chart = hundredPoints();
        QVERIFY(chart);
        F::drag(*chart, F::at(*chart, 79, 10), F::at(*chart, 167, 100));
        F::render(*chart);
        QCOMPARE(chart->firstIndex(), 10);
        QCOMPARE(chart->lastIndex(), 20);
        // 11 points now: visible point k at trunc(k * 800 / 11 + 0.5).
        const ChartLine *line = chart->line(0);
        QCOMPARE(line->screenPointCount(), 11);
        // Positions count from the zoomed range: visible points 2 and 6 are 12 and 16 overall.
        // Starting one pixel before the first takes it in, ending one pixel before the second
        // leaves it out, giving 12 to 15.
        F::drag(*chart, F::at(*chart, line->screenPoint(2) - 1, 10), F::at(*chart, line->screenPoint(6) - 1, 100));
        F::render(*chart);
        QCOMPARE(chart->firstIndex(), 12);
        QCOMPARE(chart->lastIndex(), 15);
        // Four points on 800 pixels.
        QCOMPARE(chart->xScale(), 200.0);

        // To the right but upwards: this goes back to the full range, not to the 10 to 20 of the
        // zoom before.
        F::drag(*chart, F::at(*chart, 500, 300), F::at(*chart, 520, 100));
        F::render(*chart);
        QVERIFY(!chart->isZoomed());
        QCOMPARE(chart->firstIndex(), 0);
        QCOMPARE(chart->lastIndex(), 99);
    }

    void rightButtonStartsNoDragButAnyReleaseEndsOne()
    {
        auto chart = hundredPoints();
        QVERIFY(chart);
        F::mouse(*chart, QEvent::MouseButtonPress, F::at(*chart, 100, 10), Qt::RightButton, Qt::RightButton);
        QVERIFY(!chart->isDragging());
        F::move(*chart, F::at(*chart, 300, 300), Qt::RightButton);
        F::mouse(*chart, QEvent::MouseButtonRelease, F::at(*chart, 300, 300), Qt::RightButton, Qt::NoButton);
        QVERIFY(!chart->isZoomed());

        F::mouse(*chart, QEvent::MouseButtonPress, F::at(*chart, 100, 10), Qt::LeftButton, Qt::LeftButton);
        F::move(*chart, F::at(*chart, 300, 300), Qt::LeftButton);
        // The right button is released while the left is still held, and the drag ends and zooms
        // all the same.
        F::mouse(*chart, QEvent::MouseButtonRelease, F::at(*chart, 300, 300), Qt::RightButton, Qt::LeftButton);
        QVERIFY(!chart->isDragging());
        QVERIFY(chart->isZoomed());
    }

    void clickWithoutMoveDoesNotZoomFromAStaleEnd()
    {
        auto chart = hundredPoints();
        QVERIFY(chart);
        // The previous drag ended right of and below the coming click.
        F::drag(*chart, F::at(*chart, 600, 390), F::at(*chart, 500, 300));
        F::render(*chart);
        QVERIFY(!chart->isZoomed());
        // Paired with that old end, a press at (100, 100) would look like a drag right and down
        // and zoom, so the press has to reset the end.
        F::mouse(*chart, QEvent::MouseButtonPress, F::at(*chart, 100, 100), Qt::LeftButton, Qt::LeftButton);
        F::mouse(*chart, QEvent::MouseButtonRelease, F::at(*chart, 100, 100), Qt::LeftButton, Qt::NoButton);
        F::render(*chart);
        QVERIFY(!chart->isZoomed());
        QCOMPARE(chart->lastIndex(), 99);
    }

    void mouseAfterClearIsSafe()
    {
        auto chart = hundredPoints();
        QVERIFY(chart);
        // Leaves the chart zoomed, so that the clearing has a range as well as a cursor to deal
        // with.
        F::drag(*chart, F::at(*chart, 400, 10), F::at(*chart, 700, 100));
        F::move(*chart, F::at(*chart, 600, 100));
        QVERIFY(chart->cursorVisible());
        chart->clearPoints();
        // Before the next paint the mouse still sees the old screen
        // positions; neither a move, a drag nor the paint may reach a point
        // that is gone.
        F::move(*chart, F::at(*chart, 790, 100));
        F::drag(*chart, F::at(*chart, 100, 10), F::at(*chart, 700, 100));
        F::append(*chart, {3, 4});
        F::move(*chart, F::at(*chart, 10, 100));
        F::render(*chart);
        // Two points remain, so 1 is the highest index allowed, whatever range the drag above
        // asked for.
        QVERIFY(chart->lastIndex() <= 1);
        // Now the screen positions are fresh, and the right edge asks for the highest index there
        // is.
        F::move(*chart, F::at(*chart, 799, 100));
        F::render(*chart);
        QVERIFY(chart->cursorIndex() <= 1);
    }
};

QTEST_MAIN(TestChartInteraction)
#include "tst_chartinteraction.moc"
