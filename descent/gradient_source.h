#ifndef SHIPOPT_DESCENT_GRADIENT_SOURCE_H_
#define SHIPOPT_DESCENT_GRADIENT_SOURCE_H_

#include "descent/gradients.h"
#include "descent/objective_function.h"
#include "descent/options.h"
#include "descent/run_result.h"

namespace shipopt::detail {

// Where a pass's ∇f and ∇g_j come from, and what taking them costs in evaluations.
class GradientSource {
 public:
  enum class Kind {
    // Central differences taken in place, the classic arithmetic: each moves x by
    // x_i + h − 2h + h, whose round-off the iteration carries on with, and each constraint's
    // difference evaluates that constraint alone, at x moved by the round-off of the one
    // before.
    kDifferencesInPlace,
    // Central differences on copies of x (gradients.h): x stays as it was.
    kDifferences,
    // Exact, from one evaluation of the model in dual numbers.
    kExact,
  };

  GradientSource(Kind kind, const ObjectiveFunction& objective, int m)
      : kind_(kind), objective_(objective), m_(m) {}

  // ∇f and ∇g_j, j < m, at x (the others are not taken in place), counted in `counts`: one
  // gradient point and, for differences, their 2n value points (no constraint vector for a
  // problem without constraints taken in place, which evaluates none).
  Gradients at(Design& x, Evaluations& counts) const;
  // Whether at() leaves x moved by round-off, so that the values at x must be taken again.
  bool movesDesign() const { return kind_ == Kind::kDifferencesInPlace; }
  // Whether at() gives the model's own derivatives rather than differences.
  bool exact() const { return kind_ == Kind::kExact; }

 private:
  Gradients inPlace(Design& x) const;

  Kind kind_;
  const ObjectiveFunction& objective_;
  int m_;
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_GRADIENT_SOURCE_H_
