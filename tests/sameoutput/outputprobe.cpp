// Writes what a user keeps and reads, for fixed readings, into a folder:
// both record tables as CSV files, the settings and report details files,
// texts of the display and the report, and a journal of the readings. Built
// with Qt 5 and with Qt 6; scripts/compare-qt-builds.sh runs both builds'
// copies and compares what they wrote.
//
// outputprobe <folder>

#include "datamodel.h"
#include "datamodelvolt.h"
#include "datetimetext.h"
#include "dmmdata.h"
#include "journalfixtures.h"
#include "journalwriter.h"
#include "readingrow.h"
#include "readingtext.h"
#include "reportdetails.h"
#include "reportdetailsfile.h"
#include "reportformat.h"
#include "settingswriter.h"
#include "tableexport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStringList>
#include <QTimeZone>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The readings are timed from 30 seconds before 02:00 local time on 31 March 2024. In a zone such
// as Europe/Berlin the clocks go from 02:00 to 03:00 that night, so at(34) reads 03:00:04 there
// but 02:00:04 in UTC. Both builds must therefore run in the same time zone for their output to
// compare.
QDateTime at(int second)
{
    return QDateTime(QDate(2024, 3, 31), QTime(1, 59, 30)).addSecs(second);
}

// Live and stored resistance readings and voltages with the texts, units
// and times a driver hands over, some of them odd.
QList<DmmData *> readings()
{
    struct Value {
        const char *text;
        double value;
        const char *prefix;
        int exponent;
    };
    // Text and number are set apart from each other, so "OL" can carry infinity and "----" NaN.
    // The comma in "2,5" and the quote in 10"0 are characters a CSV field must have quoted, and
    // -0.0 shows whether a sign leaks into the output.
    const Value values[] = {
        { "0.52", 0.52, "M", 2 }, { "1234", 1234, "k", 1 }, { "99.9", 99.9, "G", 3 },
        { "1.000", 1.0, "T", 4 }, { "OL", kInf, "G", 3 }, { "----", kNaN, "M", 2 },
        { "0.00", -0.0, "M", 2 }, { "2,5", 2.5, "M", 2 }, { "10\"0", 100, "M", 2 },
    };
    QList<DmmData *> out;
    int i = 0;
    for (const Value &v : values) {
        auto *d = new DmmData;
        d->setReadingKind(0);
        // Readings 2, 5 and 8 get origin 0, the others 1. The remainders of i used below have
        // different periods, so that the fields vary independently of each other.
        d->setOrigin(i % 3 == 2 ? 0 : 1);
        d->setValueText(QString::fromUtf8(v.text));
        d->setNumericValue(v.value);
        d->setUnitPrefix(QString::fromLatin1(v.prefix));
        d->setUnitExponent(v.exponent);
        d->setNominalVoltage(500 * (1 + i % 4));
        d->setOutputVoltage(480 + 7 * i);
        d->setTimeStamp(at(17 * i));
        // Odd readings carry a UTC time about an hour earlier, even ones a time in a named zone
        // with a half-hour offset, so the texts show how a time that is not local is written.
        d->setMeterTime(i % 2 ? at(-3600 + i).toUTC() : at(i).toTimeZone(QTimeZone("Asia/Kolkata")));
        d->setTimingInfo({ i % 2 == 0, { i, 30 + i } });
        d->setCompareInfo({ i % 3 == 0, { 1, 0, i % 10, i % 2, i % 3 } });
        d->setStoreInfo({ true, { 0, i / 10, i % 10 } });
        d->setAbsorptionRatio(100 + 13 * i);
        d->setPolarizationIndex(i % 4 == 0 ? 0 : 250 + i);
        // NaN for readings 0, 4 and 8, the same ones whose polarization index is 0. The others
        // grow tenfold with each step, from 0.00123 at i = 1 to 1230 at i = 7.
        d->setTestCurrent(i % 4 == 0 ? kNaN : 0.000123 * std::pow(10.0, i));
        d->setCurrentPrefix(QStringLiteral("µ"));
        out << d;
        ++i;
    }
    // out.size() starts at 9 here, so "231" and "1000" are DC, "0.4" and "-12" are not. The first
    // of these is timed at 540 seconds, after the last resistance reading at 136.
    for (const char *text : { "231", "0.4", "1000", "-12" }) {
        auto *d = new DmmData;
        d->setReadingKind(1);
        d->setValueText(QString::fromLatin1(text));
        d->setNumericValue(QString::fromLatin1(text).toDouble());
        d->setIsDc(out.size() % 2 == 1);
        d->setTimeStamp(at(60 * out.size()));
        out << d;
    }
    // The caller owns the readings and has to delete them.
    return out;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // The flush makes a failed write of buffered bytes count, since closing the file in the
    // destructor could report nothing.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

bool writeCsv(const QAbstractItemModel &model, const QStringList &headers, const QString &fileName)
{
    const std::unique_ptr<TableWriter> writer = makeCsvWriter();
    return exportTable(writer.get(), model, headers, fileName) == ExportResult::Saved;
}

bool writeTables(const QList<DmmData *> &all, const QDir &dir)
{
    DataModel resistance;
    DataModelVolt volts;
    for (const DmmData *d : all) {
        // The tables are filled with readings that went through a ReadingRow and back, so they
        // show what survives that conversion. The models never get the originals, which main()
        // deletes itself.
        DmmData *copy = ReadingRow::fromReading(*d).toReading();
        if (d->readingKind() == DmmData::Voltage)
            volts.appendRecord(copy);
        else
            resistance.appendRecord(copy);
    }
    return writeCsv(resistance, resistanceExportHeaders(), dir.filePath(QStringLiteral("resistance.csv")))
        && writeCsv(volts, voltageExportHeaders(), dir.filePath(QStringLiteral("voltage.csv")));
}

// The texts of the display and of the report, one a line.
QByteArray texts(const QList<DmmData *> &all)
{
    QStringList lines;
    for (const DmmData *d : all) {
        // Both labels are asked for whatever the reading's kind, so the text for a reading of the
        // other kind is recorded too.
        lines << ReadingText::resistanceLabel(*d) << ReadingText::voltageLabel(*d)
              << ReadingText::testCurrent(QStringLiteral("Current"), d->testCurrent(), d->currentPrefix())
              << ReadingText::meterDateTime(d->meterTime()) << ReadingText::timer(d->timingInfo())
              << ReadingText::compareLimit(d->compareInfo()) << ReadingText::ratio(d->absorptionRatio())
              << DateTimeText::dateTime(d->timeStamp());
        const ReadingRow row = ReadingRow::fromReading(*d);
        lines << ReportFormat::shown(row, d->readingKind());
    }
    // Zeros of both signs, very small and very large numbers, negative ones, those that are not
    // finite, and values such as 59.95 and 999.95, where rounding to one decimal can carry over to
    // the next step.
    const double numbers[] = { 0, -0.0, 1e-4, 0.000999, 0.5, 1, 29.6, 59.95, 99.99, 999.95, 1000, 1234.5678,
                               12345678.9, 1e12, 3e15, 1e21, -1.5, -61, kNaN, kInf, -kInf };
    for (double v : numbers) {
        lines << ReportFormat::ohms(v) << ReportFormat::volts(v) << ReportFormat::elapsed(v)
              << ReportFormat::duration(v) << ReportFormat::number(v, 0) << ReportFormat::number(v, 2)
              << ReportFormat::ratio(v) << ReportFormat::timePoint(v);
    }
    return lines.join(QLatin1Char('\n')).toUtf8() + '\n';
}

ReportDetails details()
{
    ReportDetails d;
    // The texts hold what XML has to escape, along with a tab, both kinds of line end, "]]>",
    // characters beyond Latin-1 and the control character 1, which XML 1.0 cannot represent.
    d.asset = QStringLiteral("Motor M-12 <north> & \"old\" 'one'");
    d.location = QStringLiteral("Halle 3 – Südseite, 2.\tOG");
    d.operatorName = QStringLiteral("Ünal Çelik 😀");
    d.winding = ReportDetails::Winding::Before1970;
    d.ratedKilovolts = 6.6;
    d.windingTemperature = 21.35;
    d.ambientTemperature = -0.5;
    // One third has no finite decimal form, so the file shows how many digits are written.
    d.relativeHumidity = 1.0 / 3.0;
    d.notes = QStringLiteral("line one\nline two\r\nthree ]]> end\x01");
    return d;
}

// Journals every reading in one session that ends in order.
bool writeJournal(const QList<DmmData *> &all, const QString &path)
{
    JournalWriter writer(path);
    if (writer.startSession().isEmpty())
        return false;
    writer.nameSession(QStringLiteral("Prüfung 7 – “Motor”"));
    for (const DmmData *d : all)
        writer.append(*d);
    for (int i = 0; i < 40; ++i)
        writer.append(JournalFixtures::reading(i, at(0)));
    writer.markCleared(1);
    writer.endSession();
    // The results of the single calls are not looked at; after the session has started, this alone
    // decides whether the journal counts as written.
    return JournalFixtures::flushed(writer);
}

} // namespace

// Exits with 0 when everything was written, 1 when an output failed, 2 for a wrong number of
// arguments and 3 when the folder cannot be made.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: outputprobe <folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(dir.path()))
        return 3;
    const QList<DmmData *> all = readings();
    SavedSettings settings;
    settings.geometry = QByteArray::fromHex("01d9d0cb00030000");
    // The length is given because the first byte is zero: read as a C string, the state would be
    // empty.
    settings.state = QByteArray("\x00\xff\x10", 3);
    settings.samplePoints = 86400;
    settings.infinite = true;
    settings.sampleRate = 250;
    settings.skipRepeat = true;
    // The outputs are written in this order and the first failure skips the rest, so a folder left
    // by a failed run may lack the later files.
    const bool ok = writeTables(all, dir) && writeFile(dir.filePath(QStringLiteral("texts.txt")), texts(all))
        && writeFile(dir.filePath(QStringLiteral("options.xml")), SettingsWriter::document(settings))
        && writeFile(dir.filePath(QStringLiteral("report.xml")), ReportDetailsFile::document(details()))
        && writeJournal(all, dir.filePath(QStringLiteral("journal.sqlite")));
    qDeleteAll(all);
    return ok ? 0 : 1;
}
