#ifndef SHIPOPT_TESTS_QP_TEST_SUPPORT_H_
#define SHIPOPT_TESTS_QP_TEST_SUPPORT_H_

#include <array>
#include <string>
#include <vector>

#include "qp/kkt_system.h"
#include "qp/qp_subproblem.h"
#include "qp/tableau.h"

namespace shipopt::detail {

// min −2 d + ½ d²  s.t.  0.5 d ≤ 3: the unconstrained minimiser d = 2 ... with ∇f = 2,
// so d = −2 and the constraint is slack by 4.
QpSubproblem oneByOneSubproblem();

// A subproblem from given dense data, with the identity Hessian.
QpSubproblem identitySubproblem(const std::vector<std::vector<double>>& conGrad,
                                const std::vector<double>& negObjGrad,
                                const std::vector<double>& conRhs);

// A KKT system given whole (what the search reads), for a search of its own.
KktSystem kktSystem(const std::vector<std::vector<double>>& matrix,
                    const std::vector<double>& rhs);

// The ship problem's direction-finding subproblem at the start of a problem file's text.
QpSubproblem shipSubproblem(const std::string& problem);

// The search's read-out of a whole tableau: its basis and right-hand sides.
void readSolution(const Tableau& tableau, std::vector<double>& x, int count);

// A tableau loaded from rows given in full.
Tableau tableauFrom(const std::vector<std::vector<double>>& rows);

// Every changed row of `parent` pivoted on (col, pivotRow), as the search makes them one by
// one: rowsOut[k] as changedRows lists them, with its values at valuesOut + k · (lastCol + 1).
// Returns the number of changed rows.
int pivotedRows(const TableauView& parent, int col, int pivotRow, double* valuesOut,
                std::array<int, kTableauCapacity>& rowsOut);

// Every row of a loaded tableau, for comparing whole tableaux at once.
std::vector<std::vector<double>> rowsOf(const Tableau& tableau);

std::string readFile(const std::string& path);
std::string temporaryDirectory();

}  // namespace shipopt::detail

#endif  // SHIPOPT_TESTS_QP_TEST_SUPPORT_H_
