/*
 * Feeds LinkWatch scripted and timed link events and checks the state, staleness, loss reason and
 * status text it reports afterwards. The table-driven tests build a fresh watch for each row, so
 * no row depends on another. Scripts run straight through without waiting, and their order is what
 * is tested: a request before a close, or a reading after a message, changes the outcome. The
 * remaining tests let the event loop run until the time limit really passes, so they take seconds.
 */
#include "linkwatch.h"

#include <QSignalSpy>
#include <QtTest>

#include <climits>

// Lets QTest keep the enum in a data column and fetch it again by type.
Q_DECLARE_METATYPE(LinkWatch::State)

// The link's bookkeeping on its own: when the values stop being live, and
// which driver message is the reason for a lost link.
class TestLinkWatch : public QObject
{
    Q_OBJECT

private:
    // Plays a script of events: open, read, msg:<text>, request, close.
    static void play(LinkWatch &watch, const QStringList &events)
    {
        // An unknown word fails the test, so a typing error in a row cannot pass as a skipped
        // event. QFAIL only returns from this helper; the calling test still runs on to its own
        // checks.
        for (const QString &event : events) {
            if (event == QLatin1String("open"))
                watch.opened();
            else if (event == QLatin1String("read"))
                watch.reading();
            else if (event.startsWith(QLatin1String("msg:")))
                watch.message(event.mid(4));
            else if (event == QLatin1String("request"))
                watch.closeRequested();
            else if (event == QLatin1String("close"))
                watch.closed();
            else
                QFAIL(qPrintable(QStringLiteral("unknown event ") + event));
        }
    }

private slots:
    void staleAfter_data()
    {
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<int>("staleAfter");
        // The expected values follow three times the sample interval with a floor of 2000 ms: 3 *
        // 666 = 1998 is raised to 2000, while 3 * 667 = 2001 stands.
        QTest::newRow("as fast as it answers") << 0 << 2000;
        QTest::newRow("500 ms") << 500 << 2000;
        QTest::newRow("just below 2 s") << 666 << 2000;
        QTest::newRow("just above 2 s") << 667 << 2001;
        QTest::newRow("1 s") << 1000 << 3000;
        QTest::newRow("negative") << -5 << 2000;
        // Three times INT_MAX does not fit an int, so the limit has to stop at INT_MAX and not
        // wrap round to a negative time.
        QTest::newRow("largest") << INT_MAX << INT_MAX;
        QTest::newRow("smallest") << INT_MIN << 2000;
    }

    void staleAfter()
    {
        QFETCH(int, sampleRate);
        QFETCH(int, staleAfter);
        // The limit is checked twice, from the static calculation and through an object given the
        // same rate, so the two cannot drift apart.
        QCOMPARE(LinkWatch::staleAfterMs(sampleRate), staleAfter);
        LinkWatch watch;
        watch.setSampleRate(sampleRate);
        QCOMPARE(watch.staleAfter(), staleAfter);
    }

    void events_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<LinkWatch::State>("state");
        QTest::addColumn<bool>("stale");
        QTest::addColumn<QString>("reason");

