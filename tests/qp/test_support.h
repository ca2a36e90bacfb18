#ifndef SHIPOPT_TESTS_QP_TEST_SUPPORT_H_
#define SHIPOPT_TESTS_QP_TEST_SUPPORT_H_

#include <string>
#include <vector>

#include "qp/qp_subproblem.h"
#include "qp/tableau.h"

namespace shipopt {

// min −2 d + ½ d²  s.t.  0.5 d ≤ 3: the unconstrained minimiser d = 2 ... with ∇f = 2,
// so d = −2 and the constraint is slack by 4.
QpSubproblem oneByOneSubproblem();

// A subproblem from given dense data, with the identity Hessian.
QpSubproblem identitySubproblem(const std::vector<std::vector<double>>& conGrad,
                                const std::vector<double>& negObjGrad,
                                const std::vector<double>& conRhs);

// A subproblem given by its KKT system alone (what the search reads), with no dump.
QpSubproblem kktSystem(int n, int m, const std::vector<std::vector<double>>& matrix,
                       const std::vector<double>& rhs);

// The ship problem's direction-finding subproblem at the start of a problem file's text.
QpSubproblem shipSubproblem(const std::string& problem);

// The search's read-out of a whole tableau: its basis and right-hand sides.
void readSolution(const QpSubproblem& qp, const Tableau& tableau, std::vector<double>& x,
                  int count);

// A tableau loaded from rows given in full.
Tableau tableauFrom(const std::vector<std::vector<double>>& rows);

// Every row of a loaded tableau, for comparing whole tableaux at once.
std::vector<std::vector<double>> rowsOf(const Tableau& tableau);

std::string readFile(const std::string& path);
std::string temporaryDirectory();

}  // namespace shipopt

#endif  // SHIPOPT_TESTS_QP_TEST_SUPPORT_H_
