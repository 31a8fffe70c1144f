#ifndef K5206_REPORTJOB_H
#define K5206_REPORTJOB_H

#include "testreport.h"

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>

class QThread;
class QWidget;

// Writes a file on a thread of its own while the GUI thread goes on. Once the
// work has run for a moment, a progress dialog on `parent` shows how far it
// has come and can cancel it.
//
// The work runs once; finished() comes in this object's thread. Destroying
// the job cancels the work and waits for it to end, without finished().
class ReportJob : public QObject
{
    Q_OBJECT

public:
    // The work: writes, reports progress through its argument (which returns
    // false once the job is cancelled) and gives false with a reason when
    // the file could not be written or the work was cancelled.
    using Work = std::function<bool(const TestReport::Progress &progress, QString *error)>;

    enum class Outcome { Written, Failed, Cancelled };
    Q_ENUM(Outcome)

    static constexpr int progressDelayMs = 500;

    ReportJob(Work work, const QString &label, QWidget *parent);
    ~ReportJob() override;

    void start();
    void cancel();
    bool isRunning() const;

    // The progress dialog while it is on show; null otherwise.
    QProgressDialog *progressDialog() const { return dialog_.data(); }

signals:
    void finished(ReportJob::Outcome outcome, const QString &error);

private:
    void showProgress();
    void updateProgress();
    void end(bool written, const QString &error);

    Work work_;
    QString label_;
    QWidget *parent_;
    QThread *thread_ = nullptr;
    bool running_ = false;
    QPointer<QProgressDialog> dialog_;
    QTimer delay_;
    QTimer poll_;
    std::atomic<bool> cancelled_ { false };
    std::atomic<qint64> done_ { 0 };
    std::atomic<qint64> total_ { 0 };
};

#endif
