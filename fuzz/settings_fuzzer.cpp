// libFuzzer target: arbitrary bytes read as options.xml.
//
// Besides surviving the input, the reader must apply at most one value per
// start tag, and whatever it applied must come back unchanged through the
// writer and the reader.

#include "optionlimits.h"
#include "settingsreader.h"
#include "settingswriter.h"

#include <QBuffer>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

class RecordingOptions : public SettingsTarget
{
public:
    RecordingOptions()
    {
        // The reader hands on no value below the options' limits, so what
        // it did not apply starts at the least value it would.
        last.samplePoints = OptionLimits::minSamplePoints;
        last.sampleRate = OptionLimits::minSampleRate;
    }

    int applied = 0;
    SavedSettings last;

    void restoreGeometry(const QByteArray &geometry) override { ++applied; last.geometry = geometry; }
    void restoreState(const QByteArray &state) override { ++applied; last.state = state; }
    void setSamplePoints(int points) override { ++applied; last.samplePoints = points; }
    void setInfinite(bool on) override { ++applied; last.infinite = on; }
    void setSampleRate(int ms) override { ++applied; last.sampleRate = ms; }
    void setSkipRepeat(bool skip) override { ++applied; last.skipRepeat = skip; }
};

void readInto(const QByteArray &bytes, RecordingOptions &target)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    SettingsReader::read(&buffer, target);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<int>(size));
    RecordingOptions first;
    readInto(input, first);
    if (first.applied > input.count('<'))
        std::abort();

    RecordingOptions again;
    readInto(SettingsWriter::document(first.last), again);
    const SavedSettings &a = first.last;
    const SavedSettings &b = again.last;
    // Empty blocks are written as empty elements, which apply nothing.
    const int expected = 4 + !a.geometry.isEmpty() + !a.state.isEmpty();
    if (again.applied != expected || a.geometry != b.geometry || a.state != b.state || a.samplePoints != b.samplePoints
        || a.infinite != b.infinite || a.sampleRate != b.sampleRate || a.skipRepeat != b.skipRepeat)
        std::abort();
    return 0;
}
