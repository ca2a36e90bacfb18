/*
 * Writes the history of a run as CSV, a row at a time, and builds the record for its row 0. After
 * open, the order is writeHeader, writeStart, then write for each pass; the class does not enforce
 * it. writeState puts out the nine leading cells that both kinds of row share, and the callers add
 * the last five. Each call ends in flushed(), which reports the stream's state and keeps the first
 * error.
 */
#include "report/history_file.h"

#include <cerrno>
#include <cstdio>

#include "descent/objective_function.h"
#include "ship/constraint_table.h"
#include "ship/ship_model.h"

namespace shipopt::detail {

namespace {

// Adding +0 turns -0 into +0 and changes nothing else: a zero is written without a sign.
std::string fullPrecision(double value) {
  // The longest text of this format, such as -1.7976931348623157e+308, has 24 characters, so 40
  // leave room.
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value + 0.0);
  return text;
}

}  // namespace

bool HistoryFile::open(const std::string& path) {
  // Cleared so that an older error is not taken for this one; where the failure sets no errno, EIO
  // stands in.
  errno = 0;
  file_.open(path, std::ios::out | std::ios::trunc);
  if (!file_) error_ = errno != 0 ? errno : EIO;
  return static_cast<bool>(file_);
}

bool HistoryFile::writeHeader(SubproblemMethod method) {
  errno = 0;
  file_ << "pass,length,breadth,depth,block_coefficient,objective,max_violation,"
           "descent_function,penalty,step_size,direction_length,"
        << (method == SubproblemMethod::kExact ? "iterations" : "pivots")
        << ",elastic,metric_restart\n";
  return flushed();
}

bool HistoryFile::writeStart(const PassInfo& start) {
  errno = 0;
  writeState(start);
  // Five commas make five empty cells, which with the nine of writeState match the header's 14
  // columns.
  file_ << ",,,,,\n";  // no step, direction, subproblem, elastic pass or restart yet
  return flushed();
}

bool HistoryFile::write(const PassInfo& record) {
  errno = 0;
  writeState(record);
  for (double value : {record.stepSize, record.directionLength}) {
    file_ << ',' << fullPrecision(value);
  }
  file_ << ',' << record.subproblemWork << ',' << (record.elastic ? 1 : 0) << ','
        << (record.metricRestarted ? 1 : 0) << '\n';
  return flushed();
}

void HistoryFile::writeState(const PassInfo& record) {
  file_ << record.pass;
  for (double value : record.design) file_ << ',' << fullPrecision(value);
  for (double value :
       {record.objective, record.maxViolation, record.descentFunction, record.penalty}) {
    file_ << ',' << fullPrecision(value);
  }
}

bool HistoryFile::flushed() {
  file_.flush();
  // A later failure does not replace the first code.
  if (!file_ && error_ == 0) error_ = errno != 0 ? errno : EIO;
  return static_cast<bool>(file_);
}

PassInfo historyStart(const ShipData& ship, const Problem& problem, Objective objective) {
  const ShipModel model(ship);
  ConstraintValues g{};
  model.constraints(problem.design, g);
  PassInfo record;
  record.pass = 0;
  record.design = problem.design;
  record.objective = ObjectiveFunction(model, objective)(problem.design);
  record.maxViolation = maxViolation(g, problem.constraintCount);
  // With a violation of 0.02, a penalty of 10 and an objective of 5 this is 5.2.
  record.descentFunction = record.maxViolation * problem.penalty + record.objective;
  record.penalty = problem.penalty;
  return record;
}

}  // namespace shipopt::detail
