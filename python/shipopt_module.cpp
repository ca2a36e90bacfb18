// The Python module's native half: the public face's records from Python's plain values and
// back as text (the JSON document, the template, rows), which the package's __init__ turns into
// dicts. Errors of input come out as ValueError with the library's message.
#include <pybind11/functional.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "shipopt/shipopt.h"

namespace py = pybind11;

namespace {

// How often a waiting sweep looks for a Ctrl-C: short beside a person's patience, long beside
// the cost of taking the GIL.
constexpr std::chrono::milliseconds kSignalPoll{50};

template <class Enum, std::size_t N>
Enum named(const std::string& option, const std::string& text, const Enum (&values)[N],
           const char* (*name)(Enum)) {
  std::string known;
  for (std::size_t i = 0; i < N; ++i) {
    if (text == name(values[i])) return values[i];
    known += (i == 0 ? "'" : i + 1 == N ? " or '" : ", '") + std::string(name(values[i])) + "'";
  }
  throw std::invalid_argument(option + " must be " + known + ", not '" + text + "'");
}

// Ship data: none (the built-in ship), a file, or TOML text that the package wrote from a dict.
shipopt::ShipData shipFrom(const std::optional<std::string>& path,
                           const std::optional<std::string>& toml) {
  if (path) {
    const shipopt::ShipDataLoad load = shipopt::loadShipDataFile(*path);
    if (!load.ok) throw std::invalid_argument(load.message);
    return load.data;
  }
  if (toml) {
    const shipopt::ShipDataLoad load = shipopt::parseShipData(*toml, "ship");
    if (!load.ok) throw std::invalid_argument(load.message);
    return load.data;
  }
  return shipopt::ShipData{};
}

shipopt::Start startFrom(const std::vector<double>& design, int constraintCount, double penalty,
                         double gamma, double violationTolerance, double directionTolerance) {
  if (design.size() != shipopt::kDesignVariables) {
    throw std::invalid_argument("start takes the four values L, B, D, Cb, not " +
                                std::to_string(design.size()));
  }
  shipopt::Start start;
  for (int i = 0; i < shipopt::kDesignVariables; ++i) start.design[i] = design[i];
  start.constraintCount = constraintCount;
  start.penalty = penalty;
  start.gamma = gamma;
  start.violationTolerance = violationTolerance;
  start.directionTolerance = directionTolerance;
  if (const auto error = start.validate()) throw std::invalid_argument(error->message);
  return start;
}

struct Methods {
  shipopt::SubproblemMethod method;
  std::optional<shipopt::Metric> metric;
  shipopt::Objective objective;
  shipopt::GradientMethod gradients;
};

Methods methodsFrom(const std::string& qp, const std::optional<std::string>& metric,
                    const std::string& objective, const std::string& gradients) {
  using namespace shipopt;
  static const SubproblemMethod kMethods[] = {SubproblemMethod::kBranching,
                                              SubproblemMethod::kExact};
  static const Metric kMetrics[] = {Metric::kIdentity, Metric::kBfgs};
  static const Objective kObjectives[] = {Objective::kCostRatio, Objective::kBuildingCost};
  static const GradientMethod kGradients[] = {GradientMethod::kCentral, GradientMethod::kExact};
  Methods m{named("qp", qp, kMethods, subproblemMethodName), std::nullopt,
            named("objective", objective, kObjectives, objectiveName),
            named("gradients", gradients, kGradients, gradientMethodName)};
  if (metric) m.metric = named("metric", *metric, kMetrics, metricName);
  return m;
}

// Calls the Python on_pass with each pass, the GIL taken for the call only; an exception it
// raises cancels the run and is raised again once the run has ended.
class PythonObserver : public shipopt::Observer {
 public:
  explicit PythonObserver(py::function callback) : callback_(std::move(callback)) {}

  bool onPass(const shipopt::PassInfo& pass) override {
    py::gil_scoped_acquire gil;
    try {
      py::dict info;
      info["pass"] = pass.pass;
      info["design"] =
          py::make_tuple(pass.design[0], pass.design[1], pass.design[2], pass.design[3]);
      info["objective"] = pass.objective;
      info["max_violation"] = pass.maxViolation;
      info["descent_function"] = pass.descentFunction;
      info["penalty"] = pass.penalty;
      info["step_size"] = pass.stepSize;
      info["direction_length"] = pass.directionLength;
      info["elastic"] = pass.elastic;
      const py::object answer = callback_(info);
      return answer.is_none() || answer.cast<bool>();
    } catch (py::error_already_set&) {
      error_ = std::current_exception();
      return false;
    }
  }

  void raiseAnyError() const {
    if (error_) std::rethrow_exception(error_);
  }

