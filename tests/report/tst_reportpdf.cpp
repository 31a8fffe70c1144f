/*
 * Builds insulation resistance and voltage test reports through TestReport and checks the result
 * from outside: pdftotext gives back the words and their places, pdftoppm the pixels. The tests
 * start from baseInput, add readings and details, and go through write(), or call
 * TestReport::write themselves where the error text or the progress callback matters. A failed
 * write or tool run ends as an empty string or an empty list, so it shows up as a missing expected
 * text further on. Slots ending in _data supply the rows that the test of the same name fetches.
 */
#include "reportformat.h"
#include "testreport.h"
#include "testrows.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <cmath>
#include <csignal>
#include <thread>

#include <sys/resource.h>

using Winding = ReportDetails::Winding;
// Lets the enum be a column type in verdict_data and be fetched in verdict. The macro has to stand
// at global scope, so it cannot move into the unnamed namespace below.
Q_DECLARE_METATYPE(Winding)

namespace {

// A word of a page as pdftotext places it, in points from the top left.
struct Word
{
    QString text;
    QRectF box;
};

// One page from pdftotext's -bbox output: its size in points and its words in the order of that
// output.
struct Page
{
    QSizeF size;
    QVector<Word> words;
};

// Gives the program's standard output, or a null string when it does not start, runs longer than
// two minutes, crashes or exits with a code other than 0. Callers do not get the reason, so it
// goes to the test log as a warning.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("%s failed: %s %s", qPrintable(program), qPrintable(p.errorString()),
                 p.readAllStandardError().constData());
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of every page, laid out as on the page.
QStringList pageTexts(const QString &pdf)
{
    // pdftotext ends each page with a form feed, so two pages split into three pieces, the last
    // one empty. Dropping that piece makes the list size the page count. After a failed run the
    // only piece is empty too, and the list comes back with no pages.
    QStringList pages = run(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") })
                            .split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Runs of blanks as one, so that a label and its value are found with one
// blank between them whatever the column.
QString simplified(const QStringList &pages)
{
    return pages.join(QLatin1Char('\n')).simplified();
}

// Reads the XHTML of pdftotext -bbox as a stream: a page element opens a new Page, and the word
// elements after it are appended to that page. Output that is empty or breaks off ends the loop
// through atEnd(), leaving just the pages read so far.
QVector<Page> pageWords(const QString &pdf)
{
    const QString xhtml = run(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), pdf, QStringLiteral("-") });
    QVector<Page> pages;
    QXmlStreamReader xml(xhtml);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        // An attribute that is missing reads as 0.
        const auto number = [&](const char *name) { return a.value(QLatin1String(name)).toDouble(); };
        if (xml.name() == QLatin1String("page")) {
            pages.append(Page { QSizeF(number("width"), number("height")), {} });
        } else if (xml.name() == QLatin1String("word") && !pages.isEmpty()) {
            // The box is taken before readElementText, which moves the reader on to the word's end
            // tag.
            const QRectF box(QPointF(number("xMin"), number("yMin")), QPointF(number("xMax"), number("yMax")));
            pages.last().words.append(Word { xml.readElementText(), box });
        }
    }
    return pages;
}

// Page `page` (from 1) rendered by pdftoppm.
QImage rendered(const QString &pdf, int page, const QString &folder, int dpi = 50)
{
    // With -singlefile pdftoppm adds no page number to the prefix, so the file is page.png
    // whatever the page. Calls with the same folder write to the same file; the returned QImage
    // holds its own pixels and outlives that.
    const QString prefix = folder + QStringLiteral("/page");
    const QString n = QString::number(page);
    run(QStringLiteral("pdftoppm"), { QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), n,
                                      QStringLiteral("-l"), n, QStringLiteral("-singlefile"), QStringLiteral("-png"),
                                      pdf, prefix });
    return QImage(prefix + QStringLiteral(".png"));
}

// Share of pixels darker than grey 200, from 0 to 1, as a check that a page is not blank. A null
// image counts as blank, which also keeps the division below from being 0 by 0.
double inkShare(const QImage &image)
{
    if (image.isNull())
        return 0.0;
    qint64 ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // 200 lies well below the white of the paper at 255, so faint antialiasing at the
            // edges of letters is not counted.
            if (qGray(image.pixel(x, y)) < 200)
                ++ink;
        }
    }
    return double(ink) / (qint64(image.width()) * image.height());
}

