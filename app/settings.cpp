#include "widget.h"

#include "imydmm.h"
#include "settingsfile.h"
#include "settingsreader.h"
#include "settingsstorage.h"
#include "settingswriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>
#include <QStatusBar>

namespace {

// Applies options.xml to the window's layout and the driver's options.
class WindowSettings : public SettingsTarget
{
public:
    WindowSettings(QMainWindow *window, IMyDmm *options)
        : window_(window)
        , options_(options)
    {
    }

    void restoreGeometry(const QByteArray &geometry) override { window_->restoreGeometry(geometry); }
    void restoreState(const QByteArray &state) override { window_->restoreState(state, 0); }
    void setSamplePoints(int points) override
    {
        if (options_)
            options_->setSamplePoints(points);
    }
    void setInfinite(bool on) override
    {
        if (options_)
            options_->setInfinite(on);
    }
    void setSampleRate(int ms) override
    {
        if (options_)
            options_->setSampleRate(ms);
    }
    void setSkipRepeat(bool skip) override
    {
        if (options_)
            options_->setSkipRepeat(skip);
    }

private:
    QMainWindow *window_;
    IMyDmm *options_;
};

} // namespace

QString settingsFilePath()
{
    const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // Automated tests share one program folder; in the toolkit's test mode
    // each keeps its file in its own test configuration folder instead.
    if (QStandardPaths::isTestModeEnabled())
        return SettingsStorage::filePath(QString(), userFolder, [](const QString &) { return false; });
    return SettingsStorage::filePath(QCoreApplication::applicationDirPath(), userFolder);
}

void Widget::saveSettings()
{
    // Without the driver there are no options to store, and writing the
    // layout alone would drop the stored ones.
    if (!myDmm)
        return;

    SavedSettings settings;
    settings.geometry = saveGeometry();
    settings.state = saveState(0);
    settings.samplePoints = myDmm->samplePoints();
    settings.infinite = myDmm->infinite();
    settings.sampleRate = myDmm->sampleRate();
    settings.skipRepeat = myDmm->skipRepeat();

    const QString path = settingsFilePath();
    switch (SettingsStorage::save(path, SettingsWriter::document(settings))) {
    case SettingsStorage::SaveResult::Saved:
        break;
    case SettingsStorage::SaveResult::CannotOpen:
        QMessageBox::warning(this, QString(), tr("Can not open file."), QMessageBox::Ok);
        break;
    case SettingsStorage::SaveResult::CannotWrite:
        QMessageBox::warning(this, QString(), tr("Can not write file."), QMessageBox::Ok);
        break;
    case SettingsStorage::SaveResult::NotAFile:
        QMessageBox::warning(this, QString(),
                             tr("The settings could not be saved: %1 is not a regular file.")
                                 .arg(QDir::toNativeSeparators(path)),
                             QMessageBox::Ok);
        break;
    }
}

void Widget::restoreSettings()
{
    WindowSettings target(this, myDmm);
    const QString path = settingsFilePath();
    // Anything but a regular file is passed over as if there were none; the
    // save at close says so.
    if (SettingsReader::readFile(path, target) == SettingsStorage::LoadResult::TooLarge)
        statusBar()->showMessage(tr("The settings file %1 was not used: it is larger than %2 KiB. Closing the "
                                    "window replaces it.")
                                     .arg(QDir::toNativeSeparators(path))
                                     .arg(SettingsStorage::maxFileSize / 1024));
}
