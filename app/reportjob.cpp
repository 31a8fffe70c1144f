#include "reportjob.h"

#include <QProgressDialog>
#include <QThread>

namespace {

// How often the progress dialog takes in how far the work has come.
constexpr int kPollMs = 100;
// The dialog's scale: the work counts in rows, which may be more than an
// int holds.
constexpr int kSteps = 1000;

} // namespace

ReportJob::ReportJob(Work work, const QString &label, QWidget *parent)
    : QObject(parent)
    , work_(std::move(work))
    , label_(label)
    , parent_(parent)
{
    delay_.setSingleShot(true);
    delay_.setInterval(progressDelayMs);
    connect(&delay_, &QTimer::timeout, this, &ReportJob::showProgress);
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &ReportJob::updateProgress);
}

ReportJob::~ReportJob()
{
    cancelled_ = true;
    if (thread_) {
        thread_->wait();
        delete thread_;
    }
    delete dialog_.data();
}

void ReportJob::start()
{
    if (thread_)
        return;
    thread_ = QThread::create([this] {
        QString error;
        const bool written = work_(
            [this](qint64 done, qint64 total) {
                done_ = done;
                total_ = total;
                return !cancelled_;
            },
            &error);
        // Dropped with the job when it is destroyed meanwhile.
        QMetaObject::invokeMethod(this, [this, written, error] { end(written, error); }, Qt::QueuedConnection);
    });
    thread_->setObjectName(QStringLiteral("report writer"));
    running_ = true;
    thread_->start();
    delay_.start();
}

void ReportJob::cancel()
{
    cancelled_ = true;
}

bool ReportJob::isRunning() const
{
    return running_;
}

void ReportJob::showProgress()
{
    if (!running_ || dialog_)
        return;
    dialog_ = new QProgressDialog(label_, tr("Cancel"), 0, kSteps, parent_);
    dialog_->setObjectName(QStringLiteral("reportProgress"));
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(0);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    // Cancel, Escape and closing the dialog all end in canceled().
    connect(dialog_, &QProgressDialog::canceled, this, &ReportJob::cancel);
    updateProgress();
    dialog_->show();
    poll_.start();
}

void ReportJob::updateProgress()
{
    if (!dialog_)
        return;
    const qint64 total = total_;
    const qint64 done = qBound<qint64>(0, done_, total);
    dialog_->setValue(total > 0 ? int(done * kSteps / total) : 0);
}

void ReportJob::end(bool written, const QString &error)
{
    running_ = false;
    thread_->wait();
    delay_.stop();
    poll_.stop();
    delete dialog_.data();
    Outcome outcome = Outcome::Written;
    if (!written)
        outcome = cancelled_ ? Outcome::Cancelled : Outcome::Failed;
    emit finished(outcome, error);
}
