/*
 * Sends single readings to a window and checks what each one changes: the texts of the display
 * dock, the rows of the parameter table, the page in front and the records added. A typical test
 * builds a DmmData with Readings, adjusts it through its setters, passes it to send() and reads
 * the widgets back through a WindowProbe. The functions ending in _data() supply the rows that the
 * test of the same name fetches. initTestCase() loads the driver once, while init() and cleanup()
 * put a new window around every data row, so no row sees the readings of another.
 */
#include "dmmdata.h"
#include "readings.h"
#include "windowfixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

using Info = DmmData::Info;

// What a reading shows on the display dock, and which page it turns to.
class TestDisplay : public QObject
{
    Q_OBJECT

private:
    using Text = WindowProbe::Text;
    using Stack = WindowProbe::Stack;

    // Stays loaded for the whole run; init() and cleanup() only open and close the window inside
    // it.
    WindowFixture window;
    // Borrowed from the fixture and not deleted here. It is null until initTestCase() has run, so
    // send() must not be called before that.
    ITestControl *driver = nullptr;

    // Asked for anew on each call, so that the helpers below hold no widget pointer from a window
    // that cleanup() has closed.
    WindowProbe probe() const { return window.probe(); }
    QString text(Text t) const { return probe().text(t); }
    QTableWidget *param() const { return probe().parameters(); }
    // The cell must have an item: QTableWidget::item() returns null for a cell without one, and
    // the result is dereferenced at once.
    QString cell(int row, int column) const { return param()->item(row, column)->text(); }
    int pageOf(Stack stack) const { return probe().page(stack); }
    int rows(int page) const { return probe().rows(page); }

    // Every text of the display dock, to see what a reading left alone.
    QStringList displayTexts() const
    {
        // Nine labels and the eight cells of columns 1 and 2 make 17 texts in a fixed order, so
        // two lists taken at different moments can be compared whole. Column 0 holds the captions
        // and is left out.
        QStringList texts;
        for (Text t : {Text::SetVoltage, Text::OutputVoltage, Text::Value, Text::Unit, Text::TestCurrent,
                       Text::Memory, Text::MeterTime, Text::Volts, Text::VoltUnit})
            texts << text(t);
        for (int row = 0; row < 4; ++row)
            texts << cell(row, 1) << cell(row, 2);
        return texts;
    }

    // The caller gives the reading up here: dispatch() expects it to be destroyed if no table
    // records it. Set every field before the call and do not use the raw pointer afterwards. The
    // tests read the widgets right after this returns, so they count on the reading having been
    // handled by then.
    void send(DmmData *d) { driver->emitDisplay(d); }

private slots:
    void initTestCase()
    {
        // A failure in initTestCase() makes Qt Test skip the test functions, so a driver that does
        // not load is reported once.
        QVERIFY2(window.load(), WindowFixture::noDriver);
        Readings::applyTestLocale();
        driver = window.driver;
    }

    // Qt Test calls this before each data row too, so record counts start at zero and a text left
    // by one row cannot satisfy the next.
    void init() { window.open({ false, 500, 1000, true }); }

    void cleanup() { window.close(); }

