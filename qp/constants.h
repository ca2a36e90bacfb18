#ifndef SHIPOPT_QP_CONSTANTS_H_
#define SHIPOPT_QP_CONSTANTS_H_

#include <cstddef>

namespace shipopt::detail {

// Fixed lists of a tableau; index 0 is unused, so 49 entries fit.
constexpr int kTableauCapacity = 50;
// A Phase-I tableau of N KKT rows has lastCol = 2N + 1 ≤ 49.
constexpr int kMaxKktRows = 24;

// Pivoting compares and stores values rounded to five decimals, so that ties are decided on
// rounded values and round-off never builds up below the fifth decimal.
constexpr double kRoundingScale = 100000.0;
// Starting minimum of the ratio test: a ratio must be below it to start a row list.
constexpr double kNoRatioYet = 99999.0;

// A child is Phase-I feasible when the artificial sum is below this in magnitude.
constexpr double kFeasibilityThreshold = 0.2;

// The search gives up after a generation when either count has passed its limit.
constexpr int kMaxGenerations = 10000;
constexpr int kMaxMatrices = 100000;

// Distinct tableaux of one generation are held up to this many bytes (the current and the
// next generation are held at once), counting their shared rows, row numbers, bases and hash
// slots; further tableaux are rebuilt from pivot records. With the records (8 bytes per
// distinct tableau, at most some 10⁵ + one generation), the remembered children (24 bytes
// each, below), the rebuilt path (at most 32 + 10⁴/32 tableaux of some 17 kB) and the
// program itself (about 5 MB), a search stays below 32 MB of memory for any valid file.
constexpr std::size_t kHeldTableauBytes = std::size_t{7} << 20;
// Children of a generation's distinct tableaux are remembered for replay up to this many;
// tableaux expanded after that are expanded again at each repetition.
constexpr std::size_t kMaxRememberedChildren = std::size_t{1} << 16;
// The changed rows of a generation's children are remembered by the rows and pivot they come
// from, up to this many (16 bytes each, at most twice as many slots: 1 MB), so that a pivot
// met again is not computed again.
constexpr std::size_t kMaxPivotedRows = std::size_t{1} << 15;

}  // namespace shipopt::detail

#endif  // SHIPOPT_QP_CONSTANTS_H_
