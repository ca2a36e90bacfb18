#ifndef SHIPOPT_REPORT_CONSTANTS_H_
#define SHIPOPT_REPORT_CONSTANTS_H_

namespace shipopt::detail {

// A sensitivity dC/dp whose whole effect |dC/dp · p| is below this share of the building cost
// C is the round-off of its solve (differences of exact derivatives, a KKT factorisation), not
// a price: the designer's report prints it as 0. Real prices of the built-in ship are 1e-4 of
// C and more; the round-off that shows (a constant machinery's power) is near 1e-17.
constexpr double kNegligibleCostShare = 1e-9;

// The step a ratio's price is quoted for: a block coefficient moves in hundredths.
constexpr double kRatioStep = 0.01;

}  // namespace shipopt::detail

#endif  // SHIPOPT_REPORT_CONSTANTS_H_
