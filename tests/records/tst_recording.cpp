/*
 * Sends readings from a test driver into the real window and checks which of them stay in the
 * tables and charts. Each test row gets a newly opened window, and presetOptions() then sets what
 * the driver answers when the window asks for its options. send() emits one reading and reports
 * whether it survived, which the tests use as the sign that it was recorded. The probe reads the
 * tables, charts, texts and notices and triggers the actions, while a watcher answers the modal
 * dialogs.
 */
#include "dmmchart.h"
#include "dmmdata.h"
#include "optiondialog.h"
#include "readings.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

#include <memory>

// What becomes of a reading after it is shown: the recording rules, the rows
// and chart points it leaves, and the Delete action.
class TestRecording : public QObject
{
    Q_OBJECT

private:
    using Action = WindowProbe::Action;
    using Text = WindowProbe::Text;

    WindowFixture window;
    // Borrowed from the fixture once the driver has loaded, and null before that.
    ITestControl *driver = nullptr;

    // The helpers below go through a new probe at each call, because the window is closed and
    // reopened between test rows and a table or chart pointer kept from an earlier one would
    // dangle.
    WindowProbe probe() const { return window.probe(); }
    // Index 0 stands for resistance and 1 for voltage, in the tables and charts alike.
    QAbstractItemModel *resTable() const { return probe().table(0); }
    QAbstractItemModel *voltTable() const { return probe().table(1); }
    DMMChart *resChart() const { return probe().chart(0); }
    DMMChart *voltChart() const { return probe().chart(1); }

    // The option getters the window asked for, in order.
    QStringList optionCalls() const
    {
        // The driver logs other calls too, so the four option getters are picked out with their
        // order and repetitions kept.
        QStringList asked;
        for (const QString &call : driver->calls())
            if (call == "infinite" || call == "samplePoints" || call == "skipRepeat" || call == "sampleRate")
                asked << call;
        return asked;
    }

    // Emits the reading and tells whether it was kept: a reading that is not
    // kept is gone by the time the signal returns.
    bool send(DmmData *d)
    {
        // The pointer has to be set before the signal, since it turns null when the reading is
        // destroyed. After a false result the caller must not touch d again.
        QPointer<DmmData> guard(d);
        driver->emitDisplay(d);
        return !guard.isNull();
    }

    // Empty as long as no table is reported full.
    QString fullNotice() const { return probe().notice(WindowProbe::Notice::TableFull); }

    // Runs Options, sets sample points and Infinite in it and presses Ok.
    void setOptions(int samplePoints, bool infinite)
    {
        // The handler is installed before the action is triggered, because the dialog opened by it
        // has to be answered from inside; without one the modal dialog would wait for a user.
        ModalWatcher watcher;
        watcher.setDialogHandler<OptionDialog>([&](OptionDialog *dialog) {
            dialog->spbSamplePoints->setValue(samplePoints);
            dialog->chkInfinite->setChecked(infinite);
            dialog->btnOk->click();
        });
        probe().trigger(Action::Option);
    }

private slots:
    void initTestCase()
    {
        // A failed check returns at once, so driver stays null, and Qt Test then runs none of the
        // test functions.
        QVERIFY2(window.load(), WindowFixture::noDriver);
        Readings::applyTestLocale();
        driver = window.driver;
    }

    void init()
    {
        // Runs before each data row as well as before each plain test, so rows, chart points and
        // the last recorded text start afresh.
        window.plugIn();
        // The values are in the order presetOptions() takes them: repeats kept, rate 500, limit
        // 1000, not infinite. A test that presets nothing runs with these.
        window.open({ false, 500, 1000, false });
    }

    // Also runs after a failed test and after one that closed the window itself, so closing twice
    // has to work.
    void cleanup() { window.close(); }

