// libFuzzer target: the road of a reading through the window.
//
// Each input is a sequence of readings whose every field comes from the
// input: any reading kind and origin, NaN, infinities, huge exponents,
// lists shorter or longer than the driver promises and holding values of any
// type, empty and very long texts, invalid dates. They go through
// slotDmmDisplay of an offscreen window (through the test driver's display
// signal, as a driver sends them) under recording options that come from the
// input as well; some inputs also paint the window, its tables and charts.
// Each input ends with both tables and charts cleared, as Delete does.

#include "dmmchart.h"
#include "dmmdata.h"
#include "itestcontrol.h"
#include "recordtablemodel.h"
#include "widget.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPluginLoader>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

Widget *window = nullptr;
ITestControl *driver = nullptr;
RecordTableModel *tables[2] = {};
DMMChart *charts[2] = {};

double anyDouble(FuzzedDataProvider &in)
{
    static const double special[] = {
        0.0, -0.0, 1.0, -1.0, 1e-300, 4.9e-324, 1e300, std::numeric_limits<double>::max(),
        -std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
        -std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::signaling_NaN(),
        2147483648.0, -2147483649.0, 9.2233720368547758e18,
    };
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return in.PickValueInArray(special);
    case 1: {
        // Any bit pattern, NaN payloads included.
        const std::uint64_t bits = in.ConsumeIntegral<std::uint64_t>();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    case 2:
        return in.ConsumeFloatingPoint<double>();
    default:
        return in.ConsumeIntegralInRange(-100000, 100000) / 100.0;
    }
}

int anyInt(FuzzedDataProvider &in)
{
    static const int special[] = { 0, 1, 2, 3, -1, 999, 1000, std::numeric_limits<int>::max(),
                                   std::numeric_limits<int>::min() };
    return in.ConsumeBool() ? in.PickValueInArray(special) : in.ConsumeIntegral<int>();
}

QString anyText(FuzzedDataProvider &in)
{
    switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0:
        return QString();
    case 1:
        // Very long: a repeated character or a repeated piece of the input.
        return QString(in.ConsumeIntegralInRange(1000, 65536),
                       QChar(in.ConsumeIntegralInRange<ushort>(1, 0xFFFF)));
    case 2: {
        const std::string s = in.ConsumeRandomLengthString(64);
        return QString::fromUtf8(s.data(), int(s.size())).repeated(in.ConsumeIntegralInRange(1, 1000));
    }
    case 3: {
        // UTF-16 units as they come, lone surrogates included.
        const std::string s = in.ConsumeRandomLengthString(256);
        return QString(reinterpret_cast<const QChar *>(s.data()), int(s.size() / 2));
    }
    default: {
        const std::string s = in.ConsumeRandomLengthString(256);
        return QString::fromUtf8(s.data(), int(s.size()));
    }
    }
}

QDateTime anyTime(FuzzedDataProvider &in)
{
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return QDateTime();
    case 1:
        return QDateTime::fromMSecsSinceEpoch(in.ConsumeIntegral<qint64>(), Qt::UTC);
    case 2:
        return QDateTime(QDate(in.ConsumeIntegralInRange(-5000, 12000), in.ConsumeIntegralInRange(0, 13),
                               in.ConsumeIntegralInRange(0, 32)),
                         QTime(in.ConsumeIntegralInRange(-1, 25), in.ConsumeIntegralInRange(-1, 61),
                               in.ConsumeIntegralInRange(-1, 61)));
    default:
        return QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addSecs(in.ConsumeIntegralInRange(0, 100000));
    }
}

QVariant anyValue(FuzzedDataProvider &in, int depth = 0)
{
    switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0:
        return QVariant();
    case 1:
        return anyDouble(in);
    case 2:
        return anyText(in);
    case 3:
        return QVariant(in.ConsumeIntegral<qlonglong>());
    case 4:
        return in.ConsumeBool();
    case 5:
        if (depth < 2) {
            QVariantList nested;
            for (int i = in.ConsumeIntegralInRange(0, 4); i > 0; --i)
                nested << anyValue(in, depth + 1);
            return nested;
        }
        return QVariant(0);
    default:
        return anyInt(in);
    }
}

// A flag with a list that may be shorter or longer than promised.
DmmData::Info anyInfo(FuzzedDataProvider &in, int promised)
{
    DmmData::Info info;
    info.first = in.ConsumeBool();
    const int size = in.ConsumeBool() ? promised : in.ConsumeIntegralInRange(0, promised + 3);
    for (int i = 0; i < size; ++i)
        info.second << anyValue(in);
    return info;
}

