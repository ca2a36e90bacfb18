#ifndef SHIPOPT_QP_DUAL_ACTIVE_SET_H_
#define SHIPOPT_QP_DUAL_ACTIVE_SET_H_

#include <cstddef>
#include <vector>

namespace shipopt::detail {

// Exact solution of a direction-finding subproblem with a positive-definite Hessian H,
//   min g·d + ½ dᵀH d   s.t.   a_jᵀ d ≤ b_j  (j = 0..m−1),
// by the dual active-set method of Goldfarb and Idnani. It starts from the unconstrained
// minimiser d = −H⁻¹g and adds one violated constraint at a time, dropping active constraints
// whose multipliers would turn negative. The active normals stay linearly independent (a
// dependent one is brought in by a step in the multipliers alone), so the multipliers are
// those of an independent active set even where constraints repeat or oppose each other.
//   H = L Lᵀ,  J₀ = L⁻ᵀ,  J = J₀ Q,  Jᵀ N_A = [R; 0],  R upper triangular,
// with N_A the active normals −a_j and Q orthogonal (plane rotations). The constructor
// without H takes H = I: J₀ = I, with no factorisation.
class DualActiveSet {
 public:
  enum class Status {
    kOptimal,
    kInfeasible,           // the constraints have no common point
    kIterationLimit,       // the active set did not settle
    kNotPositiveDefinite,  // H has a pivot ≤ 0 in its Cholesky factorisation
    kNonFinite,            // the data or a step held an infinity or a NaN
  };

  // H = I. g: n values; a[i][j]: component i of a_j (n rows of m); b: m values. The method
  // copies a and keeps a reference to b, which must outlive it.
  DualActiveSet(const std::vector<double>& g, const std::vector<std::vector<double>>& a,
                const std::vector<double>& b);
  // A general H: n rows of n, symmetric (only its lower triangle is read).
  DualActiveSet(const std::vector<std::vector<double>>& h, const std::vector<double>& g,
                const std::vector<std::vector<double>>& a, const std::vector<double>& b);
  // A workspace with no subproblem yet: reset() gives it one. A descent solves one subproblem
  // of the same size every pass, and a workspace kept between them allocates only once.
  DualActiveSet();
  // A copy points into arrays of its own.
  DualActiveSet(const DualActiveSet& other);
  DualActiveSet& operator=(const DualActiveSet& other);

  // Starts over on another subproblem, in the state the constructors of the same arguments
  // leave, keeping the arrays when they are large enough.
  void reset(const std::vector<double>& g, const std::vector<std::vector<double>>& a,
             const std::vector<double>& b);
  void reset(const std::vector<std::vector<double>>& h, const std::vector<double>& g,
             const std::vector<std::vector<double>>& a, const std::vector<double>& b);

  Status solve();

  std::vector<double> direction() const { return std::vector<double>(x_, x_ + n_); }
  // u_j ≥ 0, exactly 0 for every inactive constraint.
  std::vector<double> multipliers() const;
  // b_j − a_jᵀ d, exactly 0 for every active constraint.
  std::vector<double> slacks() const;
  // The same three into the caller's vectors, which keep their storage when large enough.
  void direction(std::vector<double>& out) const { out.assign(x_, x_ + n_); }
  void multipliers(std::vector<double>& out) const;
  void slacks(std::vector<double>& out) const;
  // 1 for each constraint of the final active set, 0 for the others: m values. A constraint
  // can hold with equality and stay out of it (its normal depends on the active ones, or it
  // was never violated), so the slacks alone do not name the set.
  void activeSet(std::vector<int>& out) const;
  int iterations() const { return iterations_; }

 private:
  // The steps below are written for n = N when N > 0, known to the compiler, and for n_ of any
  // size when N = 0; solve() and reset() pick N for the sizes a descent's subproblems have.
  template <int N>
  int size() const {
    return N > 0 ? N : n_;
  }
  template <int N>
  double* column(int k) {
    return j_ + static_cast<std::size_t>(k) * size<N>();
  }
  template <int N>
  double* rColumn(int k) {
    return r_ + static_cast<std::size_t>(k) * size<N>();
  }
  template <int N>
  const double* normalOf(int j) const {
    return normals_ + static_cast<std::size_t>(j) * size<N>();
  }
  // Takes the subproblem's sizes and a and b, and clears every array and count.
  void allocate(const std::vector<double>& g, const std::vector<std::vector<double>>& a,
                const std::vector<double>& b);
  void carve();  // points the arrays' names into values_ and indices_
  bool dataFinite(const std::vector<double>& g) const;  // g, b and every |a_j|
  // J₀ = L⁻ᵀ and d = −H⁻¹g from H = L Lᵀ; kOptimal when both are usable.
  template <int N>
  Status factorHessian(const std::vector<std::vector<double>>& h, const std::vector<double>& g);
  template <int N>
  Status solveSized();
  template <int N>
  double violation(int j) const;  // (−a_j)·x + b_j: negative when violated
  template <int N>
  double directionLength() const;  // |x|
  double tolerance(int j, double directionLength) const;
  // Steps until constraint p is active (kOptimal) or the method cannot go on.
  template <int N>
  Status bringIn(int p);
  template <int N>
  void addActive(int j, double multiplier);
  template <int N>
  void dropActive(int position);
  template <int N>
  void rotateColumns(int k, double c, double s);

  int n_ = 0;
  int m_ = 0;
  const std::vector<double>* b_ = nullptr;
  // Set by the constructor when the data cannot be solved; solve() then returns it at once.
  bool refused_ = false;
  Status refusal_ = Status::kOptimal;
  // One workspace for every array, carved up in carve().
  std::vector<double> values_;
  std::vector<int> indices_;
  double* x_ = nullptr;             // n: the direction
  double* j_ = nullptr;             // n × n, column k at j_[k n ..]
  double* r_ = nullptr;             // n × n, column k of R at r_[k n ..], rows 0..k
  double* u_ = nullptr;             // n + 1: multipliers of the active constraints, in order
  double* normalLength_ = nullptr;  // m: |a_j|
  // m × n: a_j at normals_[j n ..], one run of memory where a holds a row per component, which
  // each constraint's scan would otherwise read through n pointers.
  double* normals_ = nullptr;
  double* normal_ = nullptr;        // n: the normal of the constraint being added
  double* d_ = nullptr;             // n: Jᵀ normal
  double* z_ = nullptr;             // n: primal step direction
  double* step_ = nullptr;          // n: dual step direction
  int* active_ = nullptr;           // n: active constraints, in the order they were added
  int* isActive_ = nullptr;         // m
  int activeCount_ = 0;
  int iterations_ = 0;
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_QP_DUAL_ACTIVE_SET_H_
