/*
 * Builds a DMMChart of known plot size and drives it with made-up points and mouse events, so that
 * tests can work in plot pixels. A test takes a chart from make(), fills it with append(), calls
 * render() to paint and fetch the picture, then sends events through move(), drag() or mouse() at
 * places given by at(). It keeps no state but the fixed start time; the chart belongs to the
 * caller.
 */
#ifndef K5206_TESTS_CHARTFIXTURE_H
#define K5206_TESTS_CHARTFIXTURE_H

#include "dmmchart.h"

#include <QDateTime>
#include <QImage>
#include <QMouseEvent>
#include <QVector>
#include <QtTest>

#include <memory>

// A chart shown on the offscreen screen with a plot area of the given size
// (default margins), points at one-second steps from a fixed start time.
struct ChartFixture
{
    static const QDateTime &start()
    {
        static const QDateTime t(QDate(2024, 3, 1), QTime(10, 0, 0));
        return t;
    }

    // Returns null when the window is not exposed in time, so callers check the result before
    // using it.
    static std::unique_ptr<DMMChart> make(int plotWidth, int plotHeight)
    {
        auto chart = std::make_unique<DMMChart>();
        // The offscreen platform's own font under Qt 5; Qt 6's is smaller.
        chart->setFont(QFont(QStringLiteral("DejaVu LGC Sans"), 12));
        // The default margins take 60 + 20 pixels across and 40 + 40 down, which leaves the plot
        // the size asked for.
        chart->resize(plotWidth + 80, plotHeight + 80);
        chart->show();
        if (!QTest::qWaitForWindowExposed(chart.get()))
            return nullptr;
        return chart;
    }

    static void append(DMMChart &chart, const QVector<double> &values)
    {
        // Times go on from the points already there: after 100 points the next is stamped start +
        // 100 s.
        const int base = chart.line(0)->pointCount();
        for (int i = 0; i < values.size(); ++i)
            chart.appendPoint(new ChartPoint(values.at(i), start().addSecs(base + i),
                                             QString::number(values.at(i)) + QStringLiteral("MΩ")),
                              0);
    }

    static QVector<double> ramp(int count, double from, double to)
    {
        QVector<double> v;
        // A single value would divide by count - 1 = 0, so it is just the start value.
        for (int i = 0; i < count; ++i)
            v.append(count == 1 ? from : from + (to - from) * i / (count - 1));
        return v;
    }

    // Paints now and returns the composed picture.
    static QImage render(DMMChart &chart)
    {
        chart.repaint();
        return chart.displayLayer().toImage().convertToFormat(QImage::Format_RGB32);
    }

    static bool isDark(QRgb c) { return qRed(c) < 100 && qGreen(c) < 100 && qBlue(c) < 100; }
    // The mask drops the alpha byte, so only red, green and blue decide.
    static bool isColor(QRgb c, const QColor &want) { return (c & 0xffffff) == (want.rgb() & 0xffffff); }

    static void mouse(DMMChart &chart, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, pos, chart.mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&chart, &event);
    }
    static void move(DMMChart &chart, const QPoint &pos, Qt::MouseButtons buttons = Qt::NoButton)
    {
        mouse(chart, QEvent::MouseMove, pos, Qt::NoButton, buttons);
    }
    // One move straight to the end, with no paint between the events.
    static void drag(DMMChart &chart, const QPoint &from, const QPoint &to)
    {
        mouse(chart, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        move(chart, to, Qt::LeftButton);
        mouse(chart, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    // A point relative to the plot area's top-left corner.
    static QPoint at(const DMMChart &chart, int x, int y) { return chart.plotRect().topLeft() + QPoint(x, y); }
};

#endif