        using S = LinkWatch::State;
        QTest::newRow("nothing yet") << QStringList() << S::Idle << false << "";
        QTest::newRow("open") << QStringList{"open"} << S::Waiting << false << "";
        QTest::newRow("reading") << QStringList{"open", "read"} << S::Live << false << "";
        QTest::newRow("reading without a link") << QStringList{"read"} << S::Live << false << "";
        // The request ahead of the close is what separates Closed from Lost; the rows below that
        // end in Lost have no request pending at their last close.
        QTest::newRow("closed as asked") << QStringList{"open", "read", "request", "close"} << S::Closed << false << "";
        QTest::newRow("lost with the reason sent before")
            << QStringList{"open", "read", "msg:The USB bridge was unplugged.", "close"} << S::Lost << true
            << "The USB bridge was unplugged.";
        QTest::newRow("the last message is the reason")
            << QStringList{"open", "msg:The meter has not answered for 5 s.", "msg:The serial port went away.", "close"}
            << S::Lost << true << "The serial port went away.";
        QTest::newRow("a reading ends a message's claim")
            << QStringList{"open", "msg:Skipped 3 bytes.", "read", "close"} << S::Lost << true << "";
        QTest::newRow("a new link ends a message's claim")
            << QStringList{"open", "msg:old news", "request", "close", "open", "close"} << S::Lost << true << "";
        QTest::newRow("messages without a link are no reason")
            << QStringList{"msg:No USB bridge is attached.", "open", "close"} << S::Lost << true << "";
        QTest::newRow("lost, then a reading") << QStringList{"open", "msg:gone", "close", "read"} << S::Live << false
                                              << "";
        // Reopened after a loss: what the display shows is still the old values.
        QTest::newRow("lost, then reopened") << QStringList{"open", "msg:gone", "close", "open"} << S::Waiting << true
                                             << "";
        // The second close finds no open link and must neither change the state nor drop the
        // reason already kept.
        QTest::newRow("closed twice") << QStringList{"open", "msg:gone", "close", "close"} << S::Lost << true << "gone";
        QTest::newRow("closed without a link") << QStringList{"close"} << S::Idle << false << "";
        QTest::newRow("a request holds for one close only")
            << QStringList{"open", "request", "close", "open", "close"} << S::Lost << true << "";
    }

    void events()
    {
        QFETCH(QStringList, events);
        QFETCH(LinkWatch::State, state);
        QFETCH(bool, stale);
        QFETCH(QString, reason);

        LinkWatch watch;
        play(watch, events);
        QCOMPARE(watch.state(), state);
        QCOMPARE(watch.valuesStale(), stale);
        QCOMPARE(watch.lostReason(), reason);
        // The link counts as connected when the last open comes after the last close.
        // lastIndexOf() gives -1 for an absent event, so a script with neither compares -1 with -1
        // and expects false.
        QCOMPARE(watch.connected(), events.lastIndexOf("open") > events.lastIndexOf("close"));
        if (state == LinkWatch::State::Lost) {
            QVERIFY(watch.statusText().contains(QStringLiteral("lost")));
            // An empty reason is contained in any text, so for those rows only the word "lost" is
            // really tested.
            QVERIFY(watch.statusText().contains(reason));
        } else {
            QCOMPARE(watch.statusText(), QString());
        }
    }

    // No reading for the time: the values go stale while the link is open,
    // and are live again with the next reading.
    void staleWhileOpen()
    {
        LinkWatch watch;
        QSignalSpy changes(&watch, &LinkWatch::changed);
        // Rate 0 gives the 2000 ms limit, which is the "2 s" expected in the status text below.
        watch.setSampleRate(0);
        watch.opened();
        watch.reading();
        // The macro keeps the event loop running while it polls, so a timer can fire, and goes on
        // as soon as the condition holds. The 20 s are only leeway for a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(watch.valuesStale(), 20000);
        QCOMPARE(watch.state(), LinkWatch::State::Stale);
        QCOMPARE(watch.statusText(), QStringLiteral("No reading from the meter for 2 s: the display is not live."));
        // Counting from here ignores the earlier signals; the reading that revives the values must
        // add exactly one.
        const int seen = changes.count();
        watch.reading();
        QCOMPARE(changes.count(), seen + 1);
        QVERIFY(!watch.valuesStale());
        QCOMPARE(watch.statusText(), QString());

        // Closing as asked stops the watch: nothing goes stale afterwards.
        watch.closeRequested();
        watch.closed();
        // The wait outlasts the 2000 ms limit, so a timer left running after the close would show
        // up as a Stale state.
        QTest::qWait(2500);
        QCOMPARE(watch.state(), LinkWatch::State::Closed);
        QVERIFY(!watch.valuesStale());
    }

    // Opened and never a reading: stale all the same.
    void staleWithoutAnyReading()
    {
        LinkWatch watch;
        watch.opened();
        QTRY_VERIFY_WITH_TIMEOUT(watch.state() == LinkWatch::State::Stale, 20000);
        QVERIFY(watch.valuesStale());
        // A loss then says so instead.
        watch.message(QStringLiteral("The USB bridge was unplugged."));
        // No close was requested, so this is a loss, and its text with the reason has to replace
        // the one about missing readings.
        watch.closed();
        QCOMPARE(watch.statusText(), QStringLiteral("The link to the meter was lost: The USB bridge was unplugged."));
    }
};

// Supplies main() with an application object, which the timed tests need for their event loop.
QTEST_MAIN(TestLinkWatch)
#include "tst_linkwatch.moc"
