#ifndef K5206_DMMDATA_H
#define K5206_DMMDATA_H

#include <QDateTime>
#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantList>

// One decoded reading of the meter.
//
// A driver creates a new DmmData for every reading it decodes, fills it with
// the setters and emits it with its display( DmmData *) signal. From then on
// the object belongs to the receiver: the driver never touches it again.
//
// The program reads a reading only through the inline const accessors below.
// The three `driverData` slots are the driver's own: the program never reads
// them. A driver that includes this header must add it to its sources so that
// moc runs over it (AUTOMOC does that when the header is listed).
class DmmData : public QObject
{
    Q_OBJECT

public:
    // A flag and its values; see storeInfo() and the other three pairs.
    using Info = QPair<bool, QVariantList>;

    // The values of readingKind().
    enum ReadingKind : int { Resistance = 0, Voltage = 1 };
    // The values of origin().
    enum Origin : int { Stored = 0, Live = 1 };
    // The comparator's result, the last value of compareInfo().
    enum CompareResult : int { CompareInvalid = 0, ComparePass = 1, CompareFail = 2 };

    DmmData() = default;

    // 1. Time stamp of the reading (the PC's clock when it arrived).
    QDateTime timeStamp() const { return m_timeStamp; }
    // 2. The main reading as a number: in the unit of unitPrefix() for a
    //    resistance reading, in volts for a voltage reading.
    double numericValue() const { return m_numericValue; }
    // 3. The main reading as the meter shows it, without unit.
    QString valueText() const { return m_valueText; }
    // 4. Power of 1000 of the resistance unit (0 Ω, 1 kΩ, 2 MΩ, 3 GΩ, ...).
    int unitExponent() const { return m_unitExponent; }
    // 5. SI prefix letter of the resistance unit.
    QString unitPrefix() const { return m_unitPrefix; }
    // 6. Test voltage selected on the meter, in volts.
    int nominalVoltage() const { return m_nominalVoltage; }
    // 7. Test voltage measured at the output, in volts.
    int outputVoltage() const { return m_outputVoltage; }
    // 8. Live (1) reading, or Stored (0) record read back from the meter.
    int origin() const { return m_origin; }
    // 9. The meter's own date and time of the reading.
    QDateTime meterTime() const { return m_meterTime; }
    // 10. Storing to memory; values: slot digits hundreds, tens, units.
    const Info &storeInfo() const { return m_storeInfo; }
    // 11. Showing a recalled record; values as storeInfo().
    const Info &loadInfo() const { return m_loadInfo; }
    // 12. Timed test running; values: minutes, seconds.
    const Info &timingInfo() const { return m_timingInfo; }
    // 13. Comparator on; values: three limit digits, unit selector
    //     (1 "G", else "M"), result (CompareInvalid 0, ComparePass 1,
    //     CompareFail 2).
    const Info &compareInfo() const { return m_compareInfo; }
    // 14. Absorption ratio times 100; 0 when absent.
    int absorptionRatio() const { return m_absorptionRatio; }
    // 15. Polarization index times 100; 0 when absent.
    int polarizationIndex() const { return m_polarizationIndex; }
    // 16. SI prefix of the test current's unit.
    QString currentPrefix() const { return m_currentPrefix; }
    // 17. Test current in the unit of currentPrefix().
    double testCurrent() const { return m_testCurrent; }
    // 18. Resistance (0): insulation resistance; Voltage (1).
    int readingKind() const { return m_readingKind; }
    // 19. Voltage reading: true DC, false AC.
    bool isDc() const { return m_isDc; }

    // The driver's own data; index 0, 1 or 2.
    QVariant driverData(int index) const
    {
        return index == 0 ? m_driverData0 : index == 1 ? m_driverData1 : m_driverData2;
    }

    void setTimeStamp(const QDateTime &v) { m_timeStamp = v; }
    void setNumericValue(double v) { m_numericValue = v; }
    void setValueText(const QString &v) { m_valueText = v; }
    void setUnitExponent(int v) { m_unitExponent = v; }
    void setUnitPrefix(const QString &v) { m_unitPrefix = v; }
    void setNominalVoltage(int v) { m_nominalVoltage = v; }
    void setOutputVoltage(int v) { m_outputVoltage = v; }
    void setOrigin(int v) { m_origin = v; }
    void setMeterTime(const QDateTime &v) { m_meterTime = v; }
    void setStoreInfo(const Info &v) { m_storeInfo = v; }
    void setLoadInfo(const Info &v) { m_loadInfo = v; }
    void setTimingInfo(const Info &v) { m_timingInfo = v; }
    void setCompareInfo(const Info &v) { m_compareInfo = v; }
    void setAbsorptionRatio(int v) { m_absorptionRatio = v; }
    void setPolarizationIndex(int v) { m_polarizationIndex = v; }
    void setCurrentPrefix(const QString &v) { m_currentPrefix = v; }
    void setTestCurrent(double v) { m_testCurrent = v; }
    void setReadingKind(int v) { m_readingKind = v; }
    void setIsDc(bool v) { m_isDc = v; }
    void setDriverData(int index, const QVariant &v)
    {
        (index == 0 ? m_driverData0 : index == 1 ? m_driverData1 : m_driverData2) = v;
    }

private:
    // Lists of zeros shared by every reading until a driver sets its own
    // (copies of a QVariantList share its data, so a reading costs no list).
    static const QVariantList &zeros(int count)
    {
        static const QVariantList two { 0, 0 };
        static const QVariantList three { 0, 0, 0 };
        static const QVariantList five { 0, 0, 0, 0, 0 };
        return count == 2 ? two : count == 3 ? three : five;
    }

    QDateTime m_timeStamp;
    double m_numericValue = 0.0;
    QString m_valueText;
    QVariant m_driverData0;
    int m_unitExponent = 0;
    QString m_unitPrefix;
    int m_nominalVoltage = 0;
    int m_outputVoltage = 0;
    QVariant m_driverData1;
    int m_origin = 1;
    QDateTime m_meterTime;
    Info m_storeInfo { false, zeros(3) };
    Info m_loadInfo { false, zeros(3) };
    Info m_timingInfo { false, zeros(2) };
    Info m_compareInfo { false, zeros(5) };
    int m_absorptionRatio = 0;
    int m_polarizationIndex = 0;
    QString m_currentPrefix;
    double m_testCurrent = 0.0;
    QVariant m_driverData2;
    int m_readingKind = 0;
    bool m_isDc = true;
};

Q_DECLARE_METATYPE(DmmData *)

#endif
