/*
 * Checks the options dialog in two ways: built directly without a parent, for its ranges, texts,
 * layout and buttons, and through the window's Options action, against a driver that records its
 * calls. On the second way a row presets the driver's four options, the action is triggered while
 * a watcher hands the running dialog to the row's step, and the recorded calls are compared with
 * the expected getters and setters. The driver is fetched once at the start and reset before each
 * test or row, so what one leaves in it does not reach the next.
 */
#include "optiondialog.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <functional>
#include <limits>
#include <memory>

using DialogStep = std::function<void(OptionDialog *)>;
// The step column of a data table holds this function type, and Qt Test accepts only registered
// types in addColumn and QFETCH.
Q_DECLARE_METATYPE(DialogStep)

// The options dialog on its own, and as the window runs it against the driver.
class TestOptionDialog : public QObject
{
    Q_OBJECT

private:
    WindowFixture window;
    // Null until initTestCase has loaded the window. init and runOptions use it unchecked, which
    // holds because Qt Test runs no test function after a failed initTestCase.
    ITestControl *driver = nullptr;

    static constexpr int kMax = std::numeric_limits<int>::max();

    // Reads column 0 of a row. An empty result means there is no label, and a label without the
    // right-align flag gives a marker text, so one comparison covers both text and alignment.
    static QString labelAt(QGridLayout *grid, int row)
    {
        QLayoutItem *item = grid->itemAtPosition(row, 0);
        auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
        if (!label)
            return QString();
        return (item->alignment() & Qt::AlignRight) ? label->text() : QStringLiteral("<not right-aligned>");
    }

    // Null stands for an empty cell as well as for one that holds something other than a widget.
    static QWidget *widgetAt(QGridLayout *grid, int row, int column)
    {
        QLayoutItem *item = grid->itemAtPosition(row, column);
        return item ? item->widget() : nullptr;
    }

    // Triggers Options on a fresh window; `step` sees the running dialog and
    // must end it. Returns the driver calls the action made.
    QStringList runOptions(const DialogStep &step)
    {
        Widget *w = window.open();
        // Cleared after the window is open, so that calls made while opening it do not count as
        // the action's.
        driver->clearCalls();
        ModalWatcher watcher;
        bool seen = false;
        // The handler has to be in place before the trigger: by the time trigger returns, the
        // dialog has run and been deleted.
        watcher.setDialogHandler<OptionDialog>([&](OptionDialog *dialog) {
            seen = true;
            QCOMPARE(dialog->parentWidget(), w);
            QVERIFY(dialog->isModal());
            step(dialog);
            // A failed check inside the step leaves the dialog open.
            if (dialog->isVisible())
                dialog->reject();
        });
        window.probe().trigger(WindowProbe::Action::Option);
        // QVERIFY2 expands to a bare return, which a function returning a QStringList cannot
        // contain. The lambda gives it a void function to leave; a failure is recorded and
        // runOptions still returns the calls.
        [&] { QVERIFY2(seen, "the options dialog did not run"); }();
        // Deleted as soon as it has run.
        [&] { QVERIFY(w->findChildren<OptionDialog *>().isEmpty()); }();
        return driver->calls();
    }

    // The reads the action makes ahead of any setter, in order. The driver is asked for infinite
    // twice, so four options give five entries, and a cancelled dialog leaves exactly these.
    static QStringList getters()
    {
        return {"samplePoints", "infinite", "sampleRate", "skipRepeat", "infinite"};
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(window.load(), WindowFixture::noDriver);
        driver = window.driver;
    }

    // The arguments are skipRepeat, sampleRate, samplePoints, infinite. The two numbers are
    // neighbouring ints, so swapping them would still compile.
    void init() { driver->presetOptions(false, 500, 1000, false); }

    // Qt Test calls this after a failed test too, so a window left open by an early return is
    // closed as well.
    void cleanup() { window.close(); }

