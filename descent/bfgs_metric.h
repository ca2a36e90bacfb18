#ifndef SHIPOPT_DESCENT_BFGS_METRIC_H_
#define SHIPOPT_DESCENT_BFGS_METRIC_H_

#include <array>
#include <vector>

#include "descent/descent_metric.h"
#include "ship/constraint_table.h"

namespace shipopt::detail {

// B ≈ ∇²L, the Hessian of the Lagrangian, for the subproblem's ½ dᵀBd, kept positive
// definite by Powell's damped BFGS update:
//   θ = 1 if sᵀy ≥ 0.2 sᵀBs, else 0.8 sᵀBs / (sᵀBs − sᵀy);   r = θ y + (1 − θ) Bs;
//   B ← B − (Bs)(Bs)ᵀ / sᵀBs + r rᵀ / sᵀr,
// with s the step between two designs and y the change of ∇L between them (the same u).
// B₀ = diag(1 / x₀,ᵢ²) is the identity in units relative to the start x₀: with B₀ = I a metre
// of length weighs as much as a unit of block coefficient, and the first subproblem's
// multipliers come out hundreds of times too large.
// It restarts at B₀ of the current design; its runs take Newton steps (step_rule.h).
class BfgsMetric final : public DescentMetric {
 public:
  enum class Update {
    kFull,     // sᵀy ≥ 0.2 sᵀBs: the plain BFGS update
    kDamped,   // y blended with Bs
    kSkipped,  // sᵀBs ≤ 0 or an entry of s or y not finite: B unchanged
  };

  // B₀ from the start; a component that is 0 or not finite scales by 1.
  explicit BfgsMetric(const Design& start);

  Update update(const Design& s, const Design& y);

  // dᵀBd, as Σᵢ dᵢ (Σ_k B_ik d_k).
  double quadraticForm(const Design& d) const;
  // B row by row, for the subproblem.
  std::vector<std::vector<double>> rows() const;
  double at(int i, int k) const override { return b_[i][k]; }

  void learn(const Design& s, const Design& y) override { update(s, y); }
  bool restart(const Design& x) override;

 private:
  Design times(const Design& v) const;  // Bv

  std::array<Design, kDesignVariables> b_{};  // b_[i][k] = B_ik, symmetric
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_BFGS_METRIC_H_
