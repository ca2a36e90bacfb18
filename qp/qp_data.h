#ifndef SHIPOPT_QP_QP_DATA_H_
#define SHIPOPT_QP_QP_DATA_H_

#include <vector>

namespace shipopt::detail {

// The data of one direction-finding subproblem, filled by the caller:
//   min ∇f·d + ½ dᵀHd   s.t.   Aᵀd ≤ b.
struct QpData {
  std::vector<std::vector<double>> hessian;  // n × n: H
  std::vector<std::vector<double>> conGrad;  // n × m; column j is ∇g_j
  std::vector<double> negObjGrad;            // n: −∇f
  std::vector<double> conRhs;                // m: b
  int numVars = 0;                           // n
  int numCons = 0;                           // m

  // Whether every entry of the Hessian, the gradients and the right-hand sides is finite.
  // A design outside the model's range makes them NaN, and no search can use such data.
  bool hasFiniteData() const;
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_QP_QP_DATA_H_
