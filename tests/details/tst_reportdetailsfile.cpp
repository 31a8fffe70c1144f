/*
 * Tests that report details survive being written to XML and read back, and that damaged input,
 * odd values and unusual paths give defined results. Qt Test runs a slot ending in _data first,
 * then calls the slot of the same base name once for each row, which fetches its columns by name.
 * Details are compared through describe(), so a failure prints both sides as text. Parsing is
 * checked in memory through readThrough(), while the save and load tests use a fresh temporary
 * folder for each row.
 */
#include "reportdetailsfile.h"
#include "reportdetailslimits.h"
#include "testfiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// Qt Test carries column values in QVariant, so both types need a metatype before addColumn and
// QFETCH can use them. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(ReportDetails)
Q_DECLARE_METATYPE(SettingsStorage::LoadResult)

namespace {

// Every detail in one line, so that a comparison shows what differs.
QString describe(const ReportDetails &d)
{
    // 17 significant digits tell any two different doubles apart, so 6.6 has to come back bit for
    // bit. A value that is not given prints "-", which keeps it distinct from a given 0.
    const auto number = [](const std::optional<double> &v) { return v ? QString::number(*v, 'g', 17) : "-"; };
    return QStringLiteral("asset=%1|location=%2|operator=%3|winding=%4|kV=%5|winding T=%6|ambient T=%7|RH=%8|notes=%9")
        .arg(d.asset, d.location, d.operatorName)
        .arg(int(d.winding))
        .arg(QString::number(d.ratedKilovolts, 'g', 17), number(d.windingTemperature), number(d.ambientTemperature),
             number(d.relativeHumidity), d.notes);
}

ReportDetails readThrough(const QByteArray &document)
{
    // The data is set before the buffer is opened because QBuffer ignores setData() while it is
    // open.
    QBuffer buffer;
    buffer.setData(document);
    buffer.open(QIODevice::ReadOnly);
    return ReportDetailsFile::read(&buffer);
}

QByteArray wrap(const QByteArray &elements)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report>\n" + elements + "\n</report>\n";
}

ReportDetails full()
{
    // Values chosen to be hard to store: markup characters and quotes, several scripts with an
    // emoji outside the 16-bit range, a negative temperature, and notes whose tab, blank line and
    // trailing spaces must all survive.
    ReportDetails d;
    d.asset = QStringLiteral("Motor 3 <P-101> & \"spare\"");
    d.location = QStringLiteral("Pumpenhaus Süd, Ηλεκτροστάσιο, Насосная 🏭");
    d.operatorName = QStringLiteral("J. Smith");
    d.winding = ReportDetails::Winding::Before1970;
    d.ratedKilovolts = 6.6;
    d.windingTemperature = 31.5;
    d.ambientTemperature = -4.25;
    d.relativeHumidity = 55.0;
    d.notes = QStringLiteral("Line one\n\tindented line two\n\nafter a blank line  ");
    return d;
}

using TestFiles::contents;
using TestFiles::put;

} // namespace

