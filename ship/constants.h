#ifndef SHIPOPT_SHIP_CONSTANTS_H_
#define SHIPOPT_SHIP_CONSTANTS_H_

#include <cstddef>

namespace shipopt::detail {

// A ship data file is read whole: the template is 3 kB, and a file of any sound use a few
// times that, while a sparse file or a file of /proc could fill the memory.
constexpr std::size_t kMaxShipDataFileBytes = std::size_t{16} << 20;

// The fitted admiralty law, F = Δ^(2/3) V³ / (a + b Fn): the regression of the admiralty
// coefficient on the block coefficient that concept-design texts give for bulk carriers,
//   a = 4977.06 Cb² − 8105.61 Cb + 4456.51,  b = −10847.2 Cb² + 12817 Cb − 6960.32,
// with its Froude number taken at g = 9.8065 m/s², as the regression was.
constexpr double kFittedA2 = 4977.06;
constexpr double kFittedA1 = -8105.61;
constexpr double kFittedA0 = 4456.51;
constexpr double kFittedB2 = -10847.2;
constexpr double kFittedB1 = 12817.0;
constexpr double kFittedB0 = -6960.32;
constexpr double kFittedGravity = 9.8065;  // m/s²

constexpr double kHoursPerDay = 24.0;
constexpr double kGramsPerTonne = 1e6;
// Loading and discharging: the cargo is handled twice each round trip.
constexpr double kHandlingsPerTrip = 2.0;
// Running and port costs grow with the ship's size less than in proportion: a crew is no
// larger on a bigger ship, port dues grow with its tonnage.
constexpr double kRunningCostExponent = 0.3;
constexpr double kPortCostExponent = 0.8;

// The energy efficiency design index counts the main engine at 75 % of its power and the
// speed it makes there by the cube law, V · 0.75^(1/3); the auxiliary power is 2.5 % of the
// main power plus 250 kW from 10 000 kW, 5 % below.
constexpr double kEediMainLoad = 0.75;
constexpr double kAuxiliaryPowerThreshold = 10000.0;     // kW
constexpr double kAuxiliaryShareLarge = 0.025;
constexpr double kAuxiliaryBaseLarge = 250.0;  // kW
constexpr double kAuxiliaryShareSmall = 0.05;
// The bulk carrier's reference line, a · DWT^−c, and each phase's reduction below it.
constexpr double kEediLineFactor = 961.79;
constexpr double kEediLineExponent = -0.477;
constexpr double kEediPhaseReductions[] = {0.0, 0.10, 0.20, 0.30};
constexpr int kReportedEediPhase = 3;  // the phase in force for a ship ordered today
// The bulk carrier's CII reference line, a · min(DWT, cap)^−c, and the rating boundaries of
// attained over required: A up to 0.86, B 0.94, C 1.06, D 1.18, E above.
constexpr double kCiiLineFactor = 4745.0;
constexpr double kCiiLineExponent = -0.622;
constexpr double kCiiDeadweightCap = 279000.0;  // t
constexpr double kCiiRatingBounds[] = {0.86, 0.94, 1.06, 1.18};
constexpr double kPercent = 100.0;

}  // namespace shipopt::detail

#endif  // SHIPOPT_SHIP_CONSTANTS_H_
