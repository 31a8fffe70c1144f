/*
 * Builds a new DmmData from a decoded insulation, voltage or stored-record message. The value text
 * is kept as shown and the number is held beside it in the prefixed unit, while driver slots add
 * what the text alone does not give directly. Lists and prefixes pass through small per-thread
 * caches, so successive records can share them. The caller gets a record that nothing here keeps a
 * pointer to.
 */
#include "readingfactory.h"

#include "dmmdata.h"

#include <cctype>
#include <initializer_list>
#include <utility>

namespace ReadingFactory {

using namespace k5206proto;

// The comparator's result goes out as the meter sent it; the frame's values
// are those of the plugin interface.
static_assert(int(CompareResult::Invalid) == DmmData::CompareInvalid && int(CompareResult::Pass) == DmmData::ComparePass
                  && int(CompareResult::Fail) == DmmData::CompareFail,
              "comparator results differ between the frame and DmmData");

namespace {

// Readings mostly repeat the lists and prefixes of the one before. Handing
// out the earlier copy when the content is the same lets the records share
// its data instead of each holding lists of their own, which keeps a long
// recording small. One cache per field and per thread.
template <typename T>
T reuse(T &last, T fresh)
{
    // Only the latest content is remembered, so values that alternate are stored anew each time.
    // Qt's implicit sharing makes the returned copy cheap.
    if (!(fresh == last))
        last = std::move(fresh);
    return last;
}

// The position of a value is its only label, so callers must keep their order.
QVariantList listOf(QVariantList &last, std::initializer_list<int> values)
{
    QVariantList fresh;
    fresh.reserve(int(values.size()));
    for (int v : values)
        fresh.append(v);
    return reuse(last, std::move(fresh));
}

// Being thread-local, these need no lock. Live and stored records both use lastLoad and
// lastUnitPrefix.
thread_local QVariantList lastStore;
thread_local QVariantList lastLoad;
thread_local QVariantList lastTiming;
thread_local QVariantList lastCompare;
thread_local QString lastUnitPrefix;
thread_local QString lastCurrentPrefix;

QVariantList digitsOf(QVariantList &last, const std::array<std::uint8_t, 3> &d)
{
    return listOf(last, { int(d[0]), int(d[1]), int(d[2]) });
}

// Leading spaces are skipped, so " >10.0" counts as over-range; an empty or blank text does not.
bool isOverRange(const std::string &text)
{
    const std::size_t first = text.find_first_not_of(' ');
    return first != std::string::npos && (text[first] == '>' || text[first] == '<');
}

// 1500 with prefix 'u' is 1.5 microamperes and gives 1.5e-6. No prefix leaves the value in
// amperes.
double ampsOf(std::uint32_t thousandths, char prefix)
{
    double scale = 1.0;
    switch (prefix) {
    case 'p': scale = 1e-12; break;
    case 'n': scale = 1e-9; break;
    case 'u': scale = 1e-6; break;
    case 'm': scale = 1e-3; break;
    default: break;
    }
    return thousandths / 1000.0 * scale;
}

} // namespace

// Scans by hand, so '.' is the decimal point in every locale. "-1.25" sets the sign to -1, then
// adds up 1, 0.2 and 0.05.
double numberOf(const std::string &text)
{
    std::size_t i = 0;
    // The cast matters: isdigit is undefined for a negative char.
    while (i < text.size() && !(std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.'
                                || text[i] == '-' || text[i] == '+'))
        ++i;
    double sign = 1.0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        sign = text[i] == '-' ? -1.0 : 1.0;
        ++i;
    }
    double value = 0.0;
    bool any = false;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10.0 + (text[i] - '0');
        any = true;
    }
    if (i < text.size() && text[i] == '.') {
        double scale = 0.1;
        for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
            value += (text[i] - '0') * scale;
            scale /= 10.0;
            any = true;
        }
    }
    // A lone sign or point counts as no number and gives 0.
    return any ? sign * value : 0.0;
}

// An unset clock has month 0 and day 0, which is no valid QDate, so it ends up as a null
// QDateTime. So does a day its month lacks.
QDateTime dateTimeOf(const MeterDateTime &t)
{
    const QDate date(t.year, t.month, t.day);
    const QTime time(t.hour, t.minute, t.second);
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time);
}

QString resistancePrefix(char prefix)
{
    return prefix ? QString(QLatin1Char(prefix)) : QString();
}

