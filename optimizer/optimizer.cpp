#include "optimizer/optimizer.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "optimizer/number_scanner.h"
#include "ship/ship_model.h"

namespace {

// Design bounds of the ship problem, as the bound constraints 6 to 13 state them.
constexpr double kMinLength = 250;
constexpr double kMaxLength = 284;
constexpr double kMinBreadth = 45;
constexpr double kMaxBreadth = 45;
constexpr double kMinDepth = 20;
constexpr double kMaxDepth = 26;
constexpr double kMinBlockCoefficient = 0.5;
constexpr double kMaxBlockCoefficient = 0.9;

// The header of one pass, "new design variable values", in CP949.
constexpr char kPassHeader[] =
    "\n\xBB\xF5\xB7\xCE\xBF\xEE \xBC\xB3\xB0\xE8 \xBA\xAF\xBC\xF6 \xB0\xAA\n";

std::string describeNumber(NumberScanner::Status status, const std::string& item) {
  switch (status) {
    case NumberScanner::Status::kEnd:
      return "the file ends before the " + item;
    case NumberScanner::Status::kOutOfRange:
      return item + " is out of range";
    default:
      return item + " is not a number";
  }
}

double euclideanLength(const std::vector<double>& values) {
  double sum = 0.0;
  for (double v : values) sum += v * v;
  return std::sqrt(sum);
}

}  // namespace

