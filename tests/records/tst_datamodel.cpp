/*
 * Tests the two record tables, DataModel and DataModelVolt, by calling their model interface
 * directly, with no view attached. Readings are built on the heap by the helpers in the Readings
 * namespace and handed to a model with appendRecord(), which takes over their ownership. From then
 * on the tests watch them through QPointer, which turns null once a record is deleted. Cell
 * contents are gathered into plain lists so that a whole row or column is compared at once, and
 * signal spies check what a view would be told.
 */
#include "datamodel.h"
#include "datamodelvolt.h"
#include "readings.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// Answers every lookup unchanged and notes the context it was asked in.
class ContextRecorder : public QTranslator
{
public:
    // A null string tells Qt that there is no translation, so the lookup falls back to the source
    // text and the headers keep their English wording.
    QString translate(const char *context, const char *sourceText, const char * = nullptr, int = -1) const override
    {
        contexts.insert(QString::fromLatin1(sourceText), QString::fromLatin1(context));
        return QString();
    }
    // A QTranslator with no file loaded counts as empty, and installTranslator() reports failure
    // for an empty one. This one answers from code, so it has to say otherwise.
    bool isEmpty() const override { return false; }
    mutable QHash<QString, QString> contexts;
};

// Keeps the cells as QVariant, so that a cell without data stays an invalid variant and can be
// told from one holding an empty text.
QVariantList rowTexts(const QAbstractItemModel &model, int row)
{
    QVariantList texts;
    for (int column = 0; column < model.columnCount(); ++column)
        texts << model.data(model.index(row, column));
    return texts;
}

// Column 2 holds the value in both tables. The tests give each record a distinct value text, so
// the list shows which records are left and in what order.
QStringList valueColumn(const QAbstractItemModel &model)
{
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values << model.data(model.index(row, 2)).toString();
    return values;
}

} // namespace

// The two record tables on their own: columns, roles, headers, ownership.
class TestDataModel : public QObject
{
    Q_OBJECT

private slots:
    // Has to run before a model produces any text: the expected strings, such as "12.5", are
    // written with a point and must also hold under a locale that uses a comma.
    void initTestCase() { Readings::applyTestLocale(); }

    void resistanceColumns_data()
    {
        QTest::addColumn<int>("origin");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("outputVoltage");
        QTest::addColumn<QVariantList>("expected");

        // The Greek capital omega, U+03A9. The separate ohm sign, U+2126, looks the same but would
        // not compare equal.
        const QString ohm(QChar(0x03A9));
        // The helper gives each reading two times, 10:00 as its time stamp and 09:00 as the
        // meter's time, so the hour shows which one the table chose: the time stamp for a live
        // reading, the meter's time for a stored one.
        QTest::newRow("live") << int(DmmData::Live) << "M" << 500
                              << QVariantList{1, "2024-03-01 10:00:00", "12.5", "M" + ohm, "500V", "Live"};
        QTest::newRow("stored") << int(DmmData::Stored) << "G" << 1000
                                << QVariantList{1, "2024-03-01 09:00:00", "12.5", "G" + ohm, "1000V", "Store"};
        // The helper fixes the nominal voltage at 500, so the -5V here and the 1000V and 250V of
        // other rows can only come from the output voltage.
        QTest::newRow("no prefix, negative voltage")
            << int(DmmData::Live) << "" << -5 << QVariantList{1, "2024-03-01 10:00:00", "12.5", ohm, "-5V", "Live"};
        // An origin of 7 matches neither kind, so the table can pick neither a time nor a type and
        // leaves both cells without data; the other cells are filled as usual.
        QTest::newRow("unknown origin")
            << 7 << "k" << 250 << QVariantList{1, QVariant(), "12.5", "k" + ohm, "250V", QVariant()};
    }