// report.xml: the details of the last report written and read back, what a
// damaged or hand-made file gives, and the storage rules it shares with
// options.xml.
class TestReportDetailsFile : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<ReportDetails>("details");
        QTest::newRow("defaults") << ReportDetails();
        QTest::newRow("everything") << full();
        using W = ReportDetails::Winding;
        // Covers the two windings full() does not use, and at the same time a missing value with
        // given ones around it.
        for (W w : { W::FormWound1970, W::RandomWound }) {
            ReportDetails d = full();
            d.winding = w;
            d.windingTemperature.reset();
            QTest::newRow(qPrintable(QStringLiteral("winding %1, no winding temperature").arg(int(w)))) << d;
        }
        // Values exactly on a limit must be kept. The texts are also costly in bytes: an alef
        // takes two in UTF-8 and each ampersand becomes the five of "&amp;". Humidity 0.0 checks
        // that a given zero is not taken for a missing value.
        ReportDetails limits;
        limits.asset = QString(ReportDetailsLimits::maxLineLength, QChar(0x05d0)); // Hebrew alef
        limits.notes = QString(ReportDetailsLimits::maxNotesLength, QLatin1Char('&'));
        limits.ratedKilovolts = ReportDetailsLimits::maxRatedKilovolts;
        limits.windingTemperature = ReportDetailsLimits::minWindingTemperature;
        limits.ambientTemperature = ReportDetailsLimits::maxAmbientTemperature;
        limits.relativeHumidity = 0.0;
        QTest::newRow("at the limits") << limits;
    }

    void roundTrip()
    {
        QFETCH(ReportDetails, details);
        QTemporaryDir dir;
        const QString path = dir.filePath("report.xml");
        QCOMPARE(ReportDetailsFile::save(path, details), SettingsStorage::SaveResult::Saved);
        // Even the longest texts allowed must give a file that load() does not refuse for its
        // size.
        QVERIFY(QFileInfo(path).size() < SettingsStorage::maxFileSize);
        ReportDetails back;
        // Without this, the "defaults" row would pass even if load() left its target untouched.
        back.asset = "not read";
        QCOMPARE(ReportDetailsFile::load(path, &back), SettingsStorage::LoadResult::Loaded);
        QCOMPARE(describe(back), describe(details));
    }

    // The measured values are left out while they are not given; the file
    // is one a person can read.
    void document()
    {
        // Empty texts and a rating of 0 still get their elements; only the two optional values not
        // set here, winding temperature and humidity, are absent from the output.
        ReportDetails d;
        d.asset = "M3";
        d.winding = ReportDetails::Winding::RandomWound;
        d.ambientTemperature = 21.5;
        QCOMPARE(QString::fromUtf8(ReportDetailsFile::document(d)),
                 QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report>\n"
                                "    <Asset>M3</Asset>\n    <Location></Location>\n    <Operator></Operator>\n"
                                "    <Winding>RandomWound</Winding>\n    <RatedKilovolts>0</RatedKilovolts>\n"
                                "    <AmbientTemperature>21.5</AmbientTemperature>\n    <Notes></Notes>\n"
                                "</report>\n"));
    }

    // What the writer cannot store as given: texts beyond their limits,
    // characters an XML document cannot hold, numbers that are no values.
    void writerMakesItStorable()
    {
        ReportDetails d;
        // The emoji takes two UTF-16 units, so a plain cut at maxLineLength would fall between
        // them. The whole character has to go, leaving maxLineLength - 1 letters.
        d.asset = QString(ReportDetailsLimits::maxLineLength - 1, QLatin1Char('a')) + QStringLiteral("🏭tail");
        // The literals are split because "\x01b" would be read as one longer hex escape. The lone
        // high surrogate and U+FFFF are dropped just like the control characters, leaving "abcd".
        d.location = QStringLiteral("a\x01" "b\x1b" "c") + QChar(0xd800) + QStringLiteral("d") + QChar(0xffff);
        // Both CR LF and a single CR come back as one line feed, and the final line break is kept.
        d.notes = QStringLiteral("one\r\ntwo\rthree\n");
        d.ratedKilovolts = std::numeric_limits<double>::quiet_NaN();
        d.windingTemperature = std::numeric_limits<double>::infinity();
        // Finite but out of range, as is the humidity below: such values are left out, not moved
        // to the nearest limit.
        d.ambientTemperature = 1e300;
        d.relativeHumidity = 100.5;
        const ReportDetails back = readThrough(ReportDetailsFile::document(d));
        // The cut never leaves half of a surrogate pair.
        QCOMPARE(back.asset, QString(ReportDetailsLimits::maxLineLength - 1, QLatin1Char('a')));
        QCOMPARE(back.location, QStringLiteral("abcd"));
        QCOMPARE(back.notes, QStringLiteral("one\ntwo\nthree\n"));
        // Fields 4 to 7 of describe() are the four numbers. The rating is not optional, so it
        // falls back to 0 where the others become "-".
        QCOMPARE(describe(back).section('|', 4, 7), QStringLiteral("kV=0|winding T=-|ambient T=-|RH=-"));
    }

    void reader_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("expected");
        const QString defaults = describe(ReportDetails());
        // Builds the expected text from the defaults plus the given change, so each row also
        // checks that nothing else was altered. Lambdas without captures convert to the plain
        // function pointer taken here.
        const auto with = [](void (*change)(ReportDetails &)) {
            ReportDetails d;
            change(d);
            return describe(d);
        };

        QTest::newRow("empty") << QByteArray() << defaults;
        // The explicit length is needed because the data holds zero bytes, at which a conversion
        // from a C string would stop.
        QTest::newRow("not XML") << QByteArray("\x89PNG\r\n\x1a\n\0\0garbage", 16) << defaults;
        QTest::newRow("another root, nested, any order")
            << QByteArray("<options><x><Notes>n</Notes></x><Asset>A</Asset></options>")
            << with([](ReportDetails &d) { d.asset = "A"; d.notes = "n"; });
        QTest::newRow("later one wins")
            << wrap("<Asset>first</Asset><Asset>second</Asset>")
            << with([](ReportDetails &d) { d.asset = "second"; });
        QTest::newRow("child elements inside a text are passed over")
            << wrap("<Asset>Mo<b>bold</b>tor</Asset><Operator>op</Operator>")
            << with([](ReportDetails &d) { d.asset = "Motor"; d.operatorName = "op"; });
        // Location has no end tag, so its partial text "half" is not stored.
        QTest::newRow("cut short keeps what came before")
            << QByteArray("<report><Asset>A</Asset><Location>half") << with([](ReportDetails &d) { d.asset = "A"; });
        // XML 1.0 forbids character 1 even as a reference, so parsing ends there: Asset stays
        // empty and the Notes after it are never reached.
        QTest::newRow("fault in the middle keeps what came before")
            << wrap("<Operator>op</Operator><Asset>&#1;</Asset><Notes>n</Notes>")
            << with([](ReportDetails &d) { d.operatorName = "op"; });
        // An unknown or empty name leaves the earlier winding standing, although a later valid
        // element would replace it.
        QTest::newRow("unknown winding")
            << wrap("<Winding>FormWound1970</Winding><Winding>Old</Winding><Winding></Winding>")
            << with([](ReportDetails &d) { d.winding = ReportDetails::Winding::FormWound1970; });
        QTest::newRow("winding with blanks")
            << wrap("<Winding> Before1970\n</Winding>")
            << with([](ReportDetails &d) { d.winding = ReportDetails::Winding::Before1970; });
        QTest::newRow("numbers with blanks and exponents")
            << wrap("<RatedKilovolts> 13.8 </RatedKilovolts><RelativeHumidity>5e1</RelativeHumidity>")
            << with([](ReportDetails &d) { d.ratedKilovolts = 13.8; d.relativeHumidity = 50.0; });
        // Each bad value follows a valid 40, so the result tells skipping from the alternatives: a
        // reset would show "-", and clamping 101 would show 100. "1e309" overflows a double, while
        // "1e300" is a number but out of range.
        for (const char *bad : { "nan", "NaN", "inf", "-inf", "1e309", "1e300", "0x10", "12,5", "12.5.1", "12 5",
                                 "", "abc", "101", "-0.1" }) {
            QTest::newRow(qPrintable(QStringLiteral("humidity \"%1\" skipped").arg(bad)))
                << wrap("<RelativeHumidity>40</RelativeHumidity><RelativeHumidity>" + QByteArray(bad)
                        + "</RelativeHumidity>")
                << with([](ReportDetails &d) { d.relativeHumidity = 40.0; });
        }
        // Values just past a limit are dropped, so the temperatures stay missing and the rating
        // keeps its default.
        QTest::newRow("temperatures outside their ranges")
            << wrap("<WindingTemperature>250.1</WindingTemperature><AmbientTemperature>-50.1</AmbientTemperature>"
                    "<RatedKilovolts>100.01</RatedKilovolts><RatedKilovolts>-1</RatedKilovolts>")
            << defaults;
        // Unlike numbers, overlong texts are shortened and kept, here to exactly the limit.
        QTest::newRow("texts beyond their limits are cut")
            << wrap("<Operator>" + QByteArray(ReportDetailsLimits::maxLineLength + 50, 'o') + "</Operator><Notes>"
                    + QByteArray(ReportDetailsLimits::maxNotesLength + 1, 'n') + "</Notes>")
            << with([](ReportDetails &d) {
                   d.operatorName = QString(ReportDetailsLimits::maxLineLength, 'o');
                   d.notes = QString(ReportDetailsLimits::maxNotesLength, 'n');
               });
        QTest::newRow("entities and character references")
            << wrap("<Asset>&lt;M&amp;3&gt; &#x1F3ED;</Asset><Notes><![CDATA[a<b]]></Notes>")
            << with([](ReportDetails &d) { d.asset = QStringLiteral("<M&3> 🏭"); d.notes = "a<b"; });
        // Location comes before the entity reference and is kept; Asset must stay at its default,
        // with no file content in it.
        QTest::newRow("an external entity is not fetched")
            << QByteArray("<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><report><Location>L</Location>"
                          "<Asset>&x;</Asset></report>")
            << with([](ReportDetails &d) { d.location = "L"; });
    }

    void reader()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, expected);
        QCOMPARE(describe(readThrough(document)), expected);
    }

    void pathBesideTheSettings()
    {
        // Only the file name changes; the folder of the settings file is kept.
        QCOMPARE(ReportDetailsFile::pathBeside("/home/u/.config/k5206/options.xml"),
                 QStringLiteral("/home/u/.config/k5206/report.xml"));
        QCOMPARE(ReportDetailsFile::pathBeside("/opt/k5206/options.xml"), QStringLiteral("/opt/k5206/report.xml"));
    }

    // The file is read only when it is a regular one within the size limit;
    // anything else gives the defaults and is not replaced by a save.
    void storage_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<SettingsStorage::LoadResult>("loaded");
        QTest::newRow("missing") << "missing" << SettingsStorage::LoadResult::Absent;
        QTest::newRow("too large") << "too large" << SettingsStorage::LoadResult::TooLarge;
        QTest::newRow("folder") << "folder" << SettingsStorage::LoadResult::NotAFile;
