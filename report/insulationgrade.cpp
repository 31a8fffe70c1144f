/*
 * Rates insulation figures and decides whether a resistance meets a winding's minimum. For a
 * verdict, a measured resistance goes through correctedTo40() first, because minimumOhms() gives
 * its limits for 40 °C, and verdict() compares the two. Input that cannot be computed travels on
 * as NaN or an empty optional and ends as None, not as a bad grade.
 */
#include "insulationgrade.h"

#include <QCoreApplication>

#include <cmath>

namespace InsulationGrade {

Grade polarizationIndex(double pi)
{
    // NaN fails every comparison below and would otherwise come out as Good.
    if (std::isnan(pi))
        return Grade::None;
    if (pi < 1.0)
        return Grade::Poor;
    if (pi < 2.0)
        return Grade::Questionable;
    if (pi < 4.0)
        return Grade::Acceptable;
    return Grade::Good;
}

Grade absorptionRatio(double ar)
{
    if (std::isnan(ar))
        return Grade::None;
    if (ar < 1.0)
        return Grade::Poor;
    if (ar < 1.25)
        return Grade::Questionable;
    if (ar < 1.6)
        return Grade::Acceptable;
    return Grade::Good;
}

QString gradeText(Grade grade)
{
    switch (grade) {
    case Grade::Poor: return QCoreApplication::translate("TestReport", "poor");
    case Grade::Questionable: return QCoreApplication::translate("TestReport", "questionable");
    case Grade::Acceptable: return QCoreApplication::translate("TestReport", "acceptable");
    case Grade::Good: return QCoreApplication::translate("TestReport", "good");
    case Grade::None: break;
    }
    return QString();
}

double correctedTo40(double ohms, double celsius)
{
    // Resistance halves for each 10 °C that the winding is colder than 40: 100 MΩ at 20 °C becomes
    // 25 MΩ.
    const double r40 = ohms * std::pow(0.5, (40.0 - celsius) / 10.0);
    return std::isfinite(r40) ? r40 : std::nan("");
}

std::optional<double> minimumOhms(ReportDetails::Winding winding, double ratedKilovolts)
{
    switch (winding) {
    case ReportDetails::Winding::Before1970:
        if (!(ratedKilovolts >= 0.0) || !std::isfinite(ratedKilovolts))
            return std::nullopt;
        // One megohm per kilovolt plus one: 6 kV requires 7 MΩ.
        return (ratedKilovolts + 1.0) * 1e6;
    case ReportDetails::Winding::FormWound1970: return 100e6;
    case ReportDetails::Winding::RandomWound: return 5e6;
    case ReportDetails::Winding::None: break;
    }
    return std::nullopt;
}

Verdict verdict(double correctedOhms, Bound bound, double minimumOhms)
{
    // A comparison with NaN is false, so an exact reading would otherwise be reported as Fail.
    if (std::isnan(correctedOhms) || std::isnan(minimumOhms))
        return Verdict::None;
    const bool reaches = correctedOhms >= minimumOhms;
    switch (bound) {
    case Bound::Exact: return reaches ? Verdict::Pass : Verdict::Fail;
    // A lower bound of 50 MΩ passes a minimum of 5 MΩ but leaves one of 100 MΩ undecided, since
    // the true value may be higher.
    case Bound::AtLeast: return reaches ? Verdict::Pass : Verdict::None;
    case Bound::AtMost: return reaches ? Verdict::None : Verdict::Fail;
    }
    return Verdict::None;
}

} // namespace InsulationGrade