// Pixels of the chart's curve: clearly blue.
int bluePixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // White and pale blue fail on red, black and dark grey on blue. The difference also
            // rejects bluish greys: red 80 with blue 130 meets the first two conditions but
            // differs by only 50.
            if (c.blue() > 120 && c.red() < 90 && c.blue() - c.red() > 60)
                ++n;
        }
    }
    return n;
}

// Details common to the tests, without readings, winding type, winding temperature or rated
// voltage. A test adds what it needs, and some rely on the gaps, such as the expected "no winding
// temperature given". The notes hold a line break so that both lines can be looked for.
ReportInput baseInput()
{
    ReportInput input;
    input.programName = QStringLiteral("k5206");
    input.programVersion = QStringLiteral("9.87");
    input.details.asset = QStringLiteral("Motor M-17 pump drive");
    input.details.location = QStringLiteral("Pump house 2, bay 4");
    input.details.operatorName = QStringLiteral("Dana Whitlock");
    input.details.notes = QStringLiteral("Terminals cleaned before the test.\nSecond line of notes.");
    input.details.ambientTemperature = 18.5;
    input.details.relativeHumidity = 55;
    return input;
}

// A polarization-index test with readings at 0, 15, 30, 60 and 600 s only:
// R(30 s) 1.50 GΩ, R(1 min) as given, R(10 min) 5.00 GΩ.
QVector<ReadingRow> shortPiTest(const QString &at60 = QStringLiteral("2.00"), const QString &prefix60 = QStringLiteral("G"))
{
    // The last argument goes with the unit prefix: 3 with G, 2 with M and, in another test below,
    // 4 with T. The two must change together, which is why the 60 s row picks it from the prefix
    // it was given.
    return { TestRows::timed(QStringLiteral("1.00"), 0, QStringLiteral("G"), 3),
             TestRows::timed(QStringLiteral("1.20"), 15, QStringLiteral("G"), 3),
             TestRows::timed(QStringLiteral("1.50"), 30, QStringLiteral("G"), 3),
             TestRows::timed(at60, 60, prefix60, prefix60 == QLatin1String("M") ? 2 : 3),
             TestRows::timed(QStringLiteral("5.00"), 600, QStringLiteral("G"), 3) };
}

// Live readings one second apart, so row i + 1 lies i seconds after the start. The values run from
// 100 to 149 MΩ and repeat every 50 rows, which leaves no zero or over-range reading among them.
QVector<ReadingRow> manyRows(int count)
{
    QVector<ReadingRow> rows;
    rows.reserve(count);
    const QDateTime start = TestRows::start().toUTC();
    for (int i = 0; i < count; ++i) {
        ReadingRow r = TestRows::resistance(QString::number(100 + i % 50), QStringLiteral("M"), 2);
        r.timeStamp = start.addSecs(i);
        rows.append(r);
    }
    return rows;
}

} // namespace

// The report as a PDF, read back by poppler's pdftotext and pdftoppm.
class TestReportPdf : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests of the class and removed together with the test object.
    QTemporaryDir dir;

    // Gives the path of the written file, or an empty string after logging the error. With the
    // default name each call writes to the same report.pdf, so a test has to read its report back
    // before writing the next one.
    QString write(const ReportInput &input, const QString &name = QStringLiteral("report.pdf"))
    {
        const QString path = dir.filePath(name);
        QString error;
        if (!TestReport::write(input, path, &error)) {
            qWarning("write failed: %s", qPrintable(error));
            return QString();
        }
        return path;
    }