    void resistanceColumns()
    {
        QFETCH(int, origin);
        QFETCH(QString, prefix);
        QFETCH(int, outputVoltage);
        QFETCH(QVariantList, expected);

        DataModel model;
        QCOMPARE(model.columnCount(), 6);
        DmmData *d = Readings::liveResistance("12.5", prefix, 2, outputVoltage);
        d->setOrigin(origin);
        model.appendRecord(d);
        QCOMPARE(rowTexts(model, 0), expected);
        // Comparing variants may convert between number and text in Qt 5, so the types are checked
        // on their own: the row number is an int, the value a string.
        QCOMPARE(model.data(model.index(0, 0)).userType(), int(QMetaType::Int));
        QCOMPARE(model.data(model.index(0, 2)).userType(), int(QMetaType::QString));
    }

    void voltageColumns_data()
    {
        QTest::addColumn<bool>("dc");
        QTest::addColumn<QVariantList>("expected");
        QTest::newRow("DC") << true << QVariantList{1, "2024-03-01 11:00:00", "230.1", "VDC"};
        QTest::newRow("AC") << false << QVariantList{1, "2024-03-01 11:00:00", "230.1", "VAC"};
    }

    void voltageColumns()
    {
        QFETCH(bool, dc);
        QFETCH(QVariantList, expected);
        DataModelVolt model;
        QCOMPARE(model.columnCount(), 4);
        model.appendRecord(Readings::voltage("230.1", dc));
        QCOMPARE(rowTexts(model, 0), expected);
    }

    // Values a driver might send that are no proper numbers or times come
    // out as they came.
    void oddValuesAsTheyCome()
    {
        DataModel model;
        // "%1%2" would be altered if the text went through chained QString::arg() calls, and
        // "1e999" does not fit a double, so the cell has to show the text as sent and not one made
        // from the number.
        for (const QString &text : {QString(), QStringLiteral("nan"), QStringLiteral("%1%2"), QStringLiteral("1e999")})
            model.appendRecord(Readings::liveResistance(text, QStringLiteral("%1")));
        DmmData *noTime = Readings::liveResistance("1");
        noTime->setTimeStamp(QDateTime());
        model.appendRecord(noTime);
        QCOMPARE(valueColumn(model), QStringList({"", "nan", "%1%2", "1e999", "1"}));
        QCOMPARE(model.data(model.index(1, 3)).toString(), QStringLiteral("%1") + QChar(0x03A9));
        QCOMPARE(model.data(model.index(4, 1)).toString(), QString());
    }

    void rowNumbersFollowPosition()
    {
        DataModelVolt model;
        for (int i = 0; i < 4; ++i)
            model.appendRecord(Readings::voltage(QString::number(i)));
        // Takes out the second of four records. The last one moves from row 2+1 to row 2 and is
        // now numbered 3, so the number must come from the row and not be stored with the record.
        model.removeRows(1, 1);
        QCOMPARE(model.data(model.index(0, 0)), QVariant(1));
        QCOMPARE(model.data(model.index(2, 0)), QVariant(3));
    }