#ifdef Q_OS_UNIX
        // Opening a FIFO for reading normally blocks until a writer appears, so a mistake in
        // handling this case can show up as a hanging test.
        QTest::newRow("FIFO") << "FIFO" << SettingsStorage::LoadResult::NotAFile;
#endif
    }

    void storage()
    {
        QFETCH(QString, what);
        QFETCH(SettingsStorage::LoadResult, loaded);
        QTemporaryDir dir;
        const QString path = dir.filePath("report.xml");
        if (what == "too large") {
            // The notes alone fill maxFileSize, so the tags push the file over it. The XML is well
            // formed, and "big" would appear in the result if the file were parsed despite its
            // size.
            QVERIFY(put(path, wrap("<Asset>big</Asset><Notes>" + QByteArray(SettingsStorage::maxFileSize, 'n')
                                   + "</Notes>")));
        } else if (what == "folder") {
            QVERIFY(QDir(dir.path()).mkdir("report.xml"));
#ifdef Q_OS_UNIX
        } else if (what == "FIFO") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
        }
        // Starts filled in, so the comparison with the defaults proves that load() clears its
        // target even when it reads nothing.
        ReportDetails d = full();
        QCOMPARE(ReportDetailsFile::load(path, &d), loaded);
        QCOMPARE(describe(d), describe(ReportDetails()));

        const QByteArray before = what == "too large" ? contents(path) : QByteArray();
        const SettingsStorage::SaveResult saved = ReportDetailsFile::save(path, full());
        if (loaded == SettingsStorage::LoadResult::NotAFile) {
            QCOMPARE(saved, SettingsStorage::SaveResult::NotAFile);
            // The folder or FIFO must not have been swapped for a regular file.
            QVERIFY(!QFileInfo(path).isFile());
        } else {
            // A file too large to be read is replaced by the next save.
            QCOMPARE(saved, SettingsStorage::SaveResult::Saved);
            // For the missing file "before" is empty, so this checks that something was written;
            // for the large one, that the old content is gone.
            QVERIFY(contents(path) != before);
            QCOMPARE(ReportDetailsFile::load(path, &d), SettingsStorage::LoadResult::Loaded);
            QCOMPARE(describe(d), describe(full()));
        }
    }
};

// The test class is defined in this source file, so the moc output has to be included after it to
// supply its meta-object code.
QTEST_MAIN(TestReportDetailsFile)
#include "tst_reportdetailsfile.moc"
