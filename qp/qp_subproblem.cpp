/*
 * Solves one direction-finding subproblem by a branching search over its KKT tableau, by the dual
 * active-set method on the data as given, or by that method on a relaxed problem with one extra
 * variable t. The last two share exactMethod_, which is reset before each solve and keeps its
 * arrays between calls. Results go into solution, and the returned report says whether they are
 * worth reading.
 */
#include "qp/qp_subproblem.h"

#include <vector>

#include "qp/branching_search.h"
#include "qp/dual_active_set.h"

namespace shipopt::detail {

SearchReport QpSubproblem::solve() {
  const int n = data.numVars;
  const int m = data.numCons;
  kkt_.build(data);
  std::vector<double> x(static_cast<std::size_t>(2 * (n + m)) + 1, 0.0);
  std::vector<double> work(static_cast<std::size_t>(2 * n), 0.0);
  SearchReport report;
  // Tested before the finiteness check, whose branch also builds a tableau. Both early returns
  // leave solution untouched.
  if (kkt_.rows > kMaxKktRows) {
    report.status = SearchStatus::kTooLarge;
    return report;
  }
  if (!data.hasFiniteData()) {
    // The refused subproblem's tableau is still dumped: it shows where the values that are
    // not finite arose, and the dump never holds an earlier pass's tableau as the last one.
    Tableau initialTableau;
    presentInitialTableau(kkt_, onInitialTableau, initialTableau, report);
    report.status = SearchStatus::kNonFinite;
    return report;
  }
  report = branchingSearch(kkt_, limits, onInitialTableau, x, n, m);
  // x counts from 1 in the order d+, d−, u, s. With n = 2 and m = 1, x[1..2] is d+, x[3..4] is d−,
  // x[5] is u and x[6] is s.
  for (int k = 1; k <= 2 * (n + m); ++k) {
    if (k <= 2 * n) {
      work[k - 1] = x[k];
    } else if (k <= 2 * n + m) {
      solution.multipliers[k - 2 * n - 1] = x[k];
    } else {
      solution.slacks[k - 2 * n - m - 1] = x[k];
    }
  }
  for (int i = 0; i < n; ++i) solution.searchDir[i] = work[i] - work[i + n];
  return report;
}

namespace {

SearchStatus exactStatus(DualActiveSet::Status status) {
  switch (status) {
    case DualActiveSet::Status::kOptimal:
      // An optimum has a zero multiplier or a zero slack for each constraint, which is the
      // complementarity the search looks for.
      return SearchStatus::kComplementary;
    case DualActiveSet::Status::kInfeasible:
      return SearchStatus::kInfeasible;
    case DualActiveSet::Status::kIterationLimit:
      return SearchStatus::kIterationLimit;
    case DualActiveSet::Status::kNotPositiveDefinite:
      return SearchStatus::kNotPositiveDefinite;
    case DualActiveSet::Status::kNonFinite:
      break;
  }
  return SearchStatus::kNonFinite;
}

}  // namespace

SearchReport QpSubproblem::solveExact() {
  exactGradient_.resize(data.negObjGrad.size());
  // The data holds −∇f, while the active-set method takes ∇f.
  for (std::size_t i = 0; i < exactGradient_.size(); ++i) exactGradient_[i] = -data.negObjGrad[i];
  exactMethod_.reset(data.hessian, exactGradient_, data.conGrad, data.conRhs);
  SearchReport report;
  report.status = exactStatus(exactMethod_.solve());
  report.iterations = exactMethod_.iterations();
  exactMethod_.direction(solution.searchDir);
  exactMethod_.multipliers(solution.multipliers);
  exactMethod_.slacks(solution.slacks);
  exactMethod_.activeSet(solution.active);
  solution.elasticSlack = 0.0;
  return report;
}

// Minimises g·d + ½ dᵀHd + penalty (t + ½ t²), where constraints below hardFrom become a_jᵀd − t ≤
// b_j and the rest stay as they are.
SearchReport QpSubproblem::solveElastic(double penalty, int hardFrom) {
  const std::size_t n = static_cast<std::size_t>(data.numVars);
  const std::size_t m = static_cast<std::size_t>(data.numCons);
  // The variables (d, t) and the constraints 0..m−1, then t ≥ 0 as −t ≤ 0.
  std::vector<std::vector<double>>& h = elastic_.hessian;
  h.resize(n + 1);
  for (std::vector<double>& row : h) row.assign(n + 1, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t c = 0; c < n; ++c) h[i][c] = data.hessian[i][c];
  }
  // The Hessian must stay positive definite in t too, so a penalty of 0 or less ends in
  // kNotPositiveDefinite.
  h[n][n] = penalty;
  std::vector<double>& gradient = elastic_.gradient;
  gradient.assign(n + 1, penalty);
  for (std::size_t i = 0; i < n; ++i) gradient[i] = -data.negObjGrad[i];
  std::vector<std::vector<double>>& a = elastic_.normals;
  a.resize(n + 1);
  for (std::vector<double>& row : a) row.assign(m + 1, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < m; ++j) a[i][j] = data.conGrad[i][j];
  }
  for (std::size_t j = 0; j < m; ++j) {
    if (static_cast<int>(j) < hardFrom) a[n][j] = -1.0;
  }
  a[n][m] = -1.0;
  // exactMethod_ keeps a reference to this vector, so it is a member's and not a local.
  std::vector<double>& b = elastic_.rhs;
  b.assign(data.conRhs.begin(), data.conRhs.end());
  b.push_back(0.0);
  exactMethod_.reset(h, gradient, a, b);
  SearchReport report;
  report.status = exactStatus(exactMethod_.solve());
  report.iterations = exactMethod_.iterations();
  exactMethod_.direction(elastic_.solution);
  exactMethod_.multipliers(elastic_.multipliers);
  exactMethod_.slacks(elastic_.slacks);
  exactMethod_.activeSet(solution.active);
  solution.active.resize(m);  // t ≥ 0, the last, is the slack's own
  const std::vector<double>& dt = elastic_.solution;
  const std::vector<double>& u = elastic_.multipliers;
  const std::vector<double>& s = elastic_.slacks;
  solution.searchDir.assign(dt.begin(), dt.begin() + static_cast<std::ptrdiff_t>(n));
  solution.multipliers.assign(u.begin(), u.begin() + static_cast<std::ptrdiff_t>(m));
  // A softened constraint's slack includes t: a_jᵀd = 3, b_j = 2 and t = 1 give 0, not −1.
  solution.slacks.assign(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(m));
  solution.elasticSlack = dt[n];
  return report;
}

}  // namespace shipopt::detail
