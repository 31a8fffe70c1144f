/*
 * Opens the real window and checks its two charts and the Save action from the click to the file
 * on disk. A test calls makeWindow, reaches the charts through the window's probe, fills them with
 * points and sets the answers in a ModalWatcher; then it triggers Save and reads back the recorded
 * dialogs and messages as well as the files. The window belongs to a fixture shared by the tests,
 * opened anew by makeWindow and closed in cleanup, so pointers to it or its charts must not
 * outlive one test run.
 */
#include "dmmchart.h"
#include "lockedfolder.h"
#include "windowfixture.h"

#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The two charts in the window: their set-up, and the Save action that
// writes the chart on show to a picture file.
class TestChartWindow : public QObject
{
    Q_OBJECT

private:
    WindowFixture window;

    // A shown window; null when it was not exposed.
    Widget *makeWindow()
    {
        // Opening comes first because window.w, whose bare pointer is handed out here, is what the
        // wait needs.
        window.open();
        return QTest::qWaitForWindowExposed(window.w.get()) ? window.w.get() : nullptr;
    }

    // Needs an open window, so makeWindow has to come first. Page 0 is the resistance chart, page
    // 1 the voltage chart.
    DMMChart *chart(int page) const { return window.probe().chart(page); }

    // Appends a saw-tooth from 0 to 6 times scale, one point a second, to the chart's first
    // series. With 40 points and scale 1e6 the values climb to 6e6 and start again at every
    // seventh point.
    static void addPoints(DMMChart *c, int count, double scale)
    {
        const QDateTime t(QDate(2024, 3, 1), QTime(9, 30, 0));
        for (int i = 0; i < count; ++i)
            c->appendPoint(new ChartPoint(scale * (i % 7), t.addSecs(i), QStringLiteral("%1").arg(i)), 0);
    }

    // The tests count the file dialog right after this call, so it has been answered by then; a
    // ModalWatcher with its answer must be in place beforehand.
    void save() const { window.probe().trigger(WindowProbe::Action::SaveImage); }

    // Paints at once instead of waiting for the event loop, so the layer holds the latest points.
    // The fixed format matters because images read from files are converted to the same one before
    // they are compared.
    static QImage displayed(DMMChart *c)
    {
        c->repaint();
        return c->displayLayer().toImage().convertToFormat(QImage::Format_RGB32);
    }

private slots:
    // Runs once before the tests; when it fails, Qt Test leaves out the rest.
    void initTestCase() { QVERIFY2(window.load(), WindowFixture::noDriver); }

    // Runs after each test and each data row, even one that failed halfway, so the next makeWindow
    // starts from a closed window.
    void cleanup() { window.close(); }