    void roles()
    {
        DataModel res;
        DataModelVolt volt;
        res.appendRecord(Readings::liveResistance("1"));
        volt.appendRecord(Readings::voltage("1"));
        for (QAbstractItemModel *model : {static_cast<QAbstractItemModel *>(&res), static_cast<QAbstractItemModel *>(&volt)}) {
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex cell = model->index(0, column);
                QCOMPARE(model->data(cell, Qt::TextAlignmentRole), QVariant(int(Qt::AlignCenter)));
                // AlignCenter is AlignHCenter (4) plus AlignVCenter (128), which makes 132. The
                // role has to hold a plain int for toInt() to give this.
                QCOMPARE(model->data(cell, Qt::TextAlignmentRole).toInt(), 132);
                QVERIFY(!model->data(cell, Qt::EditRole).isValid());
                QVERIFY(!model->data(cell, Qt::ToolTipRole).isValid());
                const Qt::ItemFlags flags = model->flags(cell);
                QVERIFY(flags.testFlag(Qt::ItemIsSelectable) && flags.testFlag(Qt::ItemIsEnabled));
                QVERIFY(!flags.testFlag(Qt::ItemIsEditable));
            }
            QVERIFY(!model->data(QModelIndex()).isValid());
            QVERIFY(!model->data(QModelIndex(), Qt::TextAlignmentRole).isValid());
            QCOMPARE(model->flags(QModelIndex()), Qt::NoItemFlags);
            // Each table holds one row here, so row 1 is the first one past the end, as
            // columnCount() is for the columns.
            QVERIFY(!model->index(1, 0).isValid());
            QVERIFY(!model->index(0, model->columnCount()).isValid());
        }
    }

    void headers()
    {
        DataModel res;
        DataModelVolt volt;
        const QStringList resHeaders = {"NO.", "Time", "Value", "Unit", "Voltage", "Type"};
        for (int section = 0; section < resHeaders.size(); ++section)
            QCOMPARE(res.headerData(section, Qt::Horizontal).toString(), resHeaders.at(section));
        // The voltage table's four headers are the same as the first four of the resistance table.
        for (int section = 0; section < 4; ++section)
            QCOMPARE(volt.headerData(section, Qt::Horizontal).toString(), resHeaders.at(section));
        QVERIFY(!res.headerData(6, Qt::Horizontal).isValid());
        QVERIFY(!res.headerData(-1, Qt::Horizontal).isValid());
        QVERIFY(!volt.headerData(4, Qt::Horizontal).isValid());
        QVERIFY(!res.headerData(0, Qt::Vertical).isValid());
        QVERIFY(!volt.headerData(0, Qt::Vertical).isValid());
        QVERIFY(!res.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    }

    // Each table translates its headers in a context of its own.
    void headerTranslationContext()
    {
        ContextRecorder recorder;
        // Installed before the headers are asked for, because the context is recorded at the
        // moment headerData() looks the text up.
        QCoreApplication::installTranslator(&recorder);
        DataModel res;
        res.headerData(4, Qt::Horizontal);
        QCOMPARE(recorder.contexts.value("Voltage"), QStringLiteral("DataModel"));
        DataModelVolt volt;
        volt.headerData(0, Qt::Horizontal);
        QCOMPARE(recorder.contexts.value("NO."), QStringLiteral("DataModelVolt"));
        // A failed comparison above returns before this line; the recorder's destructor then
        // uninstalls it.
        QCoreApplication::removeTranslator(&recorder);
    }

    void metaObjects()
    {
        // A class without Q_OBJECT would inherit its base's meta object and report that name
        // instead, which would also change the context its tr() calls use.
        QCOMPARE(DataModel::staticMetaObject.className(), "DataModel");
        QCOMPARE(DataModelVolt::staticMetaObject.className(), "DataModelVolt");
        QCOMPARE(DataModel::staticMetaObject.superClass(), &QAbstractTableModel::staticMetaObject);
        QCOMPARE(DataModelVolt::staticMetaObject.superClass(), &QAbstractTableModel::staticMetaObject);
    }

    void appendAnnouncesTheNewRow()
    {
        DataModel model;
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        // The return value is the row count after the append, so it is one more than the new row's
        // index: the second call returns 2 while the signal reports row 1 as both first and last.
        QCOMPARE(model.appendRecord(Readings::liveResistance("1")), 1);
        QCOMPARE(model.appendRecord(Readings::liveResistance("2")), 2);
        QCOMPARE(inserted.size(), 2);
        QCOMPARE(inserted.at(1).at(0).value<QModelIndex>(), QModelIndex());
        QCOMPARE(inserted.at(1).at(1).toInt(), 1);
        QCOMPARE(inserted.at(1).at(2).toInt(), 1);
    }

    void removeRows_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QStringList>("left");

        QTest::newRow("middle two") << 1 << 2 << true << QStringList{"0", "3"};
        QTest::newRow("first") << 0 << 1 << true << QStringList{"1", "2", "3"};
        QTest::newRow("all") << 0 << 4 << true << QStringList{};
        QTest::newRow("last") << 3 << 1 << true << QStringList{"0", "1", "2"};
        QTest::newRow("beyond the last row") << 4 << 1 << false << QStringList{"0", "1", "2", "3"};
        // Rows 3 and 4 are asked for but only row 3 exists. The call is refused as a whole, not
        // trimmed to the rows that are there.
        QTest::newRow("reaching past the end") << 3 << 2 << false << QStringList{"0", "1", "2", "3"};
        // Here row + count exceeds the range of int, so the range check must not depend on that
        // sum.
        QTest::newRow("huge count") << 1 << INT_MAX << false << QStringList{"0", "1", "2", "3"};
        QTest::newRow("negative row") << -1 << 1 << false << QStringList{"0", "1", "2", "3"};
        QTest::newRow("no rows") << 0 << 0 << false << QStringList{"0", "1", "2", "3"};
    }

    void removeRows()
    {
        QFETCH(int, row);
        QFETCH(int, count);
        QFETCH(bool, removed);
        QFETCH(QStringList, left);

        DataModel model;
        QList<QPointer<DmmData>> records;
        for (int i = 0; i < 4; ++i) {
            DmmData *d = Readings::liveResistance(QString::number(i));
            records << d;
            model.appendRecord(d);
        }
        QSignalSpy aboutToRemove(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
        QCOMPARE(model.removeRows(row, count), removed);
        QCOMPARE(valueColumn(model), left);
        QCOMPARE(aboutToRemove.size(), removed ? 1 : 0);
        if (removed) {
            QCOMPARE(aboutToRemove.first().at(1).toInt(), row);
            // The signal's last row is inclusive: removing two rows from row 1 reports 1 to 1 + 2
            // - 1 = 2.
            QCOMPARE(aboutToRemove.first().at(2).toInt(), row + count - 1);
        }
        // Record i carries the text i, so a text missing from the list means its record must be
        // gone, and a listed one must still be alive. No event loop runs in between, so deletion
        // has to be immediate.
        for (int i = 0; i < records.size(); ++i)
            QCOMPARE(records.at(i).isNull(), left.indexOf(QString::number(i)) < 0);
    }

    // With no rows there is no valid range to announce, so neither a removal nor a reset may be
    // signalled.
    void clearRecordsOnEmptyModelEmitsNothing()
    {
        DataModelVolt model;
        QSignalSpy aboutToRemove(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy aboutToReset(&model, &QAbstractItemModel::modelAboutToBeReset);
        model.clearRecords();
        QVERIFY(aboutToRemove.isEmpty() && removed.isEmpty() && reset.isEmpty() && aboutToReset.isEmpty());
    }

    void clearRecordsDeletesEveryRecord()
    {
        DataModel model;
        QList<QPointer<DmmData>> records;
        for (int i = 0; i < 3; ++i) {
            records << Readings::liveResistance(QString::number(i));
            model.appendRecord(records.last());
        }
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        model.clearRecords();
        QCOMPARE(model.rowCount(), 0);
        // One signal covers rows 0 to 2 together, instead of one for each record.
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.first().at(1).toInt(), 0);
        QCOMPARE(removed.first().at(2).toInt(), 2);
        for (const auto &r : records)
            QVERIFY(r.isNull());
        // The model keeps working after being cleared.
        QCOMPARE(model.appendRecord(Readings::liveResistance("x")), 1);
        QCOMPARE(model.data(model.index(0, 0)), QVariant(1));
    }

    void destructionDeletesTheRecords()
    {
        QPointer<DmmData> res = Readings::liveResistance("1");
        QPointer<DmmData> volt = Readings::voltage("1");
        {
            // The inner scope destroys both models before the checks, without any removal or
            // clearing call first.
            auto a = std::make_unique<DataModel>();
            auto b = std::make_unique<DataModelVolt>();
            a->appendRecord(res);
            b->appendRecord(volt);
        }
        QVERIFY(res.isNull());
        QVERIFY(volt.isNull());
    }
};

// A QCoreApplication is enough, as the models are used without widgets, so the test needs no
// display.
QTEST_GUILESS_MAIN(TestDataModel)
#include "tst_datamodel.moc"
