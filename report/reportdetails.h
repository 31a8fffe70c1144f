#ifndef K5206_REPORTDETAILS_H
#define K5206_REPORTDETAILS_H

#include <QString>

#include <optional>

// What the user tells about a test before its report is written; kept for
// the next report.
struct ReportDetails
{
    // The kind of winding, which sets the least acceptable insulation
    // resistance at 40 °C.
    enum class Winding {
        None,            // no minimum: no verdict
        Before1970,      // kV + 1 MΩ, kV the rated voltage
        FormWound1970,   // form-wound from 1970, DC armature: 100 MΩ
        RandomWound,     // random-wound, form-wound below 1 kV: 5 MΩ
    };

    QString asset;
    QString location;
    QString operatorName;
    Winding winding = Winding::None;
    double ratedKilovolts = 0.0; // used with Before1970 only
    std::optional<double> windingTemperature; // °C
    std::optional<double> ambientTemperature; // °C
    std::optional<double> relativeHumidity;   // %
    QString notes;
};

#endif