    // Checks the table before any reading has arrived, when the captions are in place and both
    // value columns are still empty.
    void paramTableSetUp()
    {
        QTableWidget *t = param();
        QCOMPARE(t->rowCount(), 4);
        QCOMPARE(t->columnCount(), 3);
        QCOMPARE(t->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(t->horizontalHeader()->isHidden());
        QVERIFY(t->verticalHeader()->isHidden());
        QCOMPARE(t->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
        QVERIFY(!t->horizontalHeader()->sectionsClickable());
        QCOMPARE(t->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(t->selectionMode(), QAbstractItemView::NoSelection);
        QCOMPARE(t->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(t->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(t->focusPolicy(), Qt::NoFocus);
        QCOMPARE(t->frameShape(), QFrame::NoFrame);

        const QStringList captions = {"Timing: ", "Compare: ", "AbsorptionRatio: ", "Polarization: "};
        for (int row = 0; row < 4; ++row) {
            QCOMPARE(cell(row, 0), captions.at(row));
            // Captions are plain and values bold, so the weight is checked separately for column 0
            // and for columns 1 and 2.
            QVERIFY(!t->item(row, 0)->font().bold());
            for (int column = 0; column < 3; ++column)
                QCOMPARE(t->item(row, column)->textAlignment(), 66);
            for (int column : {1, 2}) {
                QVERIFY(cell(row, column).isEmpty());
                QCOMPARE(t->item(row, column)->font().weight(), int(QFont::Bold));
            }
        }
    }

    void recordViewsSetUp()
    {
        // Each entry is a page and its expected column widths. The length of the list is also the
        // expected column count: six on page 0, four on page 1.
        const QList<QPair<int, QList<int>>> views = {{0, {60, 135, 60, 40, 60, 43}}, {1, {60, 135, 60, 40}}};
        for (const auto &view : views) {
            QTableView *v = probe().view(view.first);
            QCOMPARE(v->horizontalHeader()->defaultAlignment(), Qt::AlignCenter);
            QVERIFY(!v->horizontalHeader()->sectionsClickable());
            QCOMPARE(v->selectionBehavior(), QAbstractItemView::SelectRows);
            QCOMPARE(v->model()->columnCount(), view.second.size());
            for (int column = 0; column < view.second.size(); ++column)
                QCOMPARE(v->columnWidth(column), view.second.at(column));
        }
        // className() gives the object's own class, so a model of a base or derived class would
        // fail here. QCOMPARE compares C strings by content, not by address.
        QCOMPARE(probe().table(0)->metaObject()->className(), "DataModel");
        QCOMPARE(probe().table(1)->metaObject()->className(), "DataModelVolt");
    }

    // The NO. column in plain digits whatever the locale: its delegate
    // writes the model's row number so.
    void rowNumbersInPlainDigits_data()
    {
        QTest::addColumn<QString>("locale");
        // Arabic and Persian locales can have digits of their own, and the German and US ones
        // group thousands with different signs. "C" is the plain case.
        for (const char *name : { "ar_EG", "fa_IR", "de_DE", "en_US", "C" })
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void rowNumbersInPlainDigits()
    {
        QFETCH(QString, locale);
        // Adds one record to page 0, so that index(0, 0) further down is a valid index.
        send(Readings::liveResistance("5.00"));
        for (int page : { 0, 1 }) {
            QTableView *v = probe().view(page);
            auto *delegate = qobject_cast<QStyledItemDelegate *>(v->itemDelegateForColumn(0));
            QVERIFY(delegate);
            // Seven digits are enough for grouping to show: a delegate that followed the locale
            // would write 1.234.567 in German. The qint64 on the next line checks a second
            // QVariant type.
            QCOMPARE(delegate->displayText(QVariant(1234567), QLocale(locale)), QStringLiteral("1234567"));
            QCOMPARE(delegate->displayText(QVariant(qint64(98765)), QLocale(locale)), QStringLiteral("98765"));
        }
        const QModelIndex first = probe().view(0)->model()->index(0, 0);
        QCOMPARE(first.data().toInt(), 1);
        QCOMPARE(qobject_cast<QStyledItemDelegate *>(probe().view(0)->itemDelegateForColumn(0))
                     ->displayText(first.data(), QLocale(locale)),
                 QStringLiteral("1"));
    }

    void resistanceTexts_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("nominal");
        QTest::addColumn<int>("output");
        QTest::addColumn<double>("current");
        QTest::addColumn<QString>("currentPrefix");
        QTest::addColumn<QStringList>("expected"); // set, output, value, unit, test current

        // This is the Greek capital omega. Unicode also has a separate ohm sign that looks the
        // same but would compare unequal.
        const QString ohm(QChar(0x03A9));
        QTest::newRow("typical") << "12.5" << "M" << 500 << 498 << 2.0 << "m"
                                 << QStringList{"SET 500V", "OUT 498V", "12.5", "M" + ohm, "Test Current: 2mA"};
        QTest::newRow("fraction") << "0.99" << "G" << 1000 << 1002 << 2.5 << "u"
                                  << QStringList{"SET 1000V", "OUT 1002V", "0.99", "G" + ohm, "Test Current: 2.5uA"};
        // The current gets six significant digits, as with %g: 1.2345678 is rounded to 1.23457.
        QTest::newRow("six digits") << "1" << "k" << 0 << 0 << 1.2345678 << "n"
                                    << QStringList{"SET 0V", "OUT 0V", "1", "k" + ohm, "Test Current: 1.23457nA"};
        // 1234567 needs seven digits before the point, one more than the precision, so it changes
        // to exponent form. The 123456 further down still fits and stays plain.
        QTest::newRow("large current") << "1" << "" << 1 << 1 << 1234567.0 << ""
                                       << QStringList{"SET 1V", "OUT 1V", "1", ohm, "Test Current: 1.23457e+06A"};
        // The size decides, not the number of digits needed: 1e6 would be exact as 1000000 but is
        // still written as 1e+06.
        QTest::newRow("exponent at 6") << "1" << "" << 1 << 1 << 1e6 << ""
                                       << QStringList{"SET 1V", "OUT 1V", "1", ohm, "Test Current: 1e+06A"};
        // This and the next row mark the lower limit of the fixed form: a decimal exponent of -5
        // is written as such, while -4 still gives 0.0001.
        QTest::newRow("below 1e-4") << "1" << "" << 1 << 1 << 0.00001234 << "m"
                                    << QStringList{"SET 1V", "OUT 1V", "1", ohm, "Test Current: 1.234e-05mA"};
        QTest::newRow("1e-4 is fixed") << "1" << "" << 1 << 1 << 0.0001 << "m"
                                       << QStringList{"SET 1V", "OUT 1V", "1", ohm, "Test Current: 0.0001mA"};
        QTest::newRow("negative") << "-1" << "M" << -250 << -1 << -0.5 << "m"
                                  << QStringList{"SET -250V", "OUT -1V", "-1", "M" + ohm, "Test Current: -0.5mA"};
        QTest::newRow("no group separators") << "123456" << "M" << 1234567 << 12345 << 123456.0 << "m"
                                             << QStringList{"SET 1234567V", "OUT 12345V", "123456", "M" + ohm,
                                                            "Test Current: 123456mA"};
        QTest::newRow("NaN") << "nan" << "M" << 1 << 1 << qQNaN() << "m"
                             << QStringList{"SET 1V", "OUT 1V", "nan", "M" + ohm, "Test Current: nanmA"};
        QTest::newRow("infinity") << "inf" << "M" << 1 << 1 << qInf() << "m"
                                  << QStringList{"SET 1V", "OUT 1V", "inf", "M" + ohm, "Test Current: infmA"};
        // The fixed parts stay when the driver's texts are empty: the unit is a bare ohm sign and
        // the current reads 0A.
        QTest::newRow("empty texts") << "" << "" << 1 << 1 << 0.0 << ""
                                     << QStringList{"SET 1V", "OUT 1V", "", ohm, "Test Current: 0A"};
        // Percent signs from the driver must come through unchanged. If the text were built with
        // chained QString::arg() calls, a "%2" put in early could be taken for the place of a
        // later argument.
        QTest::newRow("format characters") << "%1" << "%2" << 1 << 1 << 1.0 << "%3"
                                           << QStringList{"SET 1V", "OUT 1V", "%1", "%2" + ohm, "Test Current: 1%3A"};
    }

    void resistanceTexts()
    {
        QFETCH(QString, value);
        QFETCH(QString, prefix);
        QFETCH(int, nominal);
        QFETCH(int, output);
        QFETCH(double, current);
        QFETCH(QString, currentPrefix);
        QFETCH(QStringList, expected);

        DmmData *d = Readings::liveResistance(value, prefix, 2, output);
        d->setNominalVoltage(nominal);
        d->setTestCurrent(current);
        d->setCurrentPrefix(currentPrefix);
        send(d);
        QCOMPARE(QStringList({text(Text::SetVoltage), text(Text::OutputVoltage), text(Text::Value), text(Text::Unit),
                              text(Text::TestCurrent)}),
                 expected);
        // The time was not set above, so this is the fixed one that Readings gives to its
        // readings.
        QCOMPARE(text(Text::MeterTime), QStringLiteral("2024-03-01\n09:00:00"));
        for (QLabel *blank : probe().blankLabels())
            QVERIFY2(blank->text().isEmpty(), qPrintable(blank->objectName()));
    }

    void meterDateTime_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("expected");
        QTest::newRow("morning") << QDateTime(QDate(2024, 3, 1), QTime(9, 5, 7)) << "2024-03-01\n09:05:07";
        QTest::newRow("evening") << QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)) << "1999-12-31\n23:59:59";
        // An invalid QDateTime formats to empty text, so only the line break between date and time
        // is left.
        QTest::newRow("invalid") << QDateTime() << "\n";
    }

    void meterDateTime()
    {
        QFETCH(QDateTime, time);
        QFETCH(QString, expected);
        DmmData *d = Readings::liveResistance("1");
        d->setMeterTime(time);
        send(d);
        QCOMPARE(text(Text::MeterTime), expected);
    }

    void memorySlot_data()
    {
        QTest::addColumn<Info>("store");
        QTest::addColumn<Info>("load");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("expected");

        const QVariantList none{0, 0, 0};
        QTest::newRow("store 5") << Info(true, {0, 0, 5}) << Info(false, none) << true << "Store\n5/999";
        // The three elements are decimal digits, hundreds first: 1 * 100 + 2 * 10 + 0 = 120.
        QTest::newRow("store 120") << Info(true, {1, 2, 0}) << Info(false, none) << true << "Store\n120/999";
        QTest::newRow("load 999") << Info(false, none) << Info(true, {9, 9, 9}) << true << "Load\n999/999";
        QTest::newRow("both: store wins") << Info(true, {0, 0, 1}) << Info(true, {0, 0, 2}) << true << "Store\n1/999";
        // Neither 111 nor 222 may be written while both flags are off. The expected text is what
        // the newly opened window already holds.
        QTest::newRow("neither keeps the text") << Info(false, {1, 1, 1}) << Info(false, {2, 2, 2}) << false
                                                << "Store\n000/999";
        // Missing elements count as 0 in their own place, so {7} is 7 hundreds and gives 700, not
        // 7.
        QTest::newRow("short list") << Info(true, {7}) << Info(false, none) << true << "Store\n700/999";
        QTest::newRow("empty list") << Info(false, none) << Info(true, {}) << true << "Load\n0/999";
        // Elements that cannot be converted count as 0 and the others keep their place: 0 * 100 +
        // 4 * 10 + 0 = 40.
        QTest::newRow("not a number") << Info(true, {"x", 4, QVariant()}) << Info(false, none) << true
                                      << "Store\n40/999";
        // 2147483647 * 100 does not fit into 32 bits, so the sum has to be made in a wider type.
        QTest::newRow("huge digits") << Info(true, {INT_MAX, 0, 0}) << Info(false, none) << true
                                     << "Store\n214748364700/999";
    }

    void memorySlot()
    {
        QFETCH(Info, store);
        QFETCH(Info, load);
        QFETCH(bool, visible);
        QFETCH(QString, expected);

        DmmData *d = Readings::liveResistance("1");
        d->setStoreInfo(store);
        d->setLoadInfo(load);
        send(d);
        QCOMPARE(probe().shown(Text::Memory), visible);
        QCOMPARE(text(Text::Memory), expected);
    }

    // While the indicator is hidden it keeps the text it had last.
    void hiddenSlotKeepsItsText()
    {
        DmmData *d = Readings::liveResistance("1");
        d->setLoadInfo(Info(true, {0, 4, 2}));
        send(d);
        // This reading sets neither slot and so hides the indicator. The 42 expected below is from
        // the first one: 0 * 100 + 4 * 10 + 2.
        send(Readings::liveResistance("2"));
        QVERIFY(!probe().shown(Text::Memory));
        QCOMPARE(text(Text::Memory), QStringLiteral("Load\n42/999"));
    }

    void parameterRows_data()
    {
        QTest::addColumn<Info>("timing");
        QTest::addColumn<Info>("compare");
        QTest::addColumn<int>("absorption");
        QTest::addColumn<int>("polarization");
        QTest::addColumn<QString>("shownRows"); // one digit per row, 1 = shown; "-" = table hidden
        QTest::addColumn<QStringList>("cells"); // (0,1) (1,1) (1,2) (2,1) (3,1)

        // No flag is set and both ratios are 0, so the whole table is hidden, yet its cells are
        // written all the same.
        QTest::newRow("nothing") << Info(false, {0, 0}) << Info(false, {0, 0, 0, 0, 0}) << 0 << 0 << "-"
                                 << QStringList{"0m0s", "000 M", "Invalid", "0.00", "0.00"};
        // The last element of the compare list is the result. A 3 leaves its cell empty, where the
        // 0 of the row above gives "Invalid".
        QTest::newRow("timer") << Info(true, {1, 5}) << Info(false, {0, 0, 0, 0, 3}) << 0 << 0 << "1000"
                               << QStringList{"1m5s", "000 M", "", "0.00", "0.00"};
        // Ratios arrive in hundredths, so 135 becomes 1.35, and a ratio other than 0 shows its
        // row. The timing row stays hidden without its flag, although its cell is updated.
        QTest::newRow("timer without flag still written")
            << Info(false, {12, 30}) << Info(false, {0, 0, 0, 0, 3}) << 135 << 0 << "0010"
            << QStringList{"12m30s", "000 M", "", "1.35", "0.00"};
        QTest::newRow("compare pass")
            << Info(false, {0, 0}) << Info(true, {1, 0, 0, 0, DmmData::ComparePass}) << 0 << 0 << "0100"
            << QStringList{"0m0s", "100 M", "Pass", "0.00", "0.00"};
        // The first three compare elements are digits and the fourth selects the unit: {2, 5, 0,
        // 1} reads as 250 with G.
        QTest::newRow("compare fail in G")
            << Info(false, {0, 0}) << Info(true, {2, 5, 0, 1, DmmData::CompareFail}) << 0 << 0 << "0100"
            << QStringList{"0m0s", "250 G", "Fail", "0.00", "0.00"};
        // A selector of 7 gives M just as 0 does, and the leading zero of 050 is kept.
        QTest::newRow("compare invalid, other selector")
            << Info(false, {0, 0}) << Info(true, {0, 5, 0, 7, DmmData::CompareInvalid}) << 0 << 0 << "0100"
            << QStringList{"0m0s", "050 M", "Invalid", "0.00", "0.00"};
        QTest::newRow("compare no result") << Info(false, {0, 0}) << Info(true, {1, 0, 0, 0, 3}) << 0 << 0 << "0100"
                                           << QStringList{"0m0s", "100 M", "", "0.00", "0.00"};
        QTest::newRow("ratios") << Info(false, {0, 0}) << Info(false, {0, 0, 0, 0, 5}) << 100 << 412 << "0011"
                                << QStringList{"0m0s", "000 M", "", "1.00", "4.12"};
        // The sign has to survive although the whole part is 0: in integer division -5 / 100 is 0,
        // which would lose it.
        QTest::newRow("negative ratio") << Info(false, {0, 0}) << Info(false, {0, 0, 0, 0, 5}) << -5 << 0 << "0010"
                                        << QStringList{"0m0s", "000 M", "", "-0.05", "0.00"};
        QTest::newRow("all") << Info(true, {0, 59}) << Info(true, {9, 9, 9, 1, DmmData::ComparePass}) << 1 << 99999
                             << "1111" << QStringList{"0m59s", "999 G", "Pass", "0.01", "999.99"};
        // {4, 2} is read as 4, 2, 0, 0, 0, which gives 420, the unit M and the result "Invalid".
        QTest::newRow("short lists read as zeros") << Info(true, {3}) << Info(true, {4, 2}) << 0 << 0 << "1100"
                                                   << QStringList{"3m0s", "420 M", "Invalid", "0.00", "0.00"};
        QTest::newRow("empty lists") << Info(true, {}) << Info(true, {}) << 0 << 0 << "1100"
                                     << QStringList{"0m0s", "000 M", "Invalid", "0.00", "0.00"};
        // Values are converted where possible: "5", 1.0, "1" and "2" count as numbers, while "a",
        // "b" and the null variant give 0. Hence 0m5s, 001, G and "Fail".
        QTest::newRow("no numbers") << Info(true, {"a", "5"}) << Info(true, {"b", QVariant(), 1.0, "1", "2"}) << 0
                                    << 0 << "1100" << QStringList{"0m5s", "001 G", "Fail", "0.00", "0.00"};
    }

    void parameterRows()
    {
        QFETCH(Info, timing);
        QFETCH(Info, compare);
        QFETCH(int, absorption);
        QFETCH(int, polarization);
        QFETCH(QString, shownRows);
        QFETCH(QStringList, cells);

        DmmData *d = Readings::liveResistance("1");
        d->setTimingInfo(timing);
        d->setCompareInfo(compare);
        d->setAbsorptionRatio(absorption);
        d->setPolarizationIndex(polarization);
        send(d);

        QTableWidget *t = param();
        if (shownRows == "-") {
            // isVisibleTo() tells whether the table would be seen if the window were, so the check
            // does not depend on the window being on the screen.
            QVERIFY(!t->isVisibleTo(window.w.get()));
        } else {
            QVERIFY(t->isVisibleTo(window.w.get()));
            QString shown;
            // Builds the same notation as the data column: with only the last two rows shown this
            // gives "0011".
            for (int row = 0; row < 4; ++row)
                shown += t->isRowHidden(row) ? QLatin1Char('0') : QLatin1Char('1');
            QCOMPARE(shown, shownRows);
        }
        // Checked for a hidden table too, since the cells are written whether or not they can be
        // seen.
        QCOMPARE(QStringList({cell(0, 1), cell(1, 1), cell(1, 2), cell(2, 1), cell(3, 1)}), cells);
        // Only the compare row has a text in column 2, for its result.
        for (int row : {0, 2, 3})
            QVERIFY(cell(row, 2).isEmpty());
    }

    void voltageTexts_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("dc");
        QTest::addColumn<QString>("unit");
        QTest::newRow("AC") << "230.1" << false << "VAC";
        QTest::newRow("DC") << "-12.0" << true << "VDC";
        // The value is shown as it came, neither parsed as a number nor used as a format.
        QTest::newRow("odd text") << "%1 nan" << true << "VDC";
    }

    void voltageTexts()
    {
        QFETCH(QString, value);
        QFETCH(bool, dc);
        QFETCH(QString, unit);
        send(Readings::voltage(value, dc));
        QCOMPARE(text(Text::Volts), value);
        QCOMPARE(text(Text::VoltUnit), unit);
    }

    // Page turns and what each kind of reading shows and records.
    void dispatch_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("origin");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("showsResistance");
        QTest::addColumn<bool>("showsVoltage");
        QTest::addColumn<int>("resRows");
        QTest::addColumn<int>("voltRows");

        const int res = DmmData::Resistance, volt = DmmData::Voltage;
        const int live = DmmData::Live, stored = DmmData::Stored;
        // A live resistance is shown and recorded, a stored one only recorded. With any other
        // origin tried here it is neither, though the page still turns.
        QTest::newRow("live resistance") << res << live << 0 << true << false << 1 << 0;
        QTest::newRow("stored resistance") << res << stored << 0 << false << false << 1 << 0;
        QTest::newRow("resistance, origin 2") << res << 2 << 0 << false << false << 0 << 0;
        QTest::newRow("resistance, origin -1") << res << -1 << 0 << false << false << 0 << 0;
        // For a voltage the origin makes no difference: all three rows expect it to be shown and
        // recorded.
        QTest::newRow("voltage") << volt << live << 1 << false << true << 0 << 1;
        QTest::newRow("voltage, origin 0") << volt << stored << 1 << false << true << 0 << 1;
        QTest::newRow("voltage, origin 9") << volt << 9 << 1 << false << true << 0 << 1;
        // An unknown kind turns to page 0 but leaves no text and no record.
        QTest::newRow("kind 2") << 2 << live << 0 << false << false << 0 << 0;
        QTest::newRow("kind -1") << -1 << stored << 0 << false << false << 0 << 0;
    }

