#ifndef K5206_REPORTDETAILSLIMITS_H
#define K5206_REPORTDETAILSLIMITS_H

// What the details of a test report may hold. The report dialog offers
// nothing beyond these and report.xml hands nothing beyond them on, so a
// saved file always stays far below the size the settings files may have.
namespace ReportDetailsLimits {
// Asset, location and operator, in characters.
constexpr int maxLineLength = 200;
constexpr int maxNotesLength = 2000;

constexpr double minRatedKilovolts = 0.0;
constexpr double maxRatedKilovolts = 100.0;
constexpr double minWindingTemperature = -50.0; // °C
constexpr double maxWindingTemperature = 250.0;
constexpr double minAmbientTemperature = -50.0; // °C
constexpr double maxAmbientTemperature = 70.0;
constexpr double minRelativeHumidity = 0.0; // %
constexpr double maxRelativeHumidity = 100.0;
} // namespace ReportDetailsLimits

#endif
