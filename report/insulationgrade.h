#ifndef K5206_INSULATIONGRADE_H
#define K5206_INSULATIONGRADE_H

#include "reportdetails.h"

#include <QString>

#include <optional>

// What an absorption ratio, a polarization index and a 1-minute resistance
// say about a winding's insulation.
namespace InsulationGrade {

enum class Grade { None, Poor, Questionable, Acceptable, Good };

// Classes from common practice, half-open intervals:
// PI < 1.0 poor, < 2.0 questionable, < 4.0 acceptable, else good;
// AR < 1.0 poor, < 1.25 questionable, < 1.6 acceptable, else good.
// None for NaN.
Grade polarizationIndex(double pi);
Grade absorptionRatio(double ar);
QString gradeText(Grade grade);

// IEEE 43-2013: the recommended least polarization index of windings of
// thermal class B and above, and the 1-minute resistance above which the
// index is not meaningful.
constexpr double kMinimumPolarizationIndex = 2.0;
constexpr double kPolarizationIndexLimitOhms = 5e9;

// The resistance at `celsius` corrected to 40 °C:
// R40 = RT × 0.5^((40 − T)/10). NaN when it cannot be computed.
double correctedTo40(double ohms, double celsius);

// The least acceptable 1-minute resistance at 40 °C of a winding, in ohms;
// none for Winding::None or a rated voltage that is no number or negative.
std::optional<double> minimumOhms(ReportDetails::Winding winding, double ratedKilovolts);

enum class Verdict { None, Pass, Fail };

// PASS when the corrected resistance reaches the minimum. A bound the meter
// showed in place of a value decides only when it settles the question: an
// over-range lower bound that reaches the minimum passes, an under-range
// upper bound below it fails.
enum class Bound { Exact, AtLeast, AtMost };
Verdict verdict(double correctedOhms, Bound bound, double minimumOhms);

} // namespace InsulationGrade

#endif