    void dispatch()
    {
        QFETCH(int, kind);
        QFETCH(int, origin);
        QFETCH(int, page);
        QFETCH(bool, showsResistance);
        QFETCH(bool, showsVoltage);
        QFETCH(int, resRows);
        QFETCH(int, voltRows);

        // Start from the other page, so that every turn shows.
        if (page == 0)
            send(Readings::voltage("0"));
        else
            send(Readings::liveResistance("0"));
        // The first reading has already added a record to its own table, so the checks below
        // compare differences and not totals.
        const int resBefore = rows(0);
        const int voltBefore = rows(1);
        const QStringList before = displayTexts();

        // A QPointer becomes null when its object is destroyed, which lets the last check ask
        // about the reading without touching freed memory.
        QPointer<DmmData> d = Readings::ofKind(kind, origin, QStringLiteral("42.0"));
        // 42.0, 1m1s and VDC mark this reading. The one sent first must show none of them, or the
        // checks for absence below would fail.
        d->setTimingInfo(Info(true, {1, 1}));
        d->setIsDc(true);
        send(d);

        for (Stack stack : {Stack::Display, Stack::Table, Stack::Chart})
            QCOMPARE(pageOf(stack), page);
        // Comparing two bools covers both directions: the text must be there when the reading is
        // shown and must be absent when it is not.
        QCOMPARE(text(Text::Value) == "42.0", showsResistance);
        QCOMPARE(cell(0, 1) == "1m1s", showsResistance);
        QCOMPARE(text(Text::Volts) == "42.0", showsVoltage);
        QCOMPARE(text(Text::VoltUnit) == "VDC", showsVoltage);
        if (!showsResistance && !showsVoltage)
            QCOMPARE(displayTexts(), before);
        QCOMPARE(rows(0) - resBefore, resRows);
        QCOMPARE(rows(1) - voltBefore, voltRows);
        // A reading that no table recorded must be gone when send() returns, and a recorded one
        // must still exist.
        QCOMPARE(d.isNull(), resRows + voltRows == 0);
    }