    void rowLimit_data()
    {
        QTest::addColumn<bool>("infinite");
        QTest::addColumn<int>("samplePoints");
        QTest::addColumn<int>("readings");
        QTest::addColumn<int>("rows");

        // Of the readings 0 to 4 of each kind, 0, 1 and 2 are kept and the last two are dropped.
        QTest::newRow("limit 3") << false << 3 << 5 << 3;
        QTest::newRow("limit 0") << false << 0 << 2 << 0;
        // Below zero means no room at all, the same as 0, and not an unlimited table.
        QTest::newRow("negative limit") << false << -1 << 2 << 0;
        QTest::newRow("limit above count") << false << 10 << 4 << 4;
        // The same 0 that keeps everything out two rows above has no effect once Infinite is set.
        QTest::newRow("infinite ignores the limit") << true << 0 << 5 << 5;
    }

    void rowLimit()
    {
        QFETCH(bool, infinite);
        QFETCH(int, samplePoints);
        QFETCH(int, readings);
        QFETCH(int, rows);

        driver->presetOptions(false, 500, samplePoints, infinite);
        // Reading i of either kind is expected to stay while i < rows. With limit 3 that makes six
        // rows in all, which a count shared by both tables would not allow.
        for (int i = 0; i < readings; ++i) {
            // Both kinds count against their own table only.
            QCOMPARE(send(Readings::liveResistance(QString::number(i))), i < rows);
            QCOMPARE(send(Readings::voltage(QString::number(i))), i < rows);
            // A dropped reading is still shown.
            QCOMPARE(probe().text(Text::Value), QString::number(i));
        }
        QCOMPARE(resTable()->rowCount(), rows);
        QCOMPARE(voltTable()->rowCount(), rows);
        // A chart gets its points from recorded readings alone, so a limit that keeps the table
        // empty keeps the chart empty too.
        QCOMPARE(resChart()->hasData(), rows > 0);
        QCOMPARE(voltChart()->hasData(), rows > 0);
        // The rate plays no part in deciding whether a reading is kept.
        QVERIFY(!optionCalls().contains("sampleRate"));
        if (infinite)
            QVERIFY(!optionCalls().contains("samplePoints"));
    }

    // The options are asked anew for every reading, only as far as the
    // decision needs them.
    void optionsAskedPerReading_data()
    {
        QTest::addColumn<bool>("infinite");
        QTest::addColumn<int>("samplePoints");
        QTest::addColumn<QStringList>("asked");

        QTest::newRow("below the limit") << false << 5 << QStringList{"infinite", "samplePoints", "skipRepeat"};
        // With no room left the reading is lost whatever its text, so skipRepeat is not asked.
        QTest::newRow("limit reached") << false << 0 << QStringList{"infinite", "samplePoints"};
        QTest::newRow("infinite") << true << 0 << QStringList{"infinite", "skipRepeat"};
    }

    void optionsAskedPerReading()
    {
        QFETCH(bool, infinite);
        QFETCH(int, samplePoints);
        QFETCH(QStringList, asked);

        // Repeat skipping is on, but the order of questions does not depend on that answer.
        driver->presetOptions(true, 500, samplePoints, infinite);
        send(Readings::liveResistance("1"));
        QCOMPARE(optionCalls(), asked);
        // Without this the second list would hold the questions of both readings.
        driver->clearCalls();
        send(Readings::voltage("2"));
        QCOMPARE(optionCalls(), asked);
    }

    void optionChangesApplyToTheNextReading()
    {
        // The limit of 1 lets the first reading in and stops the second. Setting Infinite then
        // lets the third in without a new window, so the options must not be cached between
        // readings.
        driver->presetOptions(false, 500, 1, false);
        QVERIFY(send(Readings::liveResistance("1")));
        QVERIFY(!send(Readings::liveResistance("2")));
        driver->presetOptions(false, 500, 1, true);
        QVERIFY(send(Readings::liveResistance("3")));
    }