DmmData *anyReading(FuzzedDataProvider &in)
{
    auto *d = new DmmData;
    // The named kinds and origins most of the time; any other value too.
    static const int kinds[] = { DmmData::Resistance, DmmData::Voltage, 2, -1, std::numeric_limits<int>::max() };
    d->setReadingKind(in.ConsumeBool() ? in.ConsumeIntegralInRange<int>(DmmData::Resistance, DmmData::Voltage)
                                       : in.PickValueInArray(kinds));
    d->setOrigin(in.ConsumeBool() ? in.ConsumeIntegralInRange<int>(DmmData::Stored, DmmData::Live) : anyInt(in));
    d->setTimeStamp(anyTime(in));
    d->setNumericValue(anyDouble(in));
    d->setValueText(anyText(in));
    d->setUnitExponent(in.ConsumeBool() ? in.ConsumeIntegralInRange(-4, 6) : anyInt(in));
    d->setUnitPrefix(anyText(in));
    d->setNominalVoltage(anyInt(in));
    d->setOutputVoltage(anyInt(in));
    d->setMeterTime(anyTime(in));
    d->setStoreInfo(anyInfo(in, 3));
    d->setLoadInfo(anyInfo(in, 3));
    d->setTimingInfo(anyInfo(in, 2));
    d->setCompareInfo(anyInfo(in, 5));
    d->setAbsorptionRatio(anyInt(in));
    d->setPolarizationIndex(anyInt(in));
    d->setCurrentPrefix(anyText(in));
    d->setTestCurrent(anyDouble(in));
    d->setIsDc(in.ConsumeBool());
    for (int i = 0; i < 3; ++i)
        if (in.ConsumeBool())
            d->setDriverData(i, anyValue(in));
    return d;
}

void clearWindow()
{
    for (RecordTableModel *table : tables)
        table->clearRecords();
    for (DMMChart *chart : charts)
        chart->clearPoints();
}

} // namespace

// At namespace scope and outside the C-linkage entry points, so that the
// resource function it declares keeps its C++ name.
static void initResources()
{
    Q_INIT_RESOURCE(resources);
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The settings file stays out of the build folder.
    QStandardPaths::setTestModeEnabled(true);
    static int qtArgc = 1;
    static char *qtArgv[] = { (*argv)[0], nullptr };
    (void)argc;
    // Qt SQL's list of connections is made before the application, so that
    // it is still there when the application's clean-up at exit reads it.
    (void)QSqlDatabase::connectionNames();
    static QApplication app(qtArgc, qtArgv);
    initResources();
    // The recordings go to a new folder of this run's own: a run that ended
    // without closing the window leaves a recording that the next run's
    // window would offer back with a question nobody answers.
    static QTemporaryDir journalFolder(QDir::tempPath() + QStringLiteral("/k5206-fuzz-journal-XXXXXX"));
    if (!journalFolder.isValid())
        qFatal("reading_fuzzer: no folder for the recordings");
    qputenv("K5206_JOURNAL_DIR", QFile::encodeName(journalFolder.path()));

    window = new Widget;
    window->show();
    QCoreApplication::processEvents();
    QPluginLoader loader(QCoreApplication::applicationDirPath() + QStringLiteral("/Lib/testdriver.so"));
    driver = qobject_cast<ITestControl *>(loader.instance());
    if (!driver) {
        qFatal("reading_fuzzer: no test driver in %s/Lib: %s", qPrintable(QCoreApplication::applicationDirPath()),
               qPrintable(loader.errorString()));
    }
    const char *tableNames[] = { "tv", "tvVolt" };
    const char *chartNames[] = { "chart", "chartVolt" };
    for (int page = 0; page < 2; ++page) {
        tables[page] = static_cast<RecordTableModel *>(
            window->findChild<QTableView *>(QLatin1String(tableNames[page]))->model());
        charts[page] = window->findChild<DMMChart *>(QLatin1String(chartNames[page]));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const bool paint = in.ConsumeIntegralInRange(0, 15) == 0;
    const bool infinite = in.ConsumeBool();
    const int samplePoints = in.ConsumeBool() ? in.ConsumeIntegralInRange(0, 40) : anyInt(in);
    const bool skipRepeat = in.ConsumeBool();
    driver->presetOptions(skipRepeat, 500, samplePoints, infinite);

    for (int n = in.ConsumeIntegralInRange(1, 40); n > 0 && in.remaining_bytes() > 0; --n)
        driver->emitDisplay(anyReading(in));
    // The driver's log would grow with every input.
    driver->clearCalls();

    if (paint) {
        for (DMMChart *chart : charts)
            chart->grab();
        window->grab();
    }
    clearWindow();
    // What the event loop does between readings: layout, timers, and the
    // objects handed to deleteLater() (the docks' layout animations).
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
