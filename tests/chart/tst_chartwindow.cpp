#include "dmmchart.h"
#include "modalwatcher.h"
#include "testdriver.h"
#include "widget.h"

#include <QAction>
#include <QImageReader>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The two charts in the window: their set-up, and the Save action that
// writes the chart on show to a picture file.
class TestChartWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Widget> makeWindow()
    {
        auto w = std::make_unique<Widget>();
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            return nullptr;
        return w;
    }

    static DMMChart *chart(QWidget *w, const char *name) { return w->findChild<DMMChart *>(QLatin1String(name)); }

    static void addPoints(DMMChart *c, int count, double scale)
    {
        const QDateTime t(QDate(2024, 3, 1), QTime(9, 30, 0));
        for (int i = 0; i < count; ++i)
            c->appendPoint(new ChartPoint(scale * (i % 7), t.addSecs(i), QStringLiteral("%1").arg(i)), 0);
    }

    static void save(QWidget *w) { w->findChild<QAction *>(QStringLiteral("actionSaveImage"))->trigger(); }

    static QImage displayed(DMMChart *c)
    {
        c->repaint();
        return c->displayLayer().toImage().convertToFormat(QImage::Format_RGB32);
    }

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(resources);
        QVERIFY2(loadedTestDriver(), "the test driver is not in the Lib folder beside the test");
    }

    void chartsAreSetUp_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("yTitle");
        QTest::newRow("resistance") << "chart" << "Value(M)";
        QTest::newRow("voltage") << "chartVolt" << "Value(V)";
    }

    void chartsAreSetUp()
    {
        QFETCH(QString, name);
        QFETCH(QString, yTitle);
        auto w = makeWindow();
        QVERIFY(w);
        auto *stack = w->findChild<QStackedWidget *>(QStringLiteral("stackedWgtChart"));
        stack->setCurrentIndex(name == QLatin1String("chart") ? 0 : 1);
        DMMChart *c = w->findChild<DMMChart *>(name);
        QVERIFY(c);
        QTRY_VERIFY(c->isVisible());
        QCOMPARE(c->leftMargin(), 70);
        QCOMPARE(c->bottomMargin(), 50);
        QCOMPARE(c->yAxisTitle(), yTitle);
        QCOMPARE(c->xAxisTitle(), QStringLiteral("Time"));
        QCOMPARE(c->frameStyle(), 22);
        QCOMPARE(c->yLabelDecimals(), 2);
        // The margins were set before the first resize, so they place the plot.
        displayed(c);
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
        auto w = makeWindow();
        QVERIFY(w);
        DMMChart *res = chart(w.get(), "chart");
        DMMChart *volt = chart(w.get(), "chartVolt");
        addPoints(res, 40, 1e6);
        addPoints(volt, 15, 250);
        w->findChild<QStackedWidget *>(QStringLiteral("stackedWgtChart"))->setCurrentIndex(page);
        DMMChart *shown = page == 0 ? res : volt;
        QTRY_VERIFY(shown->isVisible());
        const QImage expected = displayed(shown);

        ModalWatcher watcher;
        watcher.setFileAnswer(dir.filePath(typed));
        save(w.get());

        QCOMPARE(watcher.fileDialogs.size(), 1);
        QCOMPARE(watcher.fileDialogs.first().caption, QStringLiteral("Export the chart to a JPEG file."));
        QCOMPARE(watcher.fileDialogs.first().nameFilters, QStringList{QStringLiteral("JPEG File(*.jpg)")});
        QCOMPARE(watcher.fileDialogs.first().parent, w.get());
        QTRY_COMPARE(watcher.messages.size(), 1);
        QCOMPARE(watcher.messages.first().text, QStringLiteral("The chart is exported successfully."));
        QCOMPARE(watcher.messages.first().title, QString());
        QCOMPARE(watcher.messages.first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(watcher.messages.first().parent, w.get());

        QVERIFY(QFile::exists(dir.filePath(written)));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{written});
        QImageReader reader(dir.filePath(written));
        const QByteArray format = reader.format();
        const QImage picture = reader.read().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(picture.size(), shown->size());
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
            QVERIFY(d < 4 * qint64(picture.width()) * picture.height());
        }
    }

    void cancelOrFailureShowsNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("cancelled") << QString();
        QTest::newRow("folder missing") << "missing/folder/chart.jpg";
    }

    void cancelOrFailureShowsNothing()
    {
        QFETCH(QString, path);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        auto w = makeWindow();
        QVERIFY(w);
        addPoints(chart(w.get(), "chart"), 10, 3);
        ModalWatcher watcher;
        watcher.setFileAnswer(path.isEmpty() ? QString() : dir.filePath(path));
        save(w.get());
        QCOMPARE(watcher.fileDialogs.size(), 1);
        QTest::qWait(50);
        QCOMPARE(watcher.messages.size(), 0);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    }

    void completedNameAsksBeforeReplacing_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("no keeps the file") << int(QMessageBox::No) << false;
        QTest::newRow("yes replaces it") << int(QMessageBox::Yes) << true;
    }

    void completedNameAsksBeforeReplacing()
    {
        QFETCH(int, answer);
        QFETCH(bool, replaced);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString existing = dir.filePath("run.2024.jpg");
        {
            QFile f(existing);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("keep me");
        }
        auto w = makeWindow();
        QVERIFY(w);
        addPoints(chart(w.get(), "chart"), 10, 3);
        ModalWatcher watcher;
        watcher.setFileAnswer(dir.filePath("run.2024"));
        watcher.setMessageAnswer(QMessageBox::StandardButton(answer));
        save(w.get());
        QTRY_VERIFY(!watcher.messages.isEmpty());
        QVERIFY(watcher.messages.first().text.contains(QStringLiteral("run.2024.jpg")));
        QCOMPARE(watcher.messages.first().buttons, QMessageBox::Yes | QMessageBox::No);
        QFile f(existing);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll() != "keep me", replaced);
        QTRY_COMPARE(watcher.messages.size(), replaced ? 2 : 1);
    }
};

QTEST_MAIN(TestChartWindow)
#include "tst_chartwindow.moc"
