/*
 * Logs driver calls under a mutex and plays the test's commands back as signals. A successful
 * open() or an effective close() flips the open flag before its signal goes out, so a slot that
 * asks isOpen() sees the new state. The mutex guards the call list alone.
 */
#include "testplugin.h"

#include "dmmdata.h"

#include <QMutexLocker>
#include <QThread>
#include <vector>

TestDriver::TestDriver()
{
    setObjectName(QStringLiteral(K5206_TEST_VARIANT));
}

bool TestDriver::open(ISerialDevice *)
{
    log("open");
    if (!openResult_)
        return false;
    open_ = true;
    emit opened();
    return true;
}

void TestDriver::close()
{
    log("close");
    // A repeated close() is still logged but emits nothing.
    if (!open_)
        return;
    open_ = false;
    emit closed();
}

QStringList TestDriver::calls() const
{
    QMutexLocker lock(&mutex_);
    return calls_;
}

void TestDriver::clearCalls()
{
    QMutexLocker lock(&mutex_);
    calls_.clear();
}

void TestDriver::presetOptions(bool skipRepeat, int sampleRate, int samplePoints, bool infinite)
{
    skipRepeat_ = skipRepeat;
    sampleRate_ = sampleRate;
    samplePoints_ = samplePoints;
    infinite_ = infinite;
}

void TestDriver::emitDisplayFromThreads(const QList<DmmData *> &readings, int threads)
{
    threads = qMax(1, threads);
    std::vector<QThread *> workers;
    for (int t = 0; t < threads; ++t) {
        QList<DmmData *> mine;
        // Five readings on two threads: worker 0 gets 0, 2 and 4, worker 1 gets 1 and 3.
        for (int i = t; i < readings.size(); i += threads)
            mine.append(readings.at(i));
        workers.push_back(QThread::create([this, mine] {
            for (DmmData *d : mine)
                emit display(d);
        }));
    }
    for (QThread *w : workers)
        w->start();
    // A QThread must have finished before it is deleted.
    for (QThread *w : workers) {
        w->wait();
        delete w;
    }
}

void TestDriver::log(const QString &call)
{
    QMutexLocker lock(&mutex_);
    calls_.append(call);
}