// The frame carries micro as a plain 'u'; it is shown as the micro sign U+00B5.
QString currentPrefix(char prefix)
{
    if (prefix == 'u')
        return QString(QChar(0x00B5));
    return prefix ? QString(QLatin1Char(prefix)) : QString();
}

DmmData *fromInsulation(const InsulationReading &m, const QDateTime &received)
{
    auto *d = new DmmData;
    d->setTimeStamp(received);
    d->setValueText(QString::fromLatin1(m.valueText.c_str()));
    // Not scaled by the exponent: "12.5" with exponent 3 stays 12.5. For ">10.0" this is the limit
    // 10, and slot 0 tells it from a measured 10.
    d->setNumericValue(numberOf(m.valueText));
    d->setDriverData(0, isOverRange(m.valueText));
    d->setUnitExponent(m.unitExponent);
    d->setUnitPrefix(reuse(lastUnitPrefix, resistancePrefix(m.unitPrefix)));
    d->setNominalVoltage(m.setVoltage);
    d->setOutputVoltage(m.outputVoltage);
    d->setOrigin(DmmData::Live);
    d->setMeterTime(dateTimeOf(m.meterTime));
    d->setStoreInfo({ m.storing, digitsOf(lastStore, m.storeSlot) });
    d->setLoadInfo({ m.loading, digitsOf(lastLoad, m.loadSlot) });
    d->setTimingInfo({ m.timerRunning, listOf(lastTiming, { int(m.timerMinutes), int(m.timerSeconds) }) });
    // List order: three limit digits, the limit unit, then the result code.
    d->setCompareInfo({ m.comparatorOn,
                        listOf(lastCompare, { int(m.limitDigits[0]), int(m.limitDigits[1]), int(m.limitDigits[2]),
                                              int(m.limitUnit), int(m.compareResult) }) });
    d->setAbsorptionRatio(m.absorptionRatio);
    d->setPolarizationIndex(m.polarizationIndex);
    d->setCurrentPrefix(reuse(lastCurrentPrefix, currentPrefix(m.currentPrefix)));
    // Kept in the prefixed unit, so 1500 becomes 1.5; slot 2 below holds the same current in
    // amperes.
    d->setTestCurrent(m.testCurrent / 1000.0);
    d->setDriverData(2, ampsOf(m.testCurrent, m.currentPrefix));
    d->setReadingKind(DmmData::Resistance);
    return d;
}

DmmData *fromVoltage(const VoltageReading &m, const QDateTime &received)
{
    auto *d = new DmmData;
    d->setTimeStamp(received);
    d->setValueText(QString::fromLatin1(m.valueText.c_str()));
    // Taken from the millivolts, not the text: 230500 gives 230.5 V.
    d->setNumericValue(m.millivolts / 1000.0);
    d->setDriverData(0, isOverRange(m.valueText));
    d->setOrigin(DmmData::Live);
    d->setMeterTime(dateTimeOf(m.meterTime));
    d->setReadingKind(DmmData::Voltage);
    d->setIsDc(m.dc);
    return d;
}

DmmData *fromStored(const StoredRecord &m, const QDateTime &received)
{
    auto *d = new DmmData;
    d->setTimeStamp(received);
    d->setValueText(QString::fromLatin1(m.valueText.c_str()));
    d->setNumericValue(numberOf(m.valueText));
    d->setDriverData(0, isOverRange(m.valueText));
    d->setUnitExponent(m.unitExponent);
    d->setUnitPrefix(reuse(lastUnitPrefix, resistancePrefix(m.unitPrefix)));
    d->setNominalVoltage(m.setVoltage);
    d->setOutputVoltage(m.outputVoltage);
    d->setOrigin(DmmData::Stored);
    d->setMeterTime(dateTimeOf(m.meterTime));
    d->setDriverData(1, int(m.slot));
    // Slot 507 splits into 5, 0, 7, the same form as a live reading's load digits. Three digits
    // suffice because decoding refuses slots above 999.
    d->setLoadInfo({ false, listOf(lastLoad, { m.slot / 100, m.slot / 10 % 10, m.slot % 10 }) });
    d->setAbsorptionRatio(m.absorptionRatio);
    d->setPolarizationIndex(m.polarizationIndex);
    d->setReadingKind(DmmData::Resistance);
    return d;
}

} // namespace ReadingFactory
