/*
 * Pins the options.xml format from both ends: the setter calls that the reader makes for a
 * document, and the bytes that the writer makes of a set of values. A recording target takes the
 * calls in place of real receivers and turns them into texts, so comparing two lists finds
 * missing, extra and reordered calls alike. Most documents are read from memory; one test goes
 * through the storage with real files, and the round trip feeds the writer's output back to the
 * reader. The tests share helpers but no state.
 */
#include "settingsreader.h"
#include "settingswriter.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

namespace {

// Writes down every call the reader makes, in order.
class RecordingTarget : public SettingsTarget
{
public:
    // Grows with every call until a test clears it, so repeated reads into one target add up.
    QStringList calls;

    // Binary blocks are recorded as hex text, which can be compared and printed. toHex gives lower
    // case, so ABCDEF in a document is expected as abcdef.
    void restoreGeometry(const QByteArray &geometry) override { calls << "Geometry(" + geometry.toHex() + ")"; }
    void restoreState(const QByteArray &state) override { calls << "State(" + state.toHex() + ")"; }
    void setSamplePoints(int points) override { calls << QStringLiteral("SamplePoints(%1)").arg(points); }
    void setInfinite(bool on) override { calls << QStringLiteral("Infinite(%1)").arg(on ? "true" : "false"); }
    void setSampleRate(int ms) override { calls << QStringLiteral("SampleRate(%1)").arg(ms); }
    void setSkipRepeat(bool skip) override { calls << QStringLiteral("SkipRepeat(%1)").arg(skip ? "true" : "false"); }
};

// Reads a document from memory and returns the calls it led to. For a faulty document these are
// the calls made before the fault.
QStringList readThrough(const QByteArray &document)
{
    QBuffer buffer;
    // QBuffer takes new data only while it is closed, so this comes before open.
    buffer.setData(document);
    buffer.open(QIODevice::ReadOnly);
    RecordingTarget target;
    SettingsReader::read(&buffer, target);
    return target.calls;
}

// The line breaks around the elements are text directly inside the root, so every document built
// here also checks that such text is applied to nothing.
QByteArray wrap(const QByteArray &elements)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<options>\n" + elements + "\n</options>\n";
}

} // namespace

