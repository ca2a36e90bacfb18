#ifndef SHIPOPT_OPTIMIZER_OPTIMIZER_H_
#define SHIPOPT_OPTIMIZER_OPTIMIZER_H_

#include <array>
#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "optimizer/constants.h"
#include "qp/formatted_stream.h"
#include "qp/qp_subproblem.h"

// How each direction-finding subproblem is solved.
enum class SubproblemMethod {
  kBranching,  // the Phase-I search over every tied pivot; writes output.txt
  kExact,      // the dual active-set method; writes no output.txt
};

// How a problem file was read.
struct ReadResult {
  bool ok = true;
  std::string message;  // why the file was refused; empty when ok
};

// How the descent iteration ended.
enum class OptimizeEnd {
  kConverged,        // short direction and small violation
  kStalled,          // an accepted step moved no component by more than the threshold
  kGaveUp,           // a subproblem search passed its limits
  kZeroDirection,    // a direction of length 0 reached the line search
  kStepVanished,     // the step size halved to 0 without an accepted trial
  kSubproblemFailed,  // the subproblem could not be set up or solved at all
  kPassLimit,         // maxPasses passes were made without convergence
  kOutputFailed,      // standard output or the pass callback stopped accepting writes
};

// What one printed pass did, for histories and reports.
struct PassRecord {
  int pass = 0;                // from 1
  std::vector<double> design;  // the accepted design
  double objective = 0.0;
  double maxViolation = 0.0;
  double descentFunction = 0.0;
  double penalty = 0.0;
  double stepSize = 0.0;         // of the accepted trial
  double directionLength = 0.0;  // ‖d‖ of the pass's direction
  int subproblemWork = 0;  // pivots (branching) or iterations (exact) of the pass's subproblem
};

struct OptimizeResult {
  OptimizeEnd end = OptimizeEnd::kConverged;
  int passes = 0;       // passes whose block was printed
  int matrixCount = 0;  // of the search that gave up
  std::string message;  // for the ends that cannot continue
};

// Constrained steepest descent:
//   d from  min ∇f·d + ½ d·d  s.t.  ∇g_j·d ≤ −g_j,     R ← max(R, Σ u_j),
//   Φ(x) = f(x) + R · max(0, g_0, …, g_{m−1}),
//   x ← x + 10 t d/‖d‖ with t = 1, ½, ¼, … until Φ(trial) ≤ Φ(x) − t·γ‖d‖².
// Stops when ‖d‖ ≤ ε2 and the violation ≤ ε1, or when a step moves nothing.
class Optimizer {
 public:
  explicit Optimizer(FormattedStream& out) : out_(&out) {}

  ReadResult readProblem(const std::string& fileName);
  // The same from text already in memory; `name` only labels the messages.
  ReadResult readProblemText(const std::string& text, const std::string& name);
  ReadResult readProblemStream(std::istream& in, const std::string& name);

  OptimizeResult optimize();

  int isConverged();
  double descentFunction(const double* point);
  double maxViolation() const;
  static double maxOf(const double* values, int count);
  int halveStep();

  double objectiveGradient(int i);
  double constraintGradient(int i, int j);
  SearchReport findDirection();
  // Fills the direction-finding subproblem at the current design (before buildKkt).
  void buildSubproblem(QpSubproblem& subproblem);
  double updatedPenalty(double sum) const;

  double evaluateObjective(const double* point) const;
  void evaluateConstraints(const double* point);

  int numVars = 0;
  int numCons = 0;
  double stepSize = 0.0;
  double penalty = 0.0;
  std::vector<double> direction;  // numVars
  std::vector<double> design;     // numVars
  // g of the design last evaluated; the model writes all fourteen, the run uses numCons.
  std::array<double, kModelConstraints> constraintValues{};
  double gamma = 0.0;
  double beta = 0.0;  // γ‖d‖² of the current direction
  double violationTol = 0.0;
  double directionTol = 0.0;

  SubproblemMethod method = SubproblemMethod::kBranching;
  // Subproblem search settings; an empty dump path writes no output.txt.
  SearchLimits searchLimits;
  std::string dumpPath = "output.txt";
  // Conditions the run survives (a search that ran out of tableaux, an unwritable dump).
  std::function<void(const std::string&)> warn;
  // Passes after which an unconverged iteration stops (kPassLimit); 0 means no limit. The
  // classic method has none; a caller that must end (exact mode, harnesses) sets one.
  int maxPasses = 0;
  // Evaluations made so far, for reports.
  mutable long objectiveEvaluations = 0;
  long constraintEvaluations = 0;
  // Called after each printed pass; false (its output failed) stops the run (kOutputFailed).
  std::function<bool(const PassRecord&)> onPass;

 private:
  void warning(const std::string& text) const {
    if (warn) warn(text);
  }
  void printFinalReport();

  FormattedStream* out_;
  bool dumpWarned_ = false;
};

#endif  // SHIPOPT_OPTIMIZER_OPTIMIZER_H_