    void chartsAreSetUp_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("yTitle");
        QTest::newRow("resistance") << 0 << "Value(M)";
        QTest::newRow("voltage") << 1 << "Value(V)";
    }

    void chartsAreSetUp()
    {
        QFETCH(int, page);
        QFETCH(QString, yTitle);
        QVERIFY(makeWindow());
        window.probe().showPage(page);
        DMMChart *c = chart(page);
        QVERIFY(c);
        // A page change may take a few turns of the event loop to show, hence the retry.
        QTRY_VERIFY(c->isVisible());
        QCOMPARE(c->leftMargin(), 70);
        QCOMPARE(c->bottomMargin(), 50);
        QCOMPARE(c->yAxisTitle(), yTitle);
        QCOMPARE(c->xAxisTitle(), QStringLiteral("Time"));
        QCOMPARE(c->frameStyle(), 22);
        QCOMPARE(c->yLabelDecimals(), 2);
        // The margins were set before the first resize, so they place the plot.
        displayed(c);
        // The chart is still empty, and its short labels and title must fit the 70 pixels without
        // pushing the plot right. A chart 600 pixels wide would have a plot of 510.
        QCOMPARE(c->plotRect(), QRect(70, 40, c->width() - 20 - 70, c->height() - 50 - 40));
    }

    void saveImage_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("resistance page, PNG") << 0 << "res.png" << "res.png";
        QTest::newRow("voltage page, PNG") << 1 << "volt.png" << "volt.png";
        QTest::newRow("voltage page, JPEG") << 1 << "volt.jpg" << "volt.jpg";
        QTest::newRow("plain name gets .jpg") << 0 << "plain" << "plain.jpg";
        QTest::newRow("unknown suffix gets .jpg") << 1 << "run.2024" << "run.2024.jpg";
    }

    void saveImage()
    {
        QFETCH(int, page);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Widget *w = makeWindow();
        QVERIFY(w);
        DMMChart *res = chart(0);
        DMMChart *volt = chart(1);
        // The charts get different counts and scales, so a Save that took the chart of the hidden
        // page would give another picture.
        addPoints(res, 40, 1e6);
        addPoints(volt, 15, 250);
        window.probe().showPage(page);
        DMMChart *shown = page == 0 ? res : volt;
        QTRY_VERIFY(shown->isVisible());
        // Taken before Save, as the picture the file is measured against.
        const QImage expected = displayed(shown);

        ModalWatcher watcher;
        watcher.setFileAnswer(dir.filePath(typed));
        save();

        QCOMPARE(watcher.fileDialogs.size(), 1);
        QCOMPARE(watcher.fileDialogs.first().caption, QStringLiteral("Export the chart to a JPEG file."));
        QCOMPARE(watcher.fileDialogs.first().nameFilters, QStringList{QStringLiteral("JPEG File(*.jpg)")});
        QCOMPARE(watcher.fileDialogs.first().parent, w);
        // The message may appear only after Save has returned, so it is waited for.
        QTRY_COMPARE(watcher.messages.size(), 1);
        QCOMPARE(watcher.messages.first().text, QStringLiteral("The chart is exported successfully."));
        QCOMPARE(watcher.messages.first().title, QString());
        QCOMPARE(watcher.messages.first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(watcher.messages.first().parent, w);

        QVERIFY(QFile::exists(dir.filePath(written)));
        // One file and no other: neither a temporary nor a second file under the name without its
        // suffix.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{written});
        QImageReader reader(dir.filePath(written));
        const QByteArray format = reader.format();
        const QImage picture = reader.read().convertToFormat(QImage::Format_RGB32);
        // Equal sizes are settled first, since the loop below reads both images at the same
        // coordinates.
        QCOMPARE(picture.size(), shown->size());
        // PNG loses nothing, so the pixels must match exactly.
        if (written.endsWith(QLatin1String(".png"))) {
            QCOMPARE(picture, expected);
        } else {
            QCOMPARE(format, QByteArray("jpeg"));
            // Lossy, but the chart on show: on average within a few grey
            // levels of it.
            qint64 d = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    d += qAbs(qGray(expected.pixel(x, y)) - qGray(picture.pixel(x, y)));
            // The sum stays below 4 grey levels per pixel, which for a picture of 600 x 400 means
            // below 960000.
            QVERIFY(d < 4 * qint64(picture.width()) * picture.height());
        }
    }

    void cancelShowsNothing()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(makeWindow());
        addPoints(chart(0), 10, 3);
        ModalWatcher watcher;
        // A null name is what the file dialog returns on cancel.
        watcher.setFileAnswer(QString());
        save();
        QCOMPARE(watcher.fileDialogs.size(), 1);
        // A message that must not come cannot be waited for, so it gets a short time in which it
        // would have shown.
        QTest::qWait(50);
        QCOMPARE(watcher.messages.size(), 0);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    }

    // A picture that cannot be written gets a warning that names the file
    // and the cause; an earlier file of that name stays as it was.
    void failureIsWarned_data()
    {
        // The paths are relative to the LockedFolder: it has no folder called missing, and its
        // folder locked already holds a chart.jpg.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("cause");
        QTest::newRow("folder missing") << "missing/folder/chart.jpg" << "The file cannot be created there: ";
        QTest::newRow("folder not writable") << "locked/chart.jpg" << "The file cannot be created there: ";
    }

    void failureIsWarned()
    {
        QFETCH(QString, path);
        QFETCH(QString, cause);
        LockedFolder dir(QStringLiteral("chart.jpg"));
        QVERIFY(dir.isValid());
        // Some users, such as root, can write despite the permissions, and then there is no
        // failure to observe.
        if (path.startsWith("locked") && !dir.locks())
            QSKIP("this user may write into any folder");

        Widget *w = makeWindow();
        QVERIFY(w);
        addPoints(chart(0), 10, 3);
        ModalWatcher watcher;
        watcher.setFileAnswer(dir.filePath(path));
        // The file dialog's question before replacing the earlier file.
        watcher.setMessageAnswer(QMessageBox::Yes);
        save();
        // With a file already there, the question about replacing it may come before the warning,
        // so the wait looks at the last message and its icon, not at the first one.
        QTRY_VERIFY(!watcher.messages.isEmpty() && watcher.messages.last().icon == QMessageBox::Warning);
        QTest::qWait(50);
        const ModalWatcher::Message m = watcher.messages.last();
        // Whatever came before the warning may only be that question.
        for (const ModalWatcher::Message &other : watcher.messages.mid(0, watcher.messages.size() - 1))
            QVERIFY2(other.text.contains("already exists"), qPrintable(other.text));
        QCOMPARE(m.parent, w);
        const QStringList lines = m.text.split('\n');
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0), QStringLiteral("The chart was not saved to %1.").arg(QDir::toNativeSeparators(dir.filePath(path))));
        // The cause must go on after its fixed beginning with at least three more characters, so a
        // missing system reason does not pass.
        QVERIFY2(lines.at(1).startsWith(cause) && lines.at(1).size() > cause.size() + 2, qPrintable(lines.at(1)));
        QCOMPARE(lines.at(2), QStringLiteral("Any earlier file of that name is left as it was."));

        // Read in both rows: a failed save elsewhere must not touch this file either.
        QFile earlier(dir.filePath("locked/chart.jpg"));
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier"));
        // Hidden entries are listed too, so a temporary left in the folder would be found.
        QCOMPARE(QDir(dir.filePath("locked")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"chart.jpg"});
        QVERIFY(!QFileInfo::exists(dir.filePath("missing")));
    }

    void completedNameAsksBeforeReplacing_data()
    {
        // The button travels through the table as an int, a type that needs no registration with
        // Qt's meta-type system.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("no keeps the file") << int(QMessageBox::No) << false;
        QTest::newRow("yes replaces it") << int(QMessageBox::Yes) << true;
    }

    // The name given to the file dialog, run.2024, does not exist, so the dialog has no reason to
    // ask. Only the completed name run.2024.jpg meets an existing file, and the question about it
    // has to come after the suffix was added.
    void completedNameAsksBeforeReplacing()
    {
        QFETCH(int, answer);
        QFETCH(bool, replaced);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString existing = dir.filePath("run.2024.jpg");
        {
            // The inner block closes the file, so its text is on disk before Save looks at it.
            QFile f(existing);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("keep me");
        }
        QVERIFY(makeWindow());
        addPoints(chart(0), 10, 3);
        ModalWatcher watcher;
        watcher.setFileAnswer(dir.filePath("run.2024"));
        watcher.setMessageAnswer(QMessageBox::StandardButton(answer));
        save();
        QTRY_VERIFY(!watcher.messages.isEmpty());
        QVERIFY(watcher.messages.first().text.contains(QStringLiteral("run.2024.jpg")));
        QCOMPARE(watcher.messages.first().buttons, QMessageBox::Yes | QMessageBox::No);
        QFile f(existing);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll() != "keep me", replaced);
        // Yes brings the question and then the success message; No ends with the question alone.
        QTRY_COMPARE(watcher.messages.size(), replaced ? 2 : 1);
    }
};

QTEST_MAIN(TestChartWindow)
#include "tst_chartwindow.moc"