private slots:
    // QtTest runs this slot first and skips the tests when it fails, so a missing tool is named
    // once instead of appearing as many unrelated missing texts.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
                 "pdftotext is missing: scripts/deps.sh --tests installs poppler-utils");
    }

    // The expected figures follow from the five readings of shortPiTest. The mean is (1.00 + 1.20
    // + 1.50 + 2.00 + 5.00) / 5 = 2.14 GΩ, the absorption ratio 2.00 / 1.50 = 1.33 and the
    // polarization index 5.00 / 2.00 = 2.50. At 20 °C the exponent is (40 - 20) / 10 = 2, so the
    // 1-minute value of 2.000 GΩ is quartered to 500 MΩ, above the 100 MΩ minimum.
    void resistanceReport()
    {
        ReportInput input = baseInput();
        input.details.winding = Winding::FormWound1970;
        input.details.windingTemperature = 20.0;
        input.rows = shortPiTest();
        const QString pdf = write(input);
        QVERIFY(!pdf.isEmpty());
        const QStringList pages = pageTexts(pdf);
        QVERIFY(!pages.isEmpty());
        const QString text = simplified(pages);
        for (const QString &expected :
             { QStringLiteral("Insulation resistance test report"), QStringLiteral("k5206 9.87"),
               QStringLiteral("Asset Motor M-17 pump drive"), QStringLiteral("Location Pump house 2, bay 4"),
               QStringLiteral("Operator Dana Whitlock"), QStringLiteral("Terminals cleaned before the test."),
               QStringLiteral("Second line of notes."), QStringLiteral("Ambient temperature 18.5 °C"),
               QStringLiteral("Relative humidity 55 %"), QStringLiteral("Winding temperature 20 °C"),
               QStringLiteral("First reading 2024-03-01 10:00:00"), QStringLiteral("Last reading 2024-03-01 10:10:00"),
               QStringLiteral("Time zero the meter's timer"), QStringLiteral("Nominal voltage 500 V"),
               QStringLiteral("Measured output voltage 510 V on average, 510 V to 510 V"),
               QStringLiteral("Duration 10 min 0 s"), QStringLiteral("Readings 5"),
               QStringLiteral("Minimum 1.000 GΩ at 0:00"), QStringLiteral("Maximum 5.000 GΩ at 10:00"),
               QStringLiteral("Mean 2.140 GΩ"), QStringLiteral("15 s 1.20 GΩ 1.200 GΩ 0:15"),
               QStringLiteral("1 min 2.00 GΩ 2.000 GΩ 1:00"), QStringLiteral("10 min 5.00 GΩ 5.000 GΩ 10:00"),
               QStringLiteral("Absorption ratio 1.33, acceptable"), QStringLiteral("Polarization index 2.50, acceptable"),
               QStringLiteral("meets the recommended minimum of 2.0 of IEEE 43-2013"),
               QStringLiteral("R40 = RT × 0.5^((40 − T)/10)"),
               QStringLiteral("R40 = 2.000 GΩ × 0.5^((40 − 20)/10) = 500.0 MΩ"),
               QStringLiteral("Minimum at 40 °C 100 MΩ"), QStringLiteral("PASS"), QStringLiteral("Signature") }) {
            // The search is by label and value with one blank between, which works because
            // simplified() has folded the columns. The expected string is the message, so the log
            // names the one that is missing.
            QVERIFY2(text.contains(expected), qPrintable(expected));
        }
        // Both searches heed case. No reading here carries comparator data, so that section has to
        // be absent.
        QVERIFY(!text.contains(QStringLiteral("FAIL")));
        QVERIFY(!text.contains(QStringLiteral("Comparator")));
    }

    // Each row starts from 40.0 MΩ at one minute and halves it for every 10 °C the winding is
    // below 40 °C, or doubles it for every 10 °C above. At 20 °C that is 40 × 0.25 = 10 MΩ, at 10
    // °C 40 × 0.125 = 5 MΩ and at 60 °C 40 × 4 = 160 MΩ. The same 10 MΩ passes as random-wound and
    // fails as form-wound, so the verdict must come from the winding type.
    void verdict_data()
    {
        QTest::addColumn<QString>("at60");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<double>("celsius");
        QTest::addColumn<Winding>("winding");
        QTest::addColumn<QString>("corrected");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("random-wound passes") << "40.0" << "M" << 20.0 << Winding::RandomWound << "= 10.00 MΩ" << "PASS";
        QTest::newRow("form-wound fails") << "40.0" << "M" << 20.0 << Winding::FormWound1970 << "= 10.00 MΩ" << "FAIL";
        QTest::newRow("before 1970 at 13.8 kV fails") << "40.0" << "M" << 10.0 << Winding::Before1970 << "= 5.000 MΩ"
                                                      << "FAIL";
        QTest::newRow("warm winding") << "40.0" << "M" << 60.0 << Winding::FormWound1970 << "= 160.0 MΩ" << "PASS";
        QTest::newRow("no winding type") << "40.0" << "M" << 20.0 << Winding::None << "= 10.00 MΩ" << "";
    }

    void verdict()
    {
        QFETCH(QString, at60);
        QFETCH(QString, prefix);
        QFETCH(double, celsius);
        QFETCH(Winding, winding);
        QFETCH(QString, corrected);
        QFETCH(QString, verdict);
        ReportInput input = baseInput();
        input.details.winding = winding;
        // Set for every row, though only the Before1970 row is named for it: IEEE 43 takes the
        // rated kilovolts plus 1 as the minimum in megohms there, 14.8 MΩ for 13.8 kV, which 5 MΩ
        // misses.
        input.details.ratedKilovolts = 13.8;
        input.details.windingTemperature = celsius;
        input.rows = shortPiTest(at60, prefix);
        const QString text = simplified(pageTexts(write(input)));
        QVERIFY2(text.contains(corrected), qPrintable(text));
        // Looks for both words each time, so the wrong one must be absent as well as the right one
        // present. An empty verdict equals neither word, and then both must be absent.
        for (const QString &word : { QStringLiteral("PASS"), QStringLiteral("FAIL") })
            QCOMPARE(text.contains(word), word == verdict);
        if (verdict.isEmpty())
            QVERIFY(text.contains(QStringLiteral("no winding type chosen")));
    }

    // With 6.00 GΩ at one minute the index is 5.00 / 6.00 = 0.83. It is still printed and rated,
    // but the report must add that it means little at so high a resistance. The winding
    // temperature is left out, so no correction to 40 °C is possible either.
    void polarizationIndexAboveFiveGigohms()
    {
        ReportInput input = baseInput();
        input.rows = shortPiTest(QStringLiteral("6.00"));
        const QString text = simplified(pageTexts(write(input)));
        QVERIFY(text.contains(QStringLiteral("Polarization index 0.83, poor")));
        QVERIFY(text.contains(QStringLiteral("not meaningful with a 1-minute resistance of 6.000 GΩ")));
        QVERIFY(text.contains(QStringLiteral("no winding temperature given")));
    }

    // The meter's own ratios come as hundredths, 171 for 1.71 and 412 for 4.12. They differ on
    // purpose from the 1.33 and 2.50 that the readings themselves give, so the test shows which of
    // the two is printed.
    void meterValuesAndComparator()
    {
        ReportInput input = baseInput();
        input.rows = shortPiTest();
        for (ReadingRow &r : input.rows) {
            r.absorptionRatio = 171;
            r.polarizationIndex = 412;
            r.compareInfo = { true, { 1, 0, 0, 0, 2 } };
        }
        const QString text = simplified(pageTexts(write(input)));
        QVERIFY(text.contains(QStringLiteral("Absorption ratio 1.71, good (1 min / 30 s; the meter's value)")));
        QVERIFY(text.contains(QStringLiteral("Polarization index 4.12, good (10 min / 1 min; the meter's value)")));
        QVERIFY(text.contains(QStringLiteral("Limit 100 MΩ")));
        QVERIFY(text.contains(QStringLiteral("Result fail")));
    }

    // Row numbers count the whole table, stored records included: the stored record is row 1,
    // which makes the zero reading row 3 and the over-range one row 4. The count of 4 readings
    // leaves the stored record out but keeps the two unusable ones. The last reading is at 20 s,
    // so neither the 30 s nor the 1 min value exists and no absorption ratio can be formed.
    void readingsLeftOutAndStoredRecords()
    {
        ReportInput input = baseInput();
        input.rows = { TestRows::stored(QStringLiteral("7.77")), TestRows::timed(QStringLiteral("1.00"), 0, QStringLiteral("G"), 3),
                       TestRows::timed(QStringLiteral("0.00"), 5), TestRows::timed(QStringLiteral(">10.0"), 10, QStringLiteral("T"), 4),
                       TestRows::timed(QStringLiteral("2.00"), 20, QStringLiteral("G"), 3) };
        const QString text = simplified(pageTexts(write(input)));
        for (const QString &expected :
             { QStringLiteral("Left out of the figures 1 zero, 1 over range"),
               QStringLiteral("row 4 at 0:10: >10.0 TΩ, over range"), QStringLiteral("row 3 at 0:05: 0.00 MΩ, zero"),
               QStringLiteral("Minimum 1.000 GΩ at 0:00"), QStringLiteral("over range at the top edge (1)"),
               QStringLiteral("Stored records from the meter's memory (not part of the test)"),
               QStringLiteral("2024-02-27 10:00:00 7.77 GΩ"), QStringLiteral("Readings 4"),
               QStringLiteral("Absorption ratio 1 min / 30 s: not available"), QStringLiteral("1 min not reached") }) {
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in: ") + text));
        }
    }

    // The list of readings holds up to 2,000 rows. Above that the first and last 1,000 remain, so
    // with 2,500 rows the numbers 1001 to 1500 drop out; the columns name the rows on either side
    // of both edges.
    void pagesAndRowsListed_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QVector<int>>("listed");
        QTest::addColumn<QVector<int>>("notListed");
        QTest::newRow("2,000: all") << 2000 << QVector<int> { 1, 1000, 1001, 2000 } << QVector<int>();
        QTest::newRow("2,500: first and last 1,000") << 2500 << QVector<int> { 1, 1000, 1501, 2500 }
                                                     << QVector<int> { 1001, 1500 };
    }

    void pagesAndRowsListed()
    {
        QFETCH(int, count);
        QFETCH(QVector<int>, listed);
        QFETCH(QVector<int>, notListed);
        ReportInput input = baseInput();
        input.rows = manyRows(count);
        const QString pdf = write(input);
        const QStringList pages = pageTexts(pdf);
        QVERIFY(pages.size() > 10);
        for (int p = 0; p < pages.size(); ++p) {
            // The total printed in each footer has to agree with the number of pages that
            // pdftotext finds.
            const QString footer = QStringLiteral("page %1 of %2").arg(p + 1).arg(pages.size());
            QVERIFY2(pages.at(p).contains(footer), qPrintable(footer));
        }
        // Row numbers open the lines of the list of readings.
        QSet<int> rows;
        // A line of the list is a row number, the elapsed time as m:ss and a date in 2024, the
        // year of the test's start time. Without the time and date the pattern would also catch
        // other lines that open with a number.
        const QRegularExpression rowLine(QStringLiteral("^\\s*(\\d+)\\s+\\d+:\\d\\d\\s+2024-"),
                                         QRegularExpression::MultilineOption);
        for (const QString &page : pages) {
            auto it = rowLine.globalMatch(page);
            while (it.hasNext())
                rows.insert(it.next().captured(1).toInt());
        }
        // The exact count catches missing or extra rows that the few sampled numbers below would
        // not.
        QCOMPARE(rows.size(), std::min(count, 2000));
        for (int row : listed)
            QVERIFY2(rows.contains(row), qPrintable(QString::number(row)));
        for (int row : notListed)
            QVERIFY2(!rows.contains(row), qPrintable(QString::number(row)));
        // For 2,500 rows the note must speak of 500 readings. For 2,000 the text built here says
        // 0, and the comparison demands that no such note appears.
        const QString gap = QStringLiteral("%1 readings left out here: the spreadsheet export holds them all.")
                                .arg(count - 2000);
        QCOMPARE(simplified(pages).contains(gap), count > 2000);
    }

    // Text extraction cannot tell whether lines and curves are painted, so two pages are rendered
    // and their pixels counted. The chart's page is found by its axis title, because its number
    // depends on how much text comes before it.
    void pagesAreDrawn()
    {
        ReportInput input = baseInput();
        input.rows = TestRows::piTest();
        const QString pdf = write(input);
        const QStringList pages = pageTexts(pdf);
        int chartPage = -1;
        for (int p = 0; p < pages.size() && chartPage < 0; ++p) {
            if (pages.at(p).contains(QStringLiteral("Resistance (logarithmic)")))
                chartPage = p + 1;
        }
        QVERIFY(chartPage > 0);
        const QImage first = rendered(pdf, 1, dir.path());
        QVERIFY(!first.isNull());
        QVERIFY2(inkShare(first) > 0.01, qPrintable(QString::number(inkShare(first))));
        // Twice the default resolution, so that the thin curve covers enough clearly blue pixels
        // to count.
        const QImage chart = rendered(pdf, chartPage, dir.path(), 100);
        QVERIFY2(bluePixels(chart) > 200, qPrintable(QString::number(bluePixels(chart))));
        // The decades of the axis are text.
        const QString chartText = pages.at(chartPage - 1);
        QVERIFY(chartText.contains(QStringLiteral("1 GΩ")));
        QVERIFY(chartText.contains(QStringLiteral("10 GΩ")));
        QVERIFY(chartText.contains(QStringLiteral("10:00")));
    }

    void voltageReport()
    {
        ReportInput input = baseInput();
        input.readingKind = DmmData::Voltage;
        // The values cycle through 229, 230 and 231 V, ten times each, so the mean is 230 V. The
        // expected times 0:00 and 0:02 also fix that the first of several equal extremes is the
        // one reported.
        for (int s = 0; s < 30; ++s)
            input.rows << TestRows::voltage(229.0 + s % 3, s, false);
        const QString pdf = write(input);
        const QStringList pages = pageTexts(pdf);
        const QString text = simplified(pages);
        for (const QString &expected :
             { QStringLiteral("Voltage test report"), QStringLiteral("Asset Motor M-17 pump drive"), QStringLiteral("Type AC"),
               QStringLiteral("Readings 30"), QStringLiteral("Minimum 229 V at 0:00"), QStringLiteral("Maximum 231 V at 0:02"),
               QStringLiteral("Mean 230 V"), QStringLiteral("Duration 29 s"), QStringLiteral("Voltage (V)"),
               QStringLiteral("230.0 VAC"), QStringLiteral("page 1 of") }) {
            QVERIFY2(text.contains(expected), qPrintable(expected));
        }
        // Parts that belong to a resistance test must not appear in a voltage report.
        QVERIFY(!text.contains(QStringLiteral("Absorption ratio")));
        QVERIFY(!text.contains(QStringLiteral("Resistance (logarithmic)")));
    }

    void textsStayOnThePage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<QString>("sample"); // a word pdftotext gives back whole
        // 660 letters without a blank, which can only fit if the line breaks inside the word. The
        // sample is two repeats long and must come back unbroken somewhere.
        QTest::newRow("a word longer than the line")
            << QString(QStringLiteral("Transformer")).repeated(60) << false << QStringLiteral("TransformerTransformer");
        QTest::newRow("Latin") << QStringLiteral("Insulation of the stator winding checked after the overhaul. ").repeated(12)
                               << false << QStringLiteral("overhaul.");
        QTest::newRow("Greek") << QStringLiteral("Μόνωση του τυλίγματος του στάτη ελέγχθηκε μετά τη γενική επισκευή. ").repeated(12)
                               << false << QStringLiteral("τυλίγματος");
        QTest::newRow("Cyrillic") << QStringLiteral("Изоляция обмотки статора проверена после капитального ремонта. ").repeated(12)
                                  << false << QStringLiteral("обмотки");
        // The right-to-left rows have no sample, since pdftotext may give their letters back in
        // another order; the test looks for single letters instead.
        QTest::newRow("Hebrew") << QStringLiteral("בידוד ליפוף הסטטור נבדק לאחר השיפוץ הכללי של המנוע. ").repeated(12) << true
                                << QString();
        QTest::newRow("Arabic") << QStringLiteral("تم فحص عزل ملف الجزء الثابت بعد الصيانة الشاملة للمحرك. ").repeated(12) << true
                                << QString();
    }

    // Checks the box of each word on each page against the page and its side margins. The text
    // goes into a short field, a cut-off one and two note lines, so that the different places
    // where long text wraps are all covered.
    void textsStayOnThePage()
    {
        QFETCH(QString, text);
        QFETCH(bool, rightToLeft);
        QFETCH(QString, sample);
        ReportInput input = baseInput();
        input.details.asset = text;
        input.details.location = text.left(150);
        input.details.notes = text + QLatin1Char('\n') + text;
        input.rows = shortPiTest();
        const QString pdf = write(input);
        const QVector<Page> pages = pageWords(pdf);
        QVERIFY(!pages.isEmpty());
        // The page's margins are 18 mm (51 pt) at either side.
        const double margin = 18 / 25.4 * 72;
        const double tolerance = 1.0;
        double rightmost = 0;
        int words = 0;
        for (const Page &page : pages) {
            // A4 is 595.3 pt wide. With the margin of 51.0 pt, words may then reach from 51.0 to
            // 544.3 pt, give or take the tolerance.
            QVERIFY(page.size.width() > 590 && page.size.width() < 600);
            for (const Word &w : page.words) {
                ++words;
                QVERIFY2(w.box.left() >= margin - tolerance && w.box.right() <= page.size.width() - margin + tolerance
                             && w.box.top() >= 0 && w.box.bottom() <= page.size.height(),
                         qPrintable(QStringLiteral("%1 at %2, %3 - %4").arg(w.text).arg(w.box.left()).arg(w.box.top()).arg(w.box.right())));
                rightmost = std::max(rightmost, w.box.right());
            }
        }
        // Without a minimum number of words the loop above would pass on a report with hardly any
        // text.
        QVERIFY(words > 100);
        // The long texts fill their lines to the right margin: right-to-left
        // ones because they are set from the right.
        QVERIFY2(rightmost > pages.first().size.width() - margin - 15, qPrintable(QString::number(rightmost)));
        const QString all = simplified(pageTexts(pdf));
        if (!sample.isEmpty())
            QVERIFY2(all.contains(sample), qPrintable(sample));
        if (rightToLeft) {
            // The script's letters are text in the PDF (in whatever order).
            const QChar letter = text.at(0);
            // Arabic letters may come back as presentation forms, which are other code points than
            // those put in. For that script any Arabic character will do; for Hebrew the first
            // letter itself must be there.
            QVERIFY(all.contains(letter) || (letter.script() == QChar::Script_Arabic
                                             && std::any_of(all.begin(), all.end(), [](QChar c) {
                                                    return c.script() == QChar::Script_Arabic;
                                                })));
        }
    }

    // The long texts above reach the right margin in any case; a three-letter name does so only if
    // the line is really set from the right.
    void rightToLeftLinesEndAtTheRight()
    {
        ReportInput input = baseInput();
        input.details.operatorName = QStringLiteral("דנה");
        input.rows = shortPiTest();
        const QVector<Page> pages = pageWords(write(input));
        QVERIFY(!pages.isEmpty());
        const double margin = 18 / 25.4 * 72;
        bool found = false;
        for (const Word &w : pages.first().words) {
            // U+05D3 is the first letter of the operator's name. Searching for one letter finds
            // the word in whatever order the letters come back.
            if (w.text.contains(QChar(0x05D3))) {
                found = true;
                QVERIFY2(w.box.right() > pages.first().size.width() - margin - 2, qPrintable(QString::number(w.box.right())));
            }
        }
        // Without this, a name missing from the page would pass, as the check inside the loop
        // would not run.
        QVERIFY(found);
    }

    // The report has to be written outside the GUI thread, with a callback that is told how many
    // rows are done out of how many and returns true to go on.
    void writtenInAWorkerThreadWithProgress()
    {
        ReportInput input = baseInput();
        input.rows = manyRows(3000);
        const QString path = dir.filePath(QStringLiteral("threaded.pdf"));
        QVector<QPair<qint64, qint64>> calls;
        bool ok = false;
        QString error;
        std::thread worker([&] {
            ok = TestReport::write(input, path, &error, [&](qint64 done, qint64 total) {
                calls.append({ done, total });
                return true;
            });
        });
        // The callback fills calls from the worker thread without a lock, so nothing may be read
        // before the join.
        worker.join();
        QVERIFY2(ok, qPrintable(error));
        QVERIFY(calls.size() > 2);
        for (int i = 1; i < calls.size(); ++i) {
            // Progress may stand still between two calls but not go back, and it has to end at the
            // full number of rows.
            QVERIFY(calls.at(i).first >= calls.at(i - 1).first);
            QCOMPARE(calls.at(i).second, qint64(3000));
        }
        QCOMPARE(calls.last().first, qint64(3000));
        QVERIFY(pageTexts(path).size() > 10);
    }

    void cancelled_data()
    {
        QTest::addColumn<int>("cancelAt");
        QTest::addColumn<bool>("earlierFile");
        QTest::newRow("at once") << 0 << false;
        QTest::newRow("half-way") << 5 << false;
        QTest::newRow("half-way over an earlier file") << 5 << true;
    }

    void cancelled()
    {
        QFETCH(int, cancelAt);
        QFETCH(bool, earlierFile);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("cancelled.pdf"));
        // The file is closed at the end of this block, so its content is on disk before the report
        // is written over it.
        if (earlierFile) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("earlier");
        }
        ReportInput input = baseInput();
        input.rows = manyRows(3000);
        int calls = 0;
        QString error;
        // The counter rises after the comparison, so cancelAt calls return true and the next one
        // returns false. With 5 the sixth call cancels, and a final count of 6 shows that the
        // callback is not called again after that.
        QVERIFY(!TestReport::write(input, path, &error, [&](qint64, qint64) { return calls++ < cancelAt; }));
        QVERIFY(!error.isEmpty());
        QCOMPARE(calls, cancelAt + 1);
        // Hidden files are listed too, so that a temporary file left behind by the cancelled write
        // would show.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 earlierFile ? QStringList { QStringLiteral("cancelled.pdf") } : QStringList());
        if (earlierFile) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("earlier"));
        }
    }

    void unwritable_data()
    {
        QTest::addColumn<QString>("relative");
        // The first path has no parent folder, the second is itself an existing folder, which the
        // last check of the test expects to find still in place.
        QTest::newRow("no such folder") << "missing/report.pdf";
        QTest::newRow("a folder in the way") << "folder";
    }

    void unwritable()
    {
        QFETCH(QString, relative);
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("folder")));
        const QString path = folder.filePath(relative);
        ReportInput input = baseInput();
        input.rows = shortPiTest();
        QString error;
        QVERIFY(!TestReport::write(input, path, &error));
        QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
        QVERIFY(QFileInfo(folder.filePath(QStringLiteral("folder"))).isDir());
    }

    // A write that fails part way must report the path, leave no other file in the folder and keep
    // the earlier report byte for byte.
    void diskFull()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("report.pdf"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("earlier");
        }
        ReportInput input = baseInput();
        input.rows = manyRows(500);
        // A file size limit binds root as well, like a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved {};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        // Only the soft limit is lowered, which lets the process raise it again later. The 500
        // rows are there to make a report larger than these 8 KiB. SIGXFSZ is ignored above
        // because its default action ends the process; ignored, the write fails with an error
        // instead.
        small.rlim_cur = 8192;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        QString error;
        const bool written = TestReport::write(input, path, &error);
        // Restored before any check, since a failing QVERIFY returns at once and would leave the
        // limit on for the tests that follow.
        setrlimit(RLIMIT_FSIZE, &saved);
        QVERIFY(!written);
        QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("report.pdf") });
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("earlier"));
    }

    // Values out of range, not a number or not printable must neither stop the writing nor leave
    // the report without pages. Only a few texts are checked, as the point is that a readable PDF
    // comes out at all.
    void badInputStillGivesAReport()
    {
        ReportInput input = baseInput();
        input.details.windingTemperature = 1e308;
        input.details.ambientTemperature = std::nan("");
        input.details.relativeHumidity = -1e308;
        input.details.winding = Winding::Before1970;
        input.details.ratedKilovolts = std::nan("");
        input.details.asset = QStringLiteral("tab\tnull") + QChar(0) + QStringLiteral("bell\a");
        input.programName = QString(5000, QLatin1Char('k'));
        ReadingRow odd = TestRows::timed(QStringLiteral("1.00"), 0);
        // The second number is the largest 32-bit int, so adding anything to it as an int would
        // overflow.
        odd.timingInfo = { true, { QStringLiteral("x"), 2147483647 } };
        odd.compareInfo = { true, {} };
        ReadingRow noTime = TestRows::resistance(QStringLiteral("2.00"));
        noTime.timeStamp = QDateTime();
        ReadingRow huge = TestRows::resistance(QStringLiteral("9"), QStringLiteral("?"), 1000);
        ReadingRow tiny = TestRows::resistance(QStringLiteral("1e-300"), QString(), -100);
        tiny.numericValue = 1e-300;
        input.rows = { odd, noTime, huge, tiny, TestRows::resistance(QStringLiteral("3.00")) };
        // Lies 500 years before the test's start, so the rows are far out of time order and span
        // centuries.
        input.rows[4].timeStamp = TestRows::start().addYears(-500);
        const QString text = simplified(pageTexts(write(input)));
        QVERIFY(text.contains(QStringLiteral("page 1 of")));
        QVERIFY(text.contains(QStringLiteral("tab null")));
        QVERIFY(text.contains(QStringLiteral("the rated voltage is no number")));
    }

    // A stored record alone is not a live reading, so the report says there are none, still lists
    // the record and fits on one page.
    void emptyTest()
    {
        ReportInput input = baseInput();
        input.rows = { TestRows::stored(QStringLiteral("1.00")) };
        const QString text = simplified(pageTexts(write(input)));
        QVERIFY(text.contains(QStringLiteral("none: the table holds no live readings")));
        QVERIFY(text.contains(QStringLiteral("Stored records")));
        QVERIFY(text.contains(QStringLiteral("page 1 of 1")));
    }

    // The preview is drawn without a PDF. Its height follows from A4: 800 × 297 / 210 = 1131.4,
    // cut to 1131. The readings give 500 MΩ at 40 °C, so the verdict is a pass and its green must
    // show.
    void firstPageImage()
    {
        ReportInput input = baseInput();
        input.details.winding = Winding::RandomWound;
        input.details.windingTemperature = 20.0;
        input.rows = shortPiTest();
        const QImage image = TestReport::firstPage(input, 800);
        QCOMPARE(image.width(), 800);
        QCOMPARE(image.height(), 1131);
        QVERIFY(inkShare(image) > 0.01);
        // The verdict's green is on it.
        int green = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                green += c.green() > 90 && c.red() < 60 && c.blue() < 90 ? 1 : 0;
            }
        }
        QVERIFY2(green > 100, qPrintable(QString::number(green)));
        // Nothing is painted into the margins at the sides.
        const int margin = int(800 * 17.0 / 210.0);
        // 800 × 17 / 210 is cut to 64, so columns 62 and 738 are sampled, equally far from either
        // edge. Taking 17 mm rather than the 18 mm margin keeps them clear of soft edges of
        // whatever starts at the margin.
        for (int y = 0; y < image.height(); ++y) {
            for (int x : { margin - 2, 800 - margin + 2 })
                QCOMPARE(image.pixelColor(x, y), QColor(Qt::white));
        }
    }
};

// Supplies main() with a GUI application object, which the fonts and painting behind the reports
// need.
QTEST_MAIN(TestReportPdf)
#include "tst_reportpdf.moc"