    void construction()
    {
        OptionDialog dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Options"));

        QCOMPARE(dialog.spbSamplePoints->minimum(), 1);
        // A QSpinBox ends at 99 unless told otherwise, and would then show the driver's 1000
        // points as 99.
        QCOMPARE(dialog.spbSamplePoints->maximum(), kMax);
        QCOMPARE(dialog.spbSamplePoints->singleStep(), 1);
        QCOMPARE(dialog.spbSamplePoints->suffix(), QString());
        QCOMPARE(dialog.spbSamplePoints->prefix(), QString());
        // A new spin box holds 0, which the minimum of 1 lifts to 1. The rate box may stay at 0.
        QCOMPARE(dialog.spbSamplePoints->value(), 1);
        QCOMPARE(dialog.spbSampleRate->minimum(), 0);
        QCOMPARE(dialog.spbSampleRate->maximum(), kMax);
        QCOMPARE(dialog.spbSampleRate->suffix(), QStringLiteral("ms"));
        QCOMPARE(dialog.spbSampleRate->value(), 0);
        QCOMPARE(dialog.chkSkipRepeat->text(), QString());
        QCOMPARE(dialog.chkInfinite->text(), QStringLiteral("Infinite"));
        QVERIFY(!dialog.chkSkipRepeat->isChecked());
        QVERIFY(!dialog.chkInfinite->isChecked());
        QVERIFY(dialog.spbSamplePoints->isEnabled());
        QCOMPARE(dialog.btnOk->text(), QStringLiteral("Ok"));
        QCOMPARE(dialog.btnCancel->text(), QStringLiteral("Cancel"));

        auto *outer = qobject_cast<QVBoxLayout *>(dialog.layout());
        QVERIFY(outer);
        QCOMPARE(outer->count(), 2);
        auto *grid = qobject_cast<QGridLayout *>(outer->itemAt(0)->layout());
        QVERIFY(grid);
        QCOMPARE(labelAt(grid, 0), QStringLiteral("Sample points"));
        QCOMPARE(labelAt(grid, 1), QStringLiteral("Sample rate"));
        QCOMPARE(labelAt(grid, 2), QStringLiteral("Skip repeat reading"));
        QCOMPARE(widgetAt(grid, 0, 1), dialog.spbSamplePoints);
        QCOMPARE(widgetAt(grid, 0, 2), dialog.chkInfinite);
        QCOMPARE(widgetAt(grid, 1, 1), dialog.spbSampleRate);
        QCOMPARE(widgetAt(grid, 2, 1), dialog.chkSkipRepeat);
        // Only the sample-points row has a third cell, the one with the Infinite box.
        QVERIFY(!widgetAt(grid, 1, 2));
        QVERIFY(!widgetAt(grid, 2, 2));

        auto *row = qobject_cast<QHBoxLayout *>(outer->itemAt(1)->layout());
        QVERIFY(row);
        QCOMPARE(row->count(), 3);
        // The spacer comes first, so the buttons follow it with Ok before Cancel.
        QVERIFY(row->itemAt(0)->spacerItem());
        QCOMPARE(row->itemAt(1)->widget(), dialog.btnOk);
        QCOMPARE(row->itemAt(2)->widget(), dialog.btnCancel);
    }

    void infiniteDisablesSamplePoints()
    {
        OptionDialog dialog(nullptr);
        dialog.spbSamplePoints->setValue(25);
        // click() emits both clicked and toggled, as a user's click does, so the test holds
        // whichever of the two signals the dialog listens to.
        dialog.chkInfinite->click();
        QVERIFY(!dialog.spbSamplePoints->isEnabled());
        QCOMPARE(dialog.spbSamplePoints->value(), 25);
        dialog.chkInfinite->click();
        QVERIFY(dialog.spbSamplePoints->isEnabled());
    }