 private:
  py::function callback_;
  std::exception_ptr error_;
};

std::string optimize(const std::vector<double>& design, std::optional<std::string> shipPath,
                     std::optional<std::string> shipToml, const std::string& shipName,
                     const std::string& qp, const std::string& metric, const std::string& objective,
                     const std::string& gradients, bool sensitivities, int maxPasses,
                     int constraintCount, double penalty, double gamma, double violationTolerance,
                     double directionTolerance, std::optional<py::function> onPass) {
  const shipopt::ShipData ship = shipFrom(shipPath, shipToml);
  const shipopt::Start start =
      startFrom(design, constraintCount, penalty, gamma, violationTolerance, directionTolerance);
  const Methods m = methodsFrom(qp, metric, objective, gradients);
  shipopt::Options options;
  options.method = m.method;
  options.metric = *m.metric;
  options.objective = m.objective;
  options.gradients = m.gradients;
  options.sensitivities = sensitivities;
  options.maxPasses = maxPasses;
  options.shipName = shipName;
  if (const auto error = options.validate()) throw std::invalid_argument(error->message);
  std::optional<PythonObserver> observer;
  if (onPass) observer.emplace(*onPass);
  shipopt::Result result;
  {
    py::gil_scoped_release released;
    result = shipopt::optimize(ship, start, options, observer ? &*observer : nullptr);
  }
  if (observer) observer->raiseAnyError();
  if (result.status == 1 && !result.record) throw std::invalid_argument(result.message);
  return shipopt::jsonDocument(result);
}

// Runs the study on a thread of its own while this one, the GIL released between batches,
// hands the finished rows to `take` (a Python function of a list of str) as they come, so that
// reading them into Python values overlaps the cases still running, and watches for a signal:
// Ctrl-C cancels the study between cases and raises KeyboardInterrupt. Returns the CSV header.
std::string sweep(const std::string& table, const std::string& name,
                  std::optional<std::string> shipPath, std::optional<std::string> shipToml,
                  const std::string& shipName, const std::vector<double>& design,
                  const std::string& qp, const std::optional<std::string>& metric,
                  const std::string& objective, const std::string& gradients, bool sensitivities,
                  int maxPasses, int constraintCount, double penalty, double gamma,
                  double violationTolerance, double directionTolerance, int jobs, bool csv,
                  const py::function& take) {
  shipopt::StudyOptions options;
  options.ship = shipFrom(shipPath, shipToml);
  options.shipName = shipName;
  options.start =
      startFrom(design, constraintCount, penalty, gamma, violationTolerance, directionTolerance);
  const Methods m = methodsFrom(qp, metric, objective, gradients);
  options.method = m.method;
  options.metric = m.metric;
  options.objective = m.objective;
  options.gradients = m.gradients;
  options.sensitivities = sensitivities;
  options.maxPasses = maxPasses;
  options.threads = jobs;

  // Rows pass from the study's writing thread to this one through `ready`, under `mutex`.
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> ready;
  bool done = false;
  std::atomic<bool> cancel{false};
  shipopt::StudyRows rows;
  std::exception_ptr failure;  // of the study, or of `take`
  bool interrupted = false;
  {
    py::gil_scoped_release released;
    std::thread runner([&] {
      try {
        rows = shipopt::runStudyTable(
            table, name, options, csv ? shipopt::RowFormat::kCsv : shipopt::RowFormat::kJsonLines,
            [&](std::string&& row) {
              {
                std::lock_guard<std::mutex> lock(mutex);
                ready.push_back(std::move(row));
              }
              changed.notify_one();
              return !cancel.load();
            });
      } catch (...) {
        failure = std::current_exception();
      }
      {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
      }
      changed.notify_one();
    });
    for (bool finished = false; !finished;) {
      std::vector<std::string> batch;
      {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, kSignalPoll, [&] { return done || !ready.empty(); });
        batch.swap(ready);
        finished = done;
      }
      if (cancel) continue;  // draining the runner after a Ctrl-C or a failed `take`
      py::gil_scoped_acquire gil;
      if (PyErr_CheckSignals() != 0) {
        interrupted = true;
        cancel = true;
        continue;
      }
      if (batch.empty()) continue;
      try {
        py::list strings(batch.size());
        for (std::size_t i = 0; i < batch.size(); ++i) strings[i] = py::str(batch[i]);
        take(strings);
      } catch (py::error_already_set&) {
        failure = std::current_exception();
        cancel = true;
      }
    }
    runner.join();
  }
  if (interrupted) throw py::error_already_set();
  if (failure) std::rethrow_exception(failure);
  if (rows.error) throw std::invalid_argument(rows.error->message);
  return rows.header;
}

}  // namespace

PYBIND11_MODULE(_shipopt, m) {
  m.doc() = "shipopt's native half; use the shipopt package";
  m.attr("version") = shipopt::kVersion;
  m.def("ship_template", [] { return shipopt::shipDataTemplate(); });
  m.def("optimize", &optimize);
  m.def("sweep", &sweep);
}