    // Each page keeps the last reading of its own kind.
    void pagesKeepTheirLastReading()
    {
        send(Readings::liveResistance("3.3"));
        send(Readings::voltage("230"));
        // Turns back to page 0 without writing its value, so 3.3 stays and 9.9 does not appear.
        send(Readings::storedResistance("9.9"));
        QCOMPARE(text(Text::Value), QStringLiteral("3.3"));
        QCOMPARE(text(Text::Volts), QStringLiteral("230"));
        QCOMPARE(pageOf(Stack::Display), 0);
    }

    void nullReadingIsIgnored()
    {
        // Starts on page 1, so that a null handled like a resistance would show as a turn to page
        // 0.
        send(Readings::voltage("1"));
        const QStringList before = displayTexts();
        send(nullptr);
        QCOMPARE(pageOf(Stack::Display), 1);
        QCOMPARE(pageOf(Stack::Table), 1);
        QCOMPARE(displayTexts(), before);
        QCOMPARE(rows(1), 1);
    }

    // Numbers are written with a decimal point under any locale.
    void germanLocaleKeepsThePoint()
    {
        // A failing QCOMPARE leaves the function at once, so the default locale is restored in a
        // destructor. A default-constructed QLocale is a copy of the current default, which is
        // what gets saved here.
        struct LocaleGuard {
            QLocale saved;
            ~LocaleGuard() { QLocale::setDefault(saved); }
        } guard;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Confirms that the comma is in force; without it the checks below would prove nothing.
        QCOMPARE(QLocale().decimalPoint(), QLatin1Char(','));

        DmmData *d = Readings::liveResistance("1.5");
        d->setTestCurrent(1234.5);
        d->setNominalVoltage(1000);
        d->setAbsorptionRatio(135);
        d->setPolarizationIndex(123456);
        send(d);
        send(Readings::storedResistance("2.5"));

        QCOMPARE(text(Text::TestCurrent), QStringLiteral("Test Current: 1234.5A"));
        QCOMPARE(text(Text::SetVoltage), QStringLiteral("SET 1000V"));
        // 135 and 123456 hundredths give 1.35 and 1234.56, with a point and without a group
        // separator.
        QCOMPARE(cell(2, 1), QStringLiteral("1.35"));
        QCOMPARE(cell(3, 1), QStringLiteral("1234.56"));
        QAbstractItemModel *model = probe().table(0);
        // Row 1 is the second record, made by the stored reading, so its number is 2.
        QCOMPARE(model->index(1, 1).data().toString(), QStringLiteral("2024-03-01 09:00:00"));
        QCOMPARE(model->index(1, 0).data().toString(), QStringLiteral("2"));
    }
};

// Widgets need an application object, which this macro creates. The .moc include below it is
// needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestDisplay)
#include "tst_display.moc"
