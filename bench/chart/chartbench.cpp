// Redraw and pointer-move costs of the chart at 1e3 .. 1e6 points, against
// drawing every vertex and against QCustomPlot's replot of the same data at
// the same size. Runs headless; prints medians in milliseconds of the
// thread's CPU time (kernel time included), so that other processes on a
// busy machine do not end up in the figures; wall-clock medians follow for
// comparison.

#include "curvepainter.h"
#include "dmmchart.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

const int plotWidth = 800;
const int plotHeight = 400;
const int chartWidth = plotWidth + 80; // default margins 60 + 20
const int chartHeight = plotHeight + 80; // 40 + 40
const int repetitions = 21;
const int sizes[] = {1000, 10000, 100000, 1000000};

// Insulation resistance in ohms: a drifting level, noise and single-sample
// spikes.
std::vector<double> makeData(int count)
{
    QRandomGenerator rng(20240301);
    std::vector<double> v(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        double x = 2e8 + 1e8 * std::sin(i * 12.0 / count) + rng.bounded(2e7);
        if (i % 4999 == 2500)
            x = (i / 4999) % 2 ? 5e8 : 1e7;
        v[static_cast<size_t>(i)] = x;
    }
    return v;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double threadCpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Sample
{
    std::vector<double> cpu;
    std::vector<double> wall;
    double cpuMedian() const { return median(cpu); }
    double wallMedian() const { return median(wall); }
};

void measure(Sample &sample, const std::function<void()> &f)
{
    QElapsedTimer wall;
    const double cpu0 = threadCpuMs();
    wall.start();
    f();
    sample.wall.push_back(wall.nsecsElapsed() / 1e6);
    sample.cpu.push_back(threadCpuMs() - cpu0);
}

// Bytes the C library has handed out; 0 where it cannot tell.
size_t heapInUse()
{
#if defined(__GLIBC__)
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#else
    return 0;
#endif
}

struct Subject
{
    int count = 0;
    std::vector<double> data;
    std::unique_ptr<DMMChart> chart;
    std::unique_ptr<QCustomPlot> plot;
    MinMaxPyramid everyVertexValues;
    Sample ours, every, qcp, move;
    int moveStep = 0;
};

void buildChart(Subject &s)
{
    // UTC: building a million local times would mostly measure the C
    // library's time-zone lookups.
    const QDateTime start(QDate(2024, 3, 1), QTime(10, 0, 0), Qt::UTC);
    s.chart = std::make_unique<DMMChart>();
    s.chart->resize(chartWidth, chartHeight);
    s.chart->show();
    for (int i = 0; i < s.count; ++i) {
        const double v = s.data[static_cast<size_t>(i)];
        s.chart->appendPoint(new ChartPoint(v, start.addMSecs(500LL * i),
                                            QString::number(v / 1e6, 'f', 2) + QStringLiteral("MΩ")),
                             0);
    }
    QApplication::processEvents();
    s.chart->grab();
}

void buildPlot(Subject &s)
{
    s.plot = std::make_unique<QCustomPlot>();
    s.plot->resize(chartWidth, chartHeight);
    s.plot->setNotAntialiasedElements(QCP::aeAll);
    QVector<double> keys(s.count), values(s.count);
    for (int i = 0; i < s.count; ++i) {
        keys[i] = i;
        values[i] = s.data[static_cast<size_t>(i)];
    }
    QCPGraph *graph = s.plot->addGraph();
    graph->setPen(QPen(QColor(250, 150, 0)));
    graph->setData(keys, values, true);
    s.plot->rescaleAxes();
}

// The curve alone through every vertex, on the plot area of the chart,
// after a fill of the whole picture.
void drawEveryVertex(Subject &s)
{
    QPixmap pixmap(chartWidth, chartHeight);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setPen(QPen(QColor(250, 150, 0), 1));
    CurveMapping map;
    const QRect r = s.chart->plotRect();
    map.left = r.left();
    map.top = r.top();
    map.bottom = r.bottom();
    map.zeroY = s.chart->zeroY();
    map.xScale = s.chart->xScale();
    map.yScale = s.chart->yScale();
    CurvePainter::drawEveryVertex(p, s.everyVertexValues, 0, s.count - 1, map);
}

// The reduced curve against the curve through every vertex on the plot
// area alone: pixels that differ, and spikes whose tip is not lit.
void comparePictures(Subject &s, int &differ, int &lostSpikes)
{
    CurveMapping map;
    const QRect r = s.chart->plotRect();
    map.left = 0;
    map.top = 0;
    map.bottom = r.height() - 1;
    map.zeroY = s.chart->zeroY() - r.top();
    map.xScale = s.chart->xScale();
    map.yScale = s.chart->yScale();
    QImage every(r.size(), QImage::Format_RGB32);
    QImage reduced(r.size(), QImage::Format_RGB32);
    for (QImage *img : {&every, &reduced}) {
        img->fill(Qt::white);
        QPainter p(img);
        p.setPen(QPen(QColor(250, 150, 0), 1));
        if (img == &every)
            CurvePainter::drawEveryVertex(p, s.everyVertexValues, 0, s.count - 1, map);
        else
            CurvePainter::drawReduced(p, s.chart->line(0)->values(), 0, s.count - 1, map);
    }
    differ = 0;
    for (int y = 0; y < every.height(); ++y)
        for (int x = 0; x < every.width(); ++x)
            differ += every.pixel(x, y) != reduced.pixel(x, y);
    lostSpikes = 0;
    for (int i = 2500; i < s.count; i += 4999) {
        const QPoint tip(map.x(i), map.y(s.data[static_cast<size_t>(i)]));
        if (reduced.pixel(tip) != QColor(250, 150, 0).rgb())
            ++lostSpikes;
    }
}

void moveOnce(Subject &s)
{
    // Alternate between two places so that every move lands on a new point.
    const QPoint pos(s.moveStep++ % 2 ? 300 : 600, 200);
    QMouseEvent event(QEvent::MouseMove, pos, s.chart->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(s.chart.get(), &event);
    s.chart->grab();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    std::map<int, Subject> subjects;
    std::printf("Building data sets ...\n");
    for (int n : sizes) {
        Subject &s = subjects[n];
        s.count = n;
        s.data = makeData(n);
        const size_t before = heapInUse();
        buildChart(s);
        const size_t after = heapInUse();
        std::printf("  %8d points: chart heap %.1f bytes per point (its picture layers included)\n", n,
                    double(after - before) / n);
        buildPlot(s);
        for (double v : s.data)
            s.everyVertexValues.append(v);
    }

    // Warm-up: glyph caches, first allocations.
    for (auto &entry : subjects) {
        entry.second.chart->refresh();
        entry.second.chart->grab();
        entry.second.plot->toPixmap(chartWidth, chartHeight);
    }

    std::printf("Timing %d interleaved repetitions ...\n", repetitions);
    for (int rep = 0; rep < repetitions; ++rep) {
        for (auto &entry : subjects) {
            Subject &s = entry.second;
            measure(s.ours, [&] {
                s.chart->refresh();
                s.chart->grab();
            });
            measure(s.every, [&] { drawEveryVertex(s); });
            measure(s.qcp, [&] { s.plot->toPixmap(chartWidth, chartHeight); });
        }
    }
    // Pointer moves come in streams: measured in a loop of their own, the
    // two sizes taking turns, not right after a replot that swept the caches.
    for (int rep = 0; rep < 10 * repetitions; ++rep) {
        for (int n : {1000, 1000000}) {
            Subject &s = subjects[n];
            measure(s.move, [&] { moveOnce(s); });
        }
    }

    std::printf("\nFull redraw, %d x %d widget (%d x %d plot), median ms of CPU time (wall clock):\n", chartWidth,
                chartHeight, plotWidth, plotHeight);
    std::printf("  %10s %20s %20s %20s\n", "points", "DMMChart", "every vertex", "QCustomPlot");
    for (auto &entry : subjects) {
        Subject &s = entry.second;
        std::printf("  %10d %10.3f (%7.3f) %10.3f (%7.3f) %10.3f (%7.3f)\n", s.count, s.ours.cpuMedian(),
                    s.ours.wallMedian(), s.every.cpuMedian(), s.every.wallMedian(), s.qcp.cpuMedian(),
                    s.qcp.wallMedian());
    }
    std::printf("  (DMMChart: full rescale and redraw of every layer, then the widget grabbed;\n"
                "   every vertex: fill and curve only; QCustomPlot: toPixmap, antialiasing off)\n");

    std::printf("\nReduced curve against every vertex, %d x %d plot:\n", plotWidth, plotHeight);
    for (auto &entry : subjects) {
        int differ = 0;
        int lost = 0;
        comparePictures(entry.second, differ, lost);
        std::printf("  %10d points: %d pixels differ, %d of %d spikes not visible\n", entry.first, differ, lost,
                    (entry.first + 2498) / 4999);
    }

    const double move1k = subjects[1000].move.cpuMedian();
    const double move1m = subjects[1000000].move.cpuMedian();
    std::printf("\nPointer move onto a new point, read-out drawn, widget grabbed, median ms of CPU time (wall):\n");
    std::printf("  %10d %10.3f (%7.3f)\n", 1000, move1k, subjects[1000].move.wallMedian());
    std::printf("  %10d %10.3f (%7.3f)\n", 1000000, move1m, subjects[1000000].move.wallMedian());
    std::printf("  move 1e6 / move 1e3:             %.2f (goal <= 2)\n", move1m / move1k);

    const double ours1k = subjects[1000].ours.cpuMedian();
    const double ours1m = subjects[1000000].ours.cpuMedian();
    const double qcp1m = subjects[1000000].qcp.cpuMedian();
    std::printf("\nGoals (CPU time):\n");
    std::printf("  redraw 1e6 / redraw 1e3:         %.2f (goal <= 3)\n", ours1m / ours1k);
    std::printf("  redraw 1e6 / QCustomPlot 1e6:    %.2f (goal <= 0.5)\n", ours1m / qcp1m);
    return 0;
}