ReadResult Optimizer::readProblem(const std::string& fileName) {
  std::ifstream file(fileName, std::ios::in | std::ios::binary);
  if (!file) {
    const int error = errno;
    return {false, "cannot open " + fileName + ": " + std::strerror(error)};
  }
  // A folder opens, but its read fails in a way the stream does not pass on.
  struct stat info;
  if (stat(fileName.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    return {false, "cannot read " + fileName + ": " + std::strerror(EISDIR)};
  }
  // Read as a stream: nothing past the last item is ever read.
  return readProblemStream(file, fileName);
}

ReadResult Optimizer::readProblemText(const std::string& text, const std::string& name) {
  std::istringstream in(text);
  return readProblemStream(in, name);
}

ReadResult Optimizer::readProblemStream(std::istream& in, const std::string& name) {
  NumberScanner scanner(in);
  scanner.skipByteOrderMark();
  const auto refuse = [&name](const std::string& why) -> ReadResult {
    return {false, name + ": " + why};
  };
  const auto refuseItem = [&](NumberScanner::Status status,
                              const std::string& item) -> ReadResult {
    if (status == NumberScanner::Status::kReadError) {
      return {false, "cannot read " + name + ": " + std::strerror(scanner.error())};
    }
    return refuse(describeNumber(status, item));
  };

  NumberScanner::Status status = scanner.readInteger(numVars, true);
  if (status != NumberScanner::Status::kOk) {
    return refuseItem(status, "design variable count");
  }
  status = scanner.readInteger(numCons, true);
  if (status != NumberScanner::Status::kOk) {
    return refuseItem(status, "constraint count");
  }
  if (numVars != kModelVariables) {
    return refuse("the design variable count must be " + std::to_string(kModelVariables) +
                  ", not " + std::to_string(numVars));
  }
  if (numCons < 0 || numCons > kModelConstraints) {
    return refuse("the constraint count must be between 0 and " +
                  std::to_string(kModelConstraints) + ", not " + std::to_string(numCons));
  }

  design.assign(static_cast<std::size_t>(numVars), 0.0);
  direction.assign(static_cast<std::size_t>(numVars), 0.0);
  for (int i = 0; i < numVars; ++i) {
    const std::string item = "starting value " + std::to_string(i + 1);
    status = scanner.readReal(design[i], true);
    if (status != NumberScanner::Status::kOk) return refuseItem(status, item);
    if (!(design[i] > 0)) {
      return refuse(item + " must be positive, not " +
                    FormattedStream::formatDouble(design[i], false, false,
                                                  FormattedStream::kDefaultPrecision));
    }
  }
  evaluateConstraints(design.data());

  const struct {
    double* target;
    const char* item;
  } settings[] = {{&penalty, "initial penalty"},
                  {&gamma, "descent factor gamma"},
                  {&violationTol, "violation tolerance"},
                  {&directionTol, "direction tolerance"}};
  const int lastSetting = static_cast<int>(std::size(settings)) - 1;
  for (int s = 0; s <= lastSetting; ++s) {
    // Whatever follows the last item is never read.
    status = scanner.readReal(*settings[s].target, s != lastSetting);
    if (status != NumberScanner::Status::kOk) {
      return refuseItem(status, settings[s].item);
    }
  }
  beta = 0.0;
  return {};
}

double Optimizer::evaluateObjective(const double* point) const {
  ++objectiveEvaluations;
  shipModel.setDesign(point[0], point[1], point[2], point[3]);
  return shipModel.objective();
}

void Optimizer::evaluateConstraints(const double* point) {
  ++constraintEvaluations;
  shipModel.setDesign(point[0], point[1], point[2], point[3]);
  constraintValues[0] = shipModel.weightBalance();
  constraintValues[1] = -shipModel.weightBalance();
  constraintValues[2] = shipModel.capacityConstraint();
  constraintValues[3] = shipModel.freeboardConstraint();
  constraintValues[4] = shipModel.fullnessConstraint();
  constraintValues[5] = shipModel.blockCoefficientConstraint();
  constraintValues[6] = kMinLength / point[0] - 1;
  constraintValues[7] = 1 - kMaxLength / point[0];
  constraintValues[8] = kMinBreadth / point[1] - 1;
  constraintValues[9] = 1 - kMaxBreadth / point[1];
  constraintValues[10] = kMinDepth / point[2] - 1;
  constraintValues[11] = 1 - kMaxDepth / point[2];
  constraintValues[12] = kMinBlockCoefficient / point[3] - 1;
  constraintValues[13] = 1 - kMaxBlockCoefficient / point[3];
}

double Optimizer::maxOf(const double* values, int count) {
  double result = 0.0;
  for (int i = 0; i < count; ++i) {
    if (result < values[i]) result = values[i];
  }
  return result;
}

double Optimizer::maxViolation() const {
  std::array<double, kModelConstraints + 1> values{};
  values[0] = 0.0;
  for (int j = 0; j < numCons; ++j) values[j + 1] = constraintValues[j];
  return maxOf(values.data(), numCons + 1);
}

double Optimizer::descentFunction(const double* point) {
  const double f = evaluateObjective(point);
  const double v = maxViolation();
  return v * penalty + f;
}

int Optimizer::isConverged() {
  const double length = euclideanLength(direction);
  beta = (length * gamma) * length;
  if (length > directionTol) return 0;
  if (maxViolation() > violationTol) return 0;
  return 1;
}

int Optimizer::halveStep() {
  stepSize = stepSize / kStepReduction;
  return 1;
}

double Optimizer::objectiveGradient(int i) {
  design[i] = design[i] + kFiniteDifferenceStep;
  const double a = evaluateObjective(design.data());
  design[i] = design[i] - kFiniteDifferenceSpan;
  const double b = evaluateObjective(design.data());
  const double result = (a - b) / kFiniteDifferenceSpan;
  design[i] = design[i] + kFiniteDifferenceStep;
  return result;
}

double Optimizer::constraintGradient(int i, int j) {
  design[i] = design[i] + kFiniteDifferenceStep;
  evaluateConstraints(design.data());
  const double a = constraintValues[j];
  design[i] = design[i] - kFiniteDifferenceSpan;
  evaluateConstraints(design.data());
  const double b = constraintValues[j];
  const double result = (a - b) / kFiniteDifferenceSpan;
  design[i] = design[i] + kFiniteDifferenceStep;
  return result;
}

double Optimizer::updatedPenalty(double sum) const { return penalty > sum ? penalty : sum; }

void Optimizer::buildSubproblem(QpSubproblem& subproblem) {
  const int n = numVars;
  const int m = numCons;
  subproblem.hessian.assign(n, std::vector<double>(n, 0.0));
  subproblem.conGrad.assign(n, std::vector<double>(m, 0.0));
  subproblem.negObjGrad.assign(n, 0.0);
  subproblem.conRhs.assign(m, 0.0);
  subproblem.searchDir.assign(n, 0.0);
  subproblem.slacks.assign(m, 0.0);
  subproblem.multipliers.assign(m, 0.0);
  subproblem.numVars = n;
  subproblem.numCons = m;
  subproblem.limits = searchLimits;
  subproblem.dumpPath = dumpPath;

  // The right-hand sides first: the finite differences overwrite constraintValues.
  for (int j = 0; j < m; ++j) subproblem.conRhs[j] = -constraintValues[j];
  for (int i = 0; i < n; ++i) {
    for (int c = 0; c < n; ++c) subproblem.hessian[i][c] = i == c ? 1.0 : 0.0;
    for (int j = 0; j < m; ++j) subproblem.conGrad[i][j] = constraintGradient(i, j);
    subproblem.negObjGrad[i] = -objectiveGradient(i);
  }
}

SearchReport Optimizer::findDirection() {
  const int n = numVars;
  const int m = numCons;
  QpSubproblem subproblem;
  buildSubproblem(subproblem);
  SearchReport report;
  if (method == SubproblemMethod::kExact) {
    report = subproblem.solveExact();
  } else {
    subproblem.buildKkt();
    report = subproblem.solve();
  }
  if (!yieldsDirection(report.status)) return report;
  for (int i = 0; i < n; ++i) direction[i] = subproblem.searchDir[i];
  double sum = 0.0;
  for (int j = 0; j < m; ++j) sum += subproblem.multipliers[j];
  penalty = updatedPenalty(sum);
  return report;
}

void Optimizer::printFinalReport() {
  shipModel.setDesign(design[0], design[1], design[2], design[3]);
  out_->setFixed(true).setShowPoint(true).setPrecision(kReportPrecision);
  out_->setWidth(kReportWidth).endLine();
  const double cost = shipModel.buildingCost();
  out_->write("Building Cost = ").write(cost).endLine();
}

OptimizeResult Optimizer::optimize() {
  OptimizeResult result;
  bool iterating = true;
  while (iterating) {
    std::vector<double> trialDesign(static_cast<std::size_t>(numVars), 0.0);
    std::vector<double> unitDirection(static_cast<std::size_t>(numVars), 0.0);
    stepSize = kInitialStepSize;

    const SearchReport search = findDirection();
    // Before the give-up test: a dump that failed on the search that gives up is still told.
    if (search.dumpFailed && !dumpWarned_) {
      dumpWarned_ = true;
      warning("cannot write " + dumpPath + "; the search goes on without it");
    }
    if (search.status == SearchStatus::kGaveUp) {
      result.end = OptimizeEnd::kGaveUp;
      result.matrixCount = search.matrixCount;
      return result;
    }
    if (!yieldsDirection(search.status)) {
      result.end = OptimizeEnd::kSubproblemFailed;
      result.message = std::string("the direction-finding subproblem failed: ") +
                       searchStatusText(search.status) + "; the iteration cannot continue";
      break;
    }
    if (search.status == SearchStatus::kExhausted) {
      warning("subproblem search ended without a complementary solution after " +
              std::to_string(search.matrixCount) + " pivots; using its last feasible point");
    }

    evaluateConstraints(design.data());
    if (isConverged() == 1) {
      result.end = OptimizeEnd::kConverged;
      break;
    }
    // Tested after convergence, so that a run converged by its last allowed pass says so.
    if (maxPasses > 0 && result.passes >= maxPasses) {
      result.end = OptimizeEnd::kPassLimit;
      result.message = "no convergence within " + std::to_string(maxPasses) + " passes";
      break;
    }
    const double phi0 = descentFunction(design.data());

    const double length = euclideanLength(direction);
    if (length == 0) {
      result.end = OptimizeEnd::kZeroDirection;
      result.message = "the search direction has length 0; the iteration cannot continue";
      break;
    }
    bool accepted = false;
    for (;;) {
      for (int i = 0; i < numVars; ++i) {
        unitDirection[i] = direction[i] / length;
        trialDesign[i] = (kStepLengthFactor * stepSize) * unitDirection[i] + design[i];
      }
      evaluateConstraints(trialDesign.data());
      const double phiTrial = descentFunction(trialDesign.data());
      // descent test: Φ(trial) ≤ Φ(x) − t·β
      if (phiTrial <= phi0 - stepSize * beta) {
        accepted = true;
        break;
      }
      if (stepSize == 0) break;
      halveStep();
    }
    if (!accepted) {
      result.end = OptimizeEnd::kStepVanished;
      result.message =
          "the step size halved to 0 without a descent; the iteration cannot continue";
      break;
    }

    bool moved = false;
    out_->write(kPassHeader);
    for (int i = 0; i < numVars; ++i) {
      if (std::fabs(design[i] - trialDesign[i]) > kMovementThreshold) moved = true;
      design[i] = trialDesign[i];
      out_->write("x[").write(i).write("] = ").write(design[i]).endLine();
    }
    const double phiAccepted = descentFunction(design.data());
    out_->write("Descent Function = ").write(phiAccepted).endLine();
    ++result.passes;
    if (onPass) {
      PassRecord record;
      record.pass = result.passes;
      record.design = design;
      record.maxViolation = maxViolation();
      record.descentFunction = phiAccepted;
      record.penalty = penalty;
      record.stepSize = stepSize;
      record.directionLength = length;
      record.subproblemWork =
          method == SubproblemMethod::kExact ? search.iterations : search.matrixCount;
      // The model's stored design is not relied on between evaluations, so this extra
      // evaluation changes nothing that follows.
      record.objective = evaluateObjective(design.data());
      if (!onPass(record)) {
        result.end = OptimizeEnd::kOutputFailed;
        break;
      }
    }
    // Computing on would only fill a disk that refuses the results.
    if (!out_->good()) {
      result.end = OptimizeEnd::kOutputFailed;
      break;
    }
    if (!moved) {
      result.end = OptimizeEnd::kStalled;
      iterating = false;
    }
  }
  if (numCons > kReportConstraintThreshold) printFinalReport();
  return result;
}
