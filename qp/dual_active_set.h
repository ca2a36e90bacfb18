#ifndef SHIPOPT_QP_DUAL_ACTIVE_SET_H_
#define SHIPOPT_QP_DUAL_ACTIVE_SET_H_

#include <vector>

// Exact solution of a direction-finding subproblem with the identity Hessian,
//   min g·d + ½ d·d   s.t.   a_jᵀ d ≤ b_j  (j = 0..m−1),
// by the dual active-set method of Goldfarb and Idnani. It starts from the unconstrained
// minimiser d = −g and adds one violated constraint at a time, dropping active constraints
// whose multipliers would turn negative. The active normals stay linearly independent (a
// dependent one is brought in by a step in the multipliers alone), so the multipliers are
// those of an independent active set even where constraints repeat or oppose each other.
//   Jᵀ N_A = [R; 0],  J orthogonal,  R upper triangular,  N_A the active normals −a_j.
class DualActiveSet {
 public:
  enum class Status { kOptimal, kInfeasible, kIterationLimit };

  // g: n values; a[i][j]: component i of a_j (n rows of m); b: m values. The method keeps
  // references to a and b, which must outlive it.
  DualActiveSet(const std::vector<double>& g, const std::vector<std::vector<double>>& a,
                const std::vector<double>& b);

  Status solve();

  const std::vector<double>& direction() const { return x_; }
  // u_j ≥ 0, exactly 0 for every inactive constraint.
  std::vector<double> multipliers() const;
  // b_j − a_jᵀ d, exactly 0 for every active constraint.
  std::vector<double> slacks() const;
  int iterations() const { return iterations_; }

 private:
  double normalDot(int j, const std::vector<double>& v) const;  // (−a_j)·v
  double violation(int j) const;  // (−a_j)·x − (−b_j): negative when violated
  double tolerance(int j) const;
  void addActive(int j, std::vector<double>& d, double multiplier);
  void dropActive(int position);
  void rotateColumns(int k, double c, double s);

  int n_;
  int m_;
  const std::vector<std::vector<double>>& a_;
  const std::vector<double>& b_;
  std::vector<double> normalLength_;  // |a_j|
  std::vector<double> x_;
  std::vector<std::vector<double>> j_;  // n × n, column-major: j_[k] is column k
  std::vector<std::vector<double>> r_;  // r_[k]: column k of R (entries 0..k)
  std::vector<int> active_;
  std::vector<double> u_;
  std::vector<bool> isActive_;
  int iterations_ = 0;
};

#endif  // SHIPOPT_QP_DUAL_ACTIVE_SET_H_