    void buttons_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("Ok accepts") << true;
        QTest::newRow("Cancel rejects") << false;
    }

    void buttons()
    {
        QFETCH(bool, ok);
        OptionDialog dialog(nullptr);
        dialog.show();
        QTest::mouseClick(ok ? dialog.btnOk : dialog.btnCancel, Qt::LeftButton);
        QCOMPARE(dialog.result(), ok ? int(QDialog::Accepted) : int(QDialog::Rejected));
        // A new QDialog already has the result Rejected, so for the Cancel row the comparison
        // above would pass without any click. That the dialog is hidden proves the button worked.
        QVERIFY(!dialog.isVisible());
    }

    // Return in a spin box confirms the dialog.
    void returnConfirms()
    {
        OptionDialog dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.spbSampleRate->setFocus();
        // The spin box lets Return travel on to the dialog, which presses its default button. With
        // Cancel as the default the result would be Rejected.
        QTest::keyClick(dialog.spbSampleRate, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // What Options does with the driver's values and the user's answer.
    void fromTheWindow_data()
    {
        QTest::addColumn<bool>("skipRepeat");
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<int>("samplePoints");
        QTest::addColumn<bool>("infinite");
        QTest::addColumn<DialogStep>("step");
        QTest::addColumn<QStringList>("setters");

        const DialogStep ok = [](OptionDialog *d) { d->btnOk->click(); };
        const DialogStep cancel = [](OptionDialog *d) { d->btnCancel->click(); };
        // QDialog turns both Escape and a close request into a reject, so these steps must end
        // like Cancel.
        const DialogStep escape = [](OptionDialog *d) { QTest::keyClick(d, Qt::Key_Escape); };
        const DialogStep close = [](OptionDialog *d) { d->close(); };

        // Whole lists are compared, so the order of the setters counts, and it differs from the
        // order of the getters. Flags are recorded as 0 or 1.
        const QStringList unchanged{"setSampleRate(500)", "setInfinite(0)", "setSkipRepeat(0)",
                                    "setSamplePoints(1000)"};
        QTest::newRow("Ok unchanged calls all four") << false << 500 << 1000 << false << ok << unchanged;
        QTest::newRow("Cancel") << false << 500 << 1000 << false << cancel << QStringList();
        QTest::newRow("Escape") << false << 500 << 1000 << false << escape << QStringList();
        QTest::newRow("close button") << false << 500 << 1000 << false << close << QStringList();
        // The rate goes from 500 to 7 and the flag is set, yet no setter is expected: edits stay
        // in the dialog until Ok.
        QTest::newRow("edits then Cancel")
            << false << 500 << 1000 << false
            << DialogStep([](OptionDialog *d) {
                   d->spbSampleRate->setValue(7);
                   d->chkSkipRepeat->setChecked(true);
                   d->btnCancel->click();
               })
            << QStringList();

        QTest::newRow("edits then Ok")
            << false << 500 << 1000 << false
            << DialogStep([](OptionDialog *d) {
                   d->spbSampleRate->setValue(250);
                   d->spbSamplePoints->setValue(42);
                   d->chkSkipRepeat->setChecked(true);
                   d->btnOk->click();
               })
            << QStringList{"setSampleRate(250)", "setInfinite(0)", "setSkipRepeat(1)", "setSamplePoints(42)"};

        // The sample-points box keeps its value while Infinite disables it.
        QTest::newRow("Infinite checked keeps sample points")
            << false << 500 << 30 << false
            << DialogStep([](OptionDialog *d) {
                   // Ok still sends the 30 points along with setInfinite(1), although their box is
                   // disabled by then.
                   d->chkInfinite->click();
                   QVERIFY(!d->spbSamplePoints->isEnabled());
                   d->btnOk->click();
               })
            << QStringList{"setSampleRate(500)", "setInfinite(1)", "setSkipRepeat(0)", "setSamplePoints(30)"};

        QTest::newRow("driver reports Infinite")
            << true << 0 << 5 << true
            << DialogStep([](OptionDialog *d) {
                   // The box must already be disabled when the dialog appears, not only after a
                   // click. Clearing Infinite enables it again with the driver's 5 still in it.
                   QVERIFY(d->chkInfinite->isChecked());
                   QVERIFY(!d->spbSamplePoints->isEnabled());
                   QVERIFY(d->chkSkipRepeat->isChecked());
                   d->chkInfinite->click();
                   QVERIFY(d->spbSamplePoints->isEnabled());
                   d->btnOk->click();
               })
            << QStringList{"setSampleRate(0)", "setInfinite(0)", "setSkipRepeat(1)", "setSamplePoints(5)"};

        // Values from a hand-edited settings file show clamped to the
        // ranges, and Ok hands the clamped values back.
        QTest::newRow("clamped below")
            << false << -5 << 0 << false
            << DialogStep([](OptionDialog *d) {
                   // The row's 0 points become 1 and its rate of -5 becomes 0, so the setters get
                   // other values than the getters returned.
                   QCOMPARE(d->spbSamplePoints->value(), 1);
                   QCOMPARE(d->spbSampleRate->value(), 0);
                   d->btnOk->click();
               })
            << QStringList{"setSampleRate(0)", "setInfinite(0)", "setSkipRepeat(0)", "setSamplePoints(1)"};
        QTest::newRow("clamped far below")
            << false << std::numeric_limits<int>::min() << std::numeric_limits<int>::min() << false << ok
            << QStringList{"setSampleRate(0)", "setInfinite(0)", "setSkipRepeat(0)", "setSamplePoints(1)"};
        // Both values sit exactly on the upper limit of their boxes and must come back unchanged.
        QTest::newRow("largest values")
            << false << kMax << kMax << false << ok
            << QStringList{QStringLiteral("setSampleRate(%1)").arg(kMax), "setInfinite(0)", "setSkipRepeat(0)",
                           QStringLiteral("setSamplePoints(%1)").arg(kMax)};
    }

    void fromTheWindow()
    {
        QFETCH(bool, skipRepeat);
        QFETCH(int, sampleRate);
        QFETCH(int, samplePoints);
        QFETCH(bool, infinite);
        QFETCH(DialogStep, step);
        QFETCH(QStringList, setters);

        // Replaces the values init has set. It must come before runOptions, as the action reads
        // the driver while it runs.
        driver->presetOptions(skipRepeat, sampleRate, samplePoints, infinite);
        const QStringList calls = runOptions([&](OptionDialog *d) {
            // qMax repeats the lower limits: a rate of -5 is expected as 0, and 0 points as 1. No
            // upper limit is needed, since the boxes reach the largest int.
            QCOMPARE(d->spbSampleRate->value(), qMax(0, sampleRate));
            QCOMPARE(d->spbSamplePoints->value(), qMax(1, samplePoints));
            QCOMPARE(d->chkSkipRepeat->isChecked(), skipRepeat);
            QCOMPARE(d->chkInfinite->isChecked(), infinite);
            QCOMPARE(d->spbSamplePoints->isEnabled(), !infinite);
            // A failed check above leaves this lambda before the step, and runOptions then rejects
            // the dialog, so the test does not hang.
            step(d);
        });
        QCOMPARE(calls, getters() + setters);
    }

    // Each opening shows the driver's current values; nothing stays behind.
    void reopenShowsCurrentValues()
    {
        runOptions([](OptionDialog *d) {
            d->spbSampleRate->setValue(123);
            d->btnCancel->click();
        });
        driver->presetOptions(false, 77, 1000, false);
        // The rate box cannot go below 0, so a remaining -1 means that no dialog was seen.
        int shown = -1;
        runOptions([&](OptionDialog *d) {
            shown = d->spbSampleRate->value();
            d->btnCancel->click();
        });
        // Neither the cancelled 123 nor the 500 set by init may show up again.
        QCOMPARE(shown, 77);
    }
};

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestOptionDialog)
#include "tst_optiondialog.moc"