    void skipRepeat_data()
    {
        QTest::addColumn<bool>("skip");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("recorded");

        // The comparison is with the last recorded text and not with all earlier ones, which is
        // why 1.23 comes back after 1.24.
        QTest::newRow("on") << true << QStringList{"1.23", "1.23", "1.24", "1.23"} << QStringList{"1.23", "1.24", "1.23"};
        QTest::newRow("off") << false << QStringList{"1.23", "1.23"} << QStringList{"1.23", "1.23"};
        // "ol" differs from "OL" and is recorded; the second "ol" is then a repeat.
        QTest::newRow("case counts") << true << QStringList{"OL", "ol", "ol"} << QStringList{"OL", "ol"};
        QTest::newRow("empty texts") << true << QStringList{"", "", "1"} << QStringList{"1"};
    }

    void skipRepeat()
    {
        QFETCH(bool, skip);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, recorded);
        driver->presetOptions(skip, 500, 1000, false);
        for (const QString &text : texts)
            send(Readings::liveResistance(text));
        // The texts left in the resistance table, in the order they were recorded.
        QCOMPARE(probe().values(0), recorded);
    }

    // One last recorded text serves both kinds of reading, whatever the unit.
    void skipRepeatAcrossKinds()
    {
        driver->presetOptions(true, 500, 1000, true);
        // This records "5.00" as the last text. The next two readings differ from it in unit,
        // exponent or kind and are still repeats, because the text alone is compared.
        QVERIFY(send(Readings::liveResistance("5.00", "M")));
        QVERIFY(!send(Readings::liveResistance("5.00", "G", 3)));
        QVERIFY(!send(Readings::voltage("5.00")));
        // The new text is recorded from a voltage and takes over as the last one, so the
        // resistance "5.01" after it is dropped.
        QVERIFY(send(Readings::voltage("5.01")));
        QVERIFY(!send(Readings::liveResistance("5.01")));
    }

    // A reading dropped for the limit does not become the text to compare with.
    void droppedReadingIsNotRemembered()
    {
        // With limit 1 the resistance "2" finds its table full. If it were remembered all the
        // same, the voltage "2" would be dropped as a repeat although its own table is empty.
        driver->presetOptions(true, 500, 1, false);
        QVERIFY(send(Readings::liveResistance("1")));
        QVERIFY(!send(Readings::liveResistance("2")));
        QVERIFY(send(Readings::voltage("2")));
    }

    void clearingKeepsTheLastRecordedText()
    {
        driver->presetOptions(true, 500, 1000, false);
        QVERIFY(send(Readings::liveResistance("7")));
        // The row goes, but the recorder still holds "7" as the last text; a second "7" is
        // therefore refused with the table empty, and "8" gets in.
        probe().deleteShown(QMessageBox::Yes);
        QCOMPARE(resTable()->rowCount(), 0);
        QVERIFY(!send(Readings::liveResistance("7")));
        QVERIFY(send(Readings::liveResistance("8")));
    }

    // Records read back from the meter's memory bypass the limit and the
    // repeat test, and count against the limit afterwards.
    void storedRecords()
    {
        // Both rules are active here, so a stored "9" that went through them would fail as a
        // repeat of the live one, and the third row would exceed the limit of 2.
        driver->presetOptions(true, 500, 2, false);
        QVERIFY(send(Readings::liveResistance("9")));
        driver->clearCalls();
        for (int i = 0; i < 3; ++i)
            QVERIFY(send(Readings::storedResistance("9")));
        // Stored records are taken without a single question to the options.
        QVERIFY(optionCalls().isEmpty());
        QCOMPARE(probe().values(0), QStringList({"9", "9", "9", "9"}));
        // Row 0 is the live reading, so row 1 is the first stored one; column 5 shows where it
        // came from and column 1 its time.
        QCOMPARE(resTable()->index(1, 5).data().toString(), QStringLiteral("Store"));
        QCOMPARE(resTable()->index(1, 1).data().toString(), QStringLiteral("2024-03-01 09:00:00"));
        // Four rows are there against a limit of 2, three of them stored, so a live reading with a
        // new text has no room.
        QVERIFY(!send(Readings::liveResistance("10")));

        // They leave the text of repeat skipping alone.
        driver->presetOptions(true, 500, 1000, true);
        QVERIFY(send(Readings::storedResistance("11")));
        // The last live text is still "9" after the stored "11", so this one is a repeat, while
        // the live "11" that follows counts as new.
        QVERIFY(!send(Readings::liveResistance("9")));
        QVERIFY(send(Readings::liveResistance("11")));
        QCOMPARE(voltTable()->rowCount(), 0);
        QVERIFY(!voltChart()->hasData());
    }

    // Whatever text and number a driver sends is recorded as it came.
    void oddReadingsAreRecorded_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("exponent");

        QTest::newRow("empty") << "" << 0.0 << 0;
        // The checks further down compare texts, as NaN is not equal even to itself.
        QTest::newRow("NaN") << "nan" << qQNaN() << 2;
        QTest::newRow("infinity") << "inf" << qInf() << 2;
        QTest::newRow("-infinity") << "-inf" << -qInf() << 1;
        // INT_MAX and INT_MIN are the ends of the int range, where adding to the exponent or
        // negating it would overflow.
        QTest::newRow("huge exponent") << "1" << 1.0 << INT_MAX;
        QTest::newRow("tiny exponent") << "1" << 1.0 << INT_MIN;
        QTest::newRow("huge value") << "1e308" << 1e308 << 4;
        // Text passed on as a format, or filled in by a chain of arg() calls, would come out
        // changed; the unit "%2" used below tests the same.
        QTest::newRow("format characters") << "%1%2%L3" << 1.0 << 0;
    }

    void oddReadingsAreRecorded()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(int, exponent);

        // Repeats are kept and there is no limit, so the same text can be sent three times and be
        // recorded each time.
        driver->presetOptions(false, 500, 1000, true);
        // Each odd value goes in once as a live reading and once as a stored one, which makes the
        // two equal rows expected in the resistance table.
        for (int origin : {DmmData::Live, DmmData::Stored}) {
            DmmData *d = Readings::liveResistance(text, "%2", exponent);
            // Number and origin are set before sending, since the reading is shown and recorded
            // while the signal runs.
            d->setNumericValue(value);
            d->setOrigin(origin);
            QVERIFY(send(d));
        }
        DmmData *v = Readings::voltage(text);
        v->setNumericValue(value);
        QVERIFY(send(v));
        QCOMPARE(probe().values(0), QStringList({text, text}));
        QCOMPARE(probe().values(1), QStringList({text}));
        // The main display shows the text of the last resistance reading, here the stored one.
        QCOMPARE(probe().text(Text::Value), text);
        QCOMPARE(probe().text(Text::Volts), text);
        QVERIFY(resChart()->hasData());
        QVERIFY(voltChart()->hasData());
    }

    void viewFollowsTheNewestRow()
    {
        driver->presetOptions(false, 500, 1000, true);
        QTableView *view = probe().view(0);
        // Sixty rows are meant to be more than the view can show at once.
        for (int i = 0; i < 60; ++i)
            send(Readings::liveResistance(QString::number(i)));
        QScrollBar *bar = view->verticalScrollBar();
        // Without a range to scroll, the next check would compare 0 with 0 and prove nothing.
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());
        QVERIFY(view->visualRect(resTable()->index(59, 0)).isValid());
        // A row scrolled out of sight still has a valid rectangle, so it must also overlap the
        // visible area.
        QVERIFY(view->viewport()->rect().intersects(view->visualRect(resTable()->index(59, 0))));
    }

    // Readings from a driver's own threads are queued into the GUI thread and
    // each one is recorded once.
    void readingsFromDriverThreads()
    {
        driver->presetOptions(false, 500, 1000, true);
        QList<DmmData *> readings;
        // Odd numbers become voltages and even ones resistances, 100 of each, and all texts
        // differ.
        for (int i = 0; i < 200; ++i)
            readings << (i % 2 ? Readings::voltage(QString::number(i)) : Readings::liveResistance(QString::number(i)));
        driver->emitDisplayFromThreads(readings, 4);
        // The queued readings arrive when the event loop runs, so this check repeats while events
        // are processed, until the total fits or the time is up.
        QTRY_COMPARE(resTable()->rowCount() + voltTable()->rowCount(), 200);
        // With 200 rows in all, 100 here leave 100 for voltage, so none went to the wrong table.
        QCOMPARE(resTable()->rowCount(), 100);
    }

    void startAndStop()
    {
        // Drops the first two flags and keeps those of Start and Stop: "10" means that Start can
        // be used and Stop cannot.
        auto states = [this] { return probe().linkActions().mid(2); };
        driver->presetOptions(false, 500, 1000, true);
        // Recording does not depend on these actions: a reading is kept before Connect, between
        // Start and Stop, after Stop and after Disconnect.
        QVERIFY(send(Readings::liveResistance("1")));
        probe().trigger(Action::Connect);
        QCOMPARE(states(), QStringLiteral("10"));
        probe().trigger(Action::Start);
        QCOMPARE(states(), QStringLiteral("01"));
        QVERIFY(send(Readings::liveResistance("2")));
        probe().trigger(Action::Stop);
        QCOMPARE(states(), QStringLiteral("10"));
        QVERIFY(send(Readings::liveResistance("3")));

        // With the link closed Stop leaves Start disabled.
        probe().trigger(Action::Start);
        // Disconnecting while started disables both actions, and the Stop that follows must not
        // bring Start back.
        probe().trigger(Action::Disconnect);
        QCOMPARE(states(), QStringLiteral("00"));
        probe().trigger(Action::Stop);
        QCOMPARE(states(), QStringLiteral("00"));
        QVERIFY(send(Readings::voltage("4")));
    }

    void deleteAction_data()
    {
        QTest::addColumn<bool>("voltageLast");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("resCleared");
        QTest::addColumn<bool>("voltCleared");

        // The kind sent last decides which table is on show, and Delete acts on that one.
        QTest::newRow("resistance on show, No") << false << int(QMessageBox::No) << false << false;
        QTest::newRow("resistance on show, Yes") << false << int(QMessageBox::Yes) << true << false;
        QTest::newRow("voltage on show, No") << true << int(QMessageBox::No) << false << false;
        QTest::newRow("voltage on show, Yes") << true << int(QMessageBox::Yes) << false << true;
    }

    void deleteAction()
    {
        QFETCH(bool, voltageLast);
        QFETCH(int, answer);
        QFETCH(bool, resCleared);
        QFETCH(bool, voltCleared);

        driver->presetOptions(false, 500, 1000, true);
        // These pointers turn null when a reading is destroyed, so the test can tell afterwards
        // which ones Delete freed.
        QList<QPointer<DmmData>> res, volt;
        for (int i = 0; i < 3; ++i) {
            res << Readings::liveResistance(QString::number(i));
            volt << Readings::voltage(QString::number(i));
        }
        // The kinds take turns, so both tables hold three rows and the last send() picks the page.
        for (int i = 0; i < 3; ++i) {
            send(voltageLast ? res.at(i) : volt.at(i));
            send(voltageLast ? volt.at(i) : res.at(i));
        }
        QCOMPARE(probe().page(WindowProbe::Stack::Table), voltageLast ? 1 : 0);

        const QList<ModalWatcher::Message> questions = probe().deleteShown(QMessageBox::StandardButton(answer));
        // One question is asked whatever the answer will be.
        QCOMPARE(questions.size(), 1);
        const ModalWatcher::Message m = questions.first();
        QCOMPARE(m.text, QStringLiteral("Are you sure you want to delete this data?"));
        QVERIFY(m.title.isEmpty());
        QCOMPARE(m.icon, QMessageBox::Question);
        QCOMPARE(m.buttons, QMessageBox::Yes | QMessageBox::No);
        // The question belongs to the main window and is modal to it.
        QCOMPARE(m.parent, window.w.get());

        QCOMPARE(resTable()->rowCount(), resCleared ? 0 : 3);
        QCOMPARE(voltTable()->rowCount(), voltCleared ? 0 : 3);
        QCOMPARE(resChart()->hasData(), !resCleared);
        QCOMPARE(voltChart()->hasData(), !voltCleared);
        for (int i = 0; i < 3; ++i) {
            // Clearing a table also destroys its readings by the time Delete returns, while those
            // of the other table stay alive.
            QCOMPARE(res.at(i).isNull(), resCleared);
            QCOMPARE(volt.at(i).isNull(), voltCleared);
        }
    }

    // Before any reading the resistance side is on show.
    void deleteBeforeAnyReading()
    {
        // The question comes even when the table on show has no rows, and Yes is then harmless.
        QCOMPARE(probe().deleteShown(QMessageBox::Yes).size(), 1);
        QCOMPARE(resTable()->rowCount(), 0);
    }

    // Closing the window takes the recorded readings with it.
    void recordsLeaveWithTheWindow()
    {
        driver->presetOptions(false, 500, 1000, true);
        // Guarded pointers again, as the plain ones would dangle once the window is gone.
        QPointer<DmmData> res = Readings::liveResistance("1");
        QPointer<DmmData> volt = Readings::voltage("1");
        send(res);
        send(volt);
        window.close();
        QVERIFY(res.isNull());
        QVERIFY(volt.isNull());
    }

    // A full table says so in the status bar, with what to do, until it has
    // room again.
    void tableFullNotice_data()
    {
        // The remedy picks a branch in the test; room tells whether the notice goes away and the
        // next reading is kept.
        QTest::addColumn<QString>("remedy");
        QTest::addColumn<bool>("room");
        QTest::newRow("Options raises the limit") << "raise" << true;
        QTest::newRow("Options sets Infinite") << "infinite" << true;
        QTest::newRow("Options keeps the limit") << "keep" << false;
        QTest::newRow("Delete") << "delete" << true;
        QTest::newRow("Delete answered No") << "delete no" << false;
    }

    void tableFullNotice()
    {
        QFETCH(QString, remedy);
        QFETCH(bool, room);
        const QString advice = QStringLiteral(" Raise Sample points or set Infinite in Options, or Delete the table.");

        driver->presetOptions(false, 500, 2, false);
        QVERIFY(send(Readings::liveResistance("1")));
        QVERIFY(send(Readings::liveResistance("2")));
        // Two rows fill the limit of 2, but nothing is lost yet, so the notice waits for the third
        // reading to be turned away.
        QCOMPARE(fullNotice(), QString());
        QVERIFY(!send(Readings::liveResistance("3")));
        QCOMPARE(fullNotice(), "Resistance table full (Sample points: 2): readings are shown but not recorded."
                                   + advice);
        // A message from the driver does not hide it.
        driver->emitMessage(QStringLiteral("The meter answers again."));
        QVERIFY(!fullNotice().isEmpty());

        if (remedy == QLatin1String("raise")) {
            // Two rows under a new limit of 3 leave one free place, which the reading "4" takes.
            setOptions(3, false);
        } else if (remedy == QLatin1String("infinite")) {
            setOptions(2, true);
        } else if (remedy == QLatin1String("keep")) {
            setOptions(2, false);
        } else {
            // Handles both Delete rows; answered No, the table keeps its two rows and stays full.
            probe().deleteShown(remedy == QLatin1String("delete") ? QMessageBox::Yes : QMessageBox::No);
        }
        // Checked before another reading is sent, so the notice has to follow the options or the
        // deletion by itself.
        QCOMPARE(fullNotice().isEmpty(), room);
        QCOMPARE(send(Readings::liveResistance("4")), room);
        if (room && remedy == QLatin1String("raise")) {
            // Full again at the new limit.
            QVERIFY(!send(Readings::liveResistance("5")));
            // The number in the notice is the limit now in force, no longer the 2 it showed
            // before.
            QVERIFY(fullNotice().startsWith("Resistance table full (Sample points: 3)"));
        }
    }

    // Each table counts for itself; both full are named together.
    void tableFullNoticeForBothTables()
    {
        driver->presetOptions(false, 500, 1, false);
        QVERIFY(send(Readings::voltage("1")));
        QVERIFY(!send(Readings::voltage("2")));
        // The resistance table has no rows at this point, so the notice names voltage alone.
        QVERIFY(fullNotice().startsWith("Voltage table full (Sample points: 1)"));
        QVERIFY(send(Readings::liveResistance("1")));
        QVERIFY(!send(Readings::liveResistance("2")));
        QVERIFY(fullNotice().startsWith("Both tables full: readings are shown but not recorded."));

        // Delete clears the table on show (resistance, shown last) only.
        probe().deleteShown(QMessageBox::Yes);
        // The refused resistance "2" was still shown, so the resistance side is the one cleared
        // and the voltage table remains full.
        QVERIFY(fullNotice().startsWith("Voltage table full (Sample points: 1)"));
        // A repeated value skipped with room to spare is no full table.
        driver->presetOptions(true, 500, 1000, false);
        // The last recorded text is the resistance "1", remembered although its row was deleted,
        // so this voltage is a repeat. One row against a limit of 1000 leaves room, and the notice
        // goes although nothing was recorded.
        QVERIFY(!send(Readings::voltage("1")));
        QCOMPARE(fullNotice(), QString());
    }

    // A live reading flagged as recalled from the meter's memory (loadInfo
    // without storeInfo) is shown but not recorded; one being stored is.
    void recalledRecordIsNotRecorded_data()
    {
        QTest::addColumn<bool>("load");
        QTest::addColumn<bool>("store");
        QTest::addColumn<bool>("voltage");
        QTest::addColumn<bool>("recorded");
        // Load without store is the one combination that keeps a reading out, for either kind. The
        // store flag outweighs the load flag two rows further on.
        QTest::newRow("recalled") << true << false << false << false;
        QTest::newRow("recalled voltage") << true << false << true << false;
        QTest::newRow("being stored") << false << true << false << true;
        QTest::newRow("stored while recalled") << true << true << false << true;
        QTest::newRow("measured") << false << false << false << true;
    }

    void recalledRecordIsNotRecorded()
    {
        QFETCH(bool, load);
        QFETCH(bool, store);
        QFETCH(bool, voltage);
        QFETCH(bool, recorded);

        // Skipping is on so that a second "7.25" shows whether the first was remembered: after a
        // recalled one it is kept, after a measured one it is dropped.
        driver->presetOptions(true, 500, 1000, false);
        DmmData *d = voltage ? Readings::voltage("7.25") : Readings::liveResistance("7.25");
        d->setLoadInfo(DmmData::Info(load, {0, 4, 2}));
        d->setStoreInfo(DmmData::Info(store, {0, 4, 2}));
        // Recorded or not is decided here by the two flags, since the table is empty and no text
        // has been recorded yet.
        QCOMPARE(send(d), recorded);
        // Shown all the same.
        QCOMPARE(probe().text(voltage ? Text::Volts : Text::Value), QStringLiteral("7.25"));
        QAbstractItemModel *table = voltage ? voltTable() : resTable();
        DMMChart *chart = voltage ? voltChart() : resChart();
        QCOMPARE(table->rowCount(), recorded ? 1 : 0);
        // Table and chart have to agree: a reading without a row leaves no point either.
        QCOMPARE(chart->hasData(), recorded);

        // Not recorded, it is not the text that repeats are compared with.
        QCOMPARE(send(voltage ? Readings::voltage("7.25") : Readings::liveResistance("7.25")), !recorded);
        // The records of the meter's memory still arrive as such.
        QVERIFY(send(Readings::storedResistance("7.25")));
    }
};

// A main function with a full GUI application, which the window, its dialogs and the table views
// need.
QTEST_MAIN(TestRecording)
#include "tst_recording.moc"