// The options.xml format: what the reader applies from a document, and the
// exact bytes the writer produces.
class TestSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void reader_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QStringList>("calls");

        // Covers each kind of value: hex blocks, numbers and flags. The calls come in document
        // order.
        QTest::newRow("all six in order")
            << wrap("    <Geometry>01d9d0cb</Geometry>\n    <State>000000ff</State>\n"
                    "    <SamplePoints>1000</SamplePoints>\n    <Infinite>0</Infinite>\n"
                    "    <SampleRate>500</SampleRate>\n    <SkipRepeat>1</SkipRepeat>")
            << QStringList{"Geometry(01d9d0cb)", "State(000000ff)", "SamplePoints(1000)", "Infinite(false)",
                           "SampleRate(500)", "SkipRepeat(true)"};
        QTest::newRow("empty file") << QByteArray() << QStringList();
        QTest::newRow("not XML") << QByteArray("SamplePoints=5\n") << QStringList();
        QTest::newRow("empty root") << wrap("") << QStringList();

        // Flags are whole numbers, any but 0 set; anything else is skipped.
        QTest::newRow("flag true word") << wrap("<Infinite>true</Infinite>") << QStringList();
        QTest::newRow("flag 2") << wrap("<Infinite>2</Infinite>") << QStringList{"Infinite(true)"};
        QTest::newRow("flag -1") << wrap("<SkipRepeat>-1</SkipRepeat>") << QStringList{"SkipRepeat(true)"};
        QTest::newRow("flag 0") << wrap("<SkipRepeat>0</SkipRepeat>") << QStringList{"SkipRepeat(false)"};
        QTest::newRow("flag 1.0") << wrap("<SkipRepeat>1.0</SkipRepeat>") << QStringList();
        // This is 2 to the power of 32. Cut to 32 bits it would be 0 and turn into Infinite(false)
        // instead of being skipped.
        QTest::newRow("flag beyond int") << wrap("<Infinite>4294967296</Infinite>") << QStringList();

        // Numbers: 32-bit decimal whole numbers within what the options
        // dialog takes (points from 1, rate from 0); anything else is
        // skipped and the driver keeps its value.
        QTest::newRow("points word") << wrap("<SamplePoints>abc</SamplePoints>") << QStringList();
        // Neither 1000 nor the 1 before the comma may be taken.
        QTest::newRow("points with group separator") << wrap("<SamplePoints>1,000</SamplePoints>") << QStringList();
        QTest::newRow("points with a fraction") << wrap("<SamplePoints>1000.0</SamplePoints>") << QStringList();
        QTest::newRow("points beyond 32 bits") << wrap("<SamplePoints>99999999999</SamplePoints>") << QStringList();
        // One more than the largest int. Wrapped around, it would become the smallest int.
        QTest::newRow("points above range") << wrap("<SamplePoints>2147483648</SamplePoints>") << QStringList();
        QTest::newRow("points largest")
            << wrap("<SamplePoints>2147483647</SamplePoints>") << QStringList{"SamplePoints(2147483647)"};
        QTest::newRow("points 1") << wrap("<SamplePoints>1</SamplePoints>") << QStringList{"SamplePoints(1)"};
        QTest::newRow("points 0") << wrap("<SamplePoints>0</SamplePoints>") << QStringList();
        QTest::newRow("points negative") << wrap("<SamplePoints>-5</SamplePoints>") << QStringList();
        // This fits an int, so it is the lower limit of 1 that rejects it, not the parsing.
        QTest::newRow("points smallest") << wrap("<SamplePoints>-2147483648</SamplePoints>") << QStringList();
        QTest::newRow("points with a plus sign") << wrap("<SamplePoints>+7</SamplePoints>") << QStringList{"SamplePoints(7)"};
        // Allowed for the rate, while 0 points are skipped above.
        QTest::newRow("rate 0") << wrap("<SampleRate>0</SampleRate>") << QStringList{"SampleRate(0)"};
        QTest::newRow("rate -1") << wrap("<SampleRate>-1</SampleRate>") << QStringList();
        // One less than the smallest int. Cut to 32 bits it would be 2147483647, a rate that is
        // within the range.
        QTest::newRow("rate below range") << wrap("<SampleRate>-2147483649</SampleRate>") << QStringList();
        // White space around a number is dropped, line breaks and tabs included, but nothing else
        // is: 25ms below is skipped as a whole.
        QTest::newRow("rate with white space")
            << wrap("<SampleRate>\n  250 \t</SampleRate>") << QStringList{"SampleRate(250)"};
        QTest::newRow("rate with trailing junk") << wrap("<SampleRate>25ms</SampleRate>") << QStringList();
        // Only base 10 counts. With the base taken from the prefix this would be 16.
        QTest::newRow("rate hexadecimal") << wrap("<SampleRate>0x10</SampleRate>") << QStringList();
        QTest::newRow("rate fraction") << wrap("<SampleRate>1.5</SampleRate>") << QStringList();
        QTest::newRow("rate exponent") << wrap("<SampleRate>1e3</SampleRate>") << QStringList();
        // Far too many digits for any integer type, which must end in a skip like other overflows.
        QTest::newRow("rate huge") << wrap("<SampleRate>" + QByteArray(5000, '9') + "</SampleRate>") << QStringList();
        // A skipped value is one element's: the rest still apply.
        QTest::newRow("skipped among good ones")
            << wrap("<SamplePoints>0</SamplePoints><Infinite>yes</Infinite><SampleRate>20</SampleRate>"
                    "<SkipRepeat>1</SkipRepeat>")
            << QStringList{"SampleRate(20)", "SkipRepeat(true)"};

        QTest::newRow("hex upper case") << wrap("<Geometry>ABCDEF</Geometry>") << QStringList{"Geometry(abcdef)"};
        // Characters that are not hex digits are dropped and the rest joined: ab, cd and 12
        // remain, while the colon, the blanks, x, y and the dash go.
        QTest::newRow("hex with separators and junk")
            << wrap("<State>\n  ab:cd xy-12\n</State>") << QStringList{"State(abcd12)"};
        // The three escaped bytes are one character in UTF-8 and are dropped as such. The literal
        // is split after them because the c and d that follow would otherwise be read as part of
        // the last escape.
        QTest::newRow("hex beyond Latin-1") << wrap("<State>ab\xe2\x82\xac" "cd</State>") << QStringList{"State(abcd)"};
        // Only the first text of an element counts, so a long block has to arrive in one piece:
        // all 40000 digits, which are 20000 bytes, are expected.
        QTest::newRow("hex long block")
            << wrap("<Geometry>" + QByteArray(40000, 'a') + "</Geometry>")
            << QStringList{"Geometry(" + QString(40000, QLatin1Char('a')) + ")"};

        // Empty or blank elements apply nothing.
        QTest::newRow("empty element") << wrap("<SampleRate></SampleRate>") << QStringList();
        // Without any text there is no value to apply, so the rate is not set to 0.
        QTest::newRow("self-closing element") << wrap("<SampleRate/>") << QStringList();
        QTest::newRow("blank element") << wrap("<SampleRate> \n\t </SampleRate>") << QStringList();

        // The reader follows the document and does not sort the calls into the writer's order.
        QTest::newRow("other order")
            << wrap("<SkipRepeat>1</SkipRepeat><SampleRate>20</SampleRate><Geometry>aa</Geometry>")
            << QStringList{"SkipRepeat(true)", "SampleRate(20)", "Geometry(aa)"};
        // Option elements are found at any depth, whatever the elements around them are called.
        QTest::newRow("wrapped elements")
            << wrap("<group><inner><SamplePoints>7</SamplePoints></inner></group><x><Infinite>1</Infinite></x>")
            << QStringList{"SamplePoints(7)", "Infinite(true)"};
        // The latest start tag counts, so text after an empty element's end
        // still belongs to it.
        QTest::newRow("text after an empty element")
            << wrap("<SampleRate></SampleRate>33") << QStringList{"SampleRate(33)"};
        // Infinite is the latest start tag and takes the 1. The 5 comes while Infinite is still
        // the latest, and as that has had its value, the 5 goes to nobody.
        QTest::newRow("element holding another")
            << wrap("<SamplePoints><Infinite>1</Infinite>5</SamplePoints>") << QStringList{"Infinite(true)"};
        QTest::newRow("root of another name")
            << QByteArray("<?xml version=\"1.0\"?><settings><SamplePoints>9</SamplePoints></settings>")
            << QStringList{"SamplePoints(9)"};
        QTest::newRow("no declaration") << QByteArray("<options><SampleRate>3</SampleRate></options>")
                                        << QStringList{"SampleRate(3)"};
        // The root is no option, so its own text has nowhere to go.
        QTest::newRow("text of the root itself") << wrap("42") << QStringList();
        QTest::newRow("element inside a root text")
            << wrap("12<SampleRate>4</SampleRate>") << QStringList{"SampleRate(4)"};
        // An options tag is the exception to the rule that the latest start tag counts:
        // SamplePoints stays current across it and gets the 8.
        QTest::newRow("nested options keeps the name")
            << wrap("<SamplePoints><options>8</options></SamplePoints>") << QStringList{"SamplePoints(8)"};
        QTest::newRow("attributes ignored")
            << wrap("<SamplePoints unit=\"rows\">6</SamplePoints>") << QStringList{"SamplePoints(6)"};
        QTest::newRow("wrong letter case")
            << wrap("<samplepoints>5</samplepoints><SAMPLERATE>5</SAMPLERATE><infinite>1</infinite>")
            << QStringList();
        // The name is compared with its prefix, so this one does not match even though the part
        // after the colon does.
        QTest::newRow("prefixed name")
            << wrap("<k:SamplePoints xmlns:k=\"urn:k\">5</k:SamplePoints>") << QStringList();
        QTest::newRow("unknown element") << wrap("<Colour>5</Colour><SampleRate>1</SampleRate>")
                                         << QStringList{"SampleRate(1)"};

        // One application per element: the first text counts.
        QTest::newRow("text split by a comment")
            << wrap("<SamplePoints>1<!-- x -->2</SamplePoints>") << QStringList{"SamplePoints(1)"};
        // A comment is not text and does not use up the element's one application.
        QTest::newRow("comment before the text")
            << wrap("<SamplePoints><!-- x -->2</SamplePoints>") << QStringList{"SamplePoints(2)"};
        // CDATA is treated like other text, and the blanks around the 11 are dropped.
        QTest::newRow("CDATA text") << wrap("<SamplePoints><![CDATA[ 11 ]]></SamplePoints>")
                                    << QStringList{"SamplePoints(11)"};
        // The reference stands for the digit 1 and belongs to the same text as the 3, giving 13 in
        // a single call.
        QTest::newRow("character reference") << wrap("<SamplePoints>&#49;3</SamplePoints>")
                                             << QStringList{"SamplePoints(13)"};
        // Both values are passed on, and the second takes effect only because it reaches the
        // target last.
        QTest::newRow("duplicates, later overrides")
            << wrap("<SamplePoints>5</SamplePoints><SampleRate>1</SampleRate><SamplePoints>9</SamplePoints>")
            << QStringList{"SamplePoints(5)", "SampleRate(1)", "SamplePoints(9)"};

        // Faults: what came before stays applied, nothing after.
        QTest::newRow("cut short in a tag")
            << QByteArray("<?xml version=\"1.0\"?>\n<options>\n    <SamplePoints>5</SamplePoints>\n    <Sampl")
            << QStringList{"SamplePoints(5)"};
        // The root is never closed, yet both elements before the end of the data are complete and
        // count.
        QTest::newRow("cut short after an element")
            << QByteArray("<options><Infinite>1</Infinite><SampleRate>7</SampleRate>")
            << QStringList{"Infinite(true)", "SampleRate(7)"};
        // The rate of 10 is applied although its end tag is wrong, because a value is passed on
        // when its text is read and not when its element ends.
        QTest::newRow("mismatched end tag")
            << wrap("<SamplePoints>5</SamplePoints><SampleRate>10</Wrong><Infinite>1</Infinite>")
            << QStringList{"SamplePoints(5)", "SampleRate(10)"};
        // Here the fault lies in the text itself, so the rate gets no value, and Infinite behind
        // it is not reached.
        QTest::newRow("undefined entity")
            << wrap("<SamplePoints>5</SamplePoints><SampleRate>&nope;</SampleRate><Infinite>1</Infinite>")
            << QStringList{"SamplePoints(5)"};
        // A document has one root. The second one is a fault, and the 2 applied before it stays.
        QTest::newRow("second root")
            << QByteArray("<options><SampleRate>2</SampleRate></options><options><SampleRate>3</SampleRate></options>")
            << QStringList{"SampleRate(2)"};
        QTest::newRow("junk before the root") << QByteArray("junk<options><SampleRate>2</SampleRate></options>")
                                              << QStringList();
    }

    void reader()
    {
        QFETCH(QByteArray, document);
        QFETCH(QStringList, calls);
        QCOMPARE(readThrough(document), calls);
    }

    // The document is applied only when the storage loaded it.
    void readFile()
    {
        QTemporaryDir dir;
        RecordingTarget target;
        using L = SettingsStorage::LoadResult;
        // The folder is still empty, so the path leads to nothing, while the folder's own path in
        // the next check exists but is no file.
        QCOMPARE(SettingsReader::readFile(dir.filePath("options.xml"), target), L::Absent);
        QCOMPARE(SettingsReader::readFile(dir.path(), target), L::NotAFile);
        // Both reads used the same target, so this covers the two of them.
        QVERIFY(target.calls.isEmpty());

        QFile file(dir.filePath("options.xml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray document = wrap("<SampleRate>5</SampleRate>");
        file.write(document);
        // The file stays open for the second write further down, so its buffer has to reach the
        // disk before the reader opens the file by name.
        file.flush();
        QCOMPARE(SettingsReader::readFile(file.fileName(), target), L::Loaded);
        QCOMPARE(target.calls, QStringList{"SampleRate(5)"});

        // Over the limit, not even the part within it applies.
        file.write(QByteArray(int(SettingsStorage::maxFileSize) + 1 - document.size(), ' '));
        // Closing writes out the padding, which brings the file to exactly one byte over the
        // limit.
        file.close();
        // Drops the SampleRate(5) of the first read, which would make the last check fail.
        target.calls.clear();
        // The padding is blanks after the root, which XML allows, so the document is still
        // well-formed and only its size keeps it from being applied.
        QCOMPARE(SettingsReader::readFile(file.fileName(), target), L::TooLarge);
        QVERIFY(target.calls.isEmpty());
    }

    void writer()
    {
        SavedSettings settings;
        settings.geometry = QByteArray::fromHex("01d9d0cb000300000000000000ff00abcdef");
        // The length is given because the data starts with a zero byte; without it the array would
        // end there and be empty.
        settings.state = QByteArray("\x00\x00\x00\xff\x00\x00\x00\x00\xfd", 9);
        settings.samplePoints = 1000;
        settings.infinite = true;
        settings.sampleRate = 500;
        settings.skipRepeat = false;

        const QString source = qEnvironmentVariable("K5206_SOURCE_DIR");
        QVERIFY2(!source.isEmpty(), "K5206_SOURCE_DIR names the source tree (CTest sets it)");
        // Opened without the Text flag, so line ends are not translated and the comparison below
        // is byte for byte.
        QFile expected(source + QStringLiteral("/tests/options/data/options.xml"));
        QVERIFY2(expected.open(QIODevice::ReadOnly), qPrintable(expected.fileName()));
        QCOMPARE(SettingsWriter::document(settings), expected.readAll());
    }

    void writerEdgeValues()
    {
        SavedSettings settings;
        // The writer does not check ranges. It writes this value and the rate of -1 as they are,
        // though the reader skips both on the way back.
        settings.samplePoints = std::numeric_limits<int>::min();
        settings.sampleRate = -1;
        const QByteArray doc = SettingsWriter::document(settings);
        // Blocks that were not set give a start and an end tag with nothing between, which the
        // reader applies to nothing.
        QVERIFY(doc.contains("    <Geometry></Geometry>\n    <State></State>\n"));
        QVERIFY(doc.contains("    <SamplePoints>-2147483648</SamplePoints>\n"));
        QVERIFY(doc.contains("    <Infinite>0</Infinite>\n"));
        QVERIFY(doc.contains("    <SampleRate>-1</SampleRate>\n"));
    }

    // Whatever the options dialog can set is written and reads back the same.
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("geometry");
        QTest::addColumn<int>("samplePoints");
        QTest::addColumn<bool>("infinite");
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<bool>("skipRepeat");
        QTest::newRow("usual") << QByteArray::fromHex("01d9d0cb0003") << 1000 << false << 500 << true;
        QTest::newRow("extremes") << QByteArray(300, '\xff') << std::numeric_limits<int>::max() << true
                                  << std::numeric_limits<int>::max() << false;
        // Four zero bytes must come back as four bytes, not as an empty block, and 1 and 0 are the
        // lowest numbers the reader accepts.
        QTest::newRow("least") << QByteArray(4, '\0') << 1 << false << 0 << false;
    }

    void roundTrip()
    {
        QFETCH(QByteArray, geometry);
        QFETCH(int, samplePoints);
        QFETCH(bool, infinite);
        QFETCH(int, sampleRate);
        QFETCH(bool, skipRepeat);
        SavedSettings settings;
        settings.geometry = geometry;
        settings.state = QByteArray::fromHex("000000ff00");
        settings.samplePoints = samplePoints;
        settings.infinite = infinite;
        settings.sampleRate = sampleRate;
        settings.skipRepeat = skipRepeat;

        // The expected calls are made on a second recorder, so both lists get their texts from the
        // same code. The order of these calls is the order in which the writer puts its elements
        // and matters for the comparison.
        RecordingTarget expected;
        expected.restoreGeometry(settings.geometry);
        expected.restoreState(settings.state);
        expected.setSamplePoints(samplePoints);
        expected.setInfinite(infinite);
        expected.setSampleRate(sampleRate);
        expected.setSkipRepeat(skipRepeat);
        QCOMPARE(readThrough(SettingsWriter::document(settings)), expected.calls);
    }
};

// Nothing here needs widgets or a display, so an application without a GUI is enough.
QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
