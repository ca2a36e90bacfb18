// The Python module's native half: the public face's records from Python's plain values, and
// back as Python objects made from the typed results (a run's OptimizeResult and its document,
// a sweep's dicts and DataFrame columns), with no text read back. Errors of input come out as
// ValueError with the library's message; the package has checked its arguments' types and
// ranges before they reach pybind11's conversions.
#include <pybind11/functional.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "shipopt/shipopt.h"

namespace py = pybind11;

namespace {

// How often a waiting sweep looks for a Ctrl-C: short beside a person's patience, long beside
// the cost of taking the GIL.
constexpr std::chrono::milliseconds kSignalPoll{50};

// Rows the waiting thread is woken for at once: waking it, and taking the GIL, for every row
// of a fast sweep cost more than making the row's values.
constexpr std::size_t kRowBatch = 64;

// The names a choice takes, as its refusals list them: 'a', 'b' or 'c'.
template <class Enum, std::size_t N>
std::string namesOf(const Enum (&values)[N], const char* (*name)(Enum)) {
  std::string known;
  for (std::size_t i = 0; i < N; ++i) {
    known += (i == 0 ? "'" : i + 1 == N ? " or '" : ", '") + std::string(name(values[i])) + "'";
  }
  return known;
}
// Rows made ahead of the values side, at most, beyond which a study thread waits for it to
// take some: a Python consumer slower than the study (one that converts, writes, or iterates
// at its own pace) then slows the study instead of piling up its rows. Some megabytes of rows,
// and many batches, so that a consumer that keeps up never makes the study wait.
constexpr std::size_t kMostRowsAhead = 64 * kRowBatch;

template <class Enum, std::size_t N>
Enum named(const std::string& option, const std::string& text, const Enum (&values)[N],
           const char* (*name)(Enum)) {
  for (const Enum value : values) {
    if (text == name(value)) return value;
  }
  throw std::invalid_argument(option + " must be " + namesOf(values, name) + ", not '" + text +
                              "'");
}

const shipopt::SubproblemMethod kMethods[] = {shipopt::SubproblemMethod::kBranching,
                                              shipopt::SubproblemMethod::kExact};
const shipopt::Metric kMetrics[] = {shipopt::Metric::kIdentity, shipopt::Metric::kBfgs};
const shipopt::Objective kObjectives[] = {shipopt::Objective::kCostRatio,
                                          shipopt::Objective::kBuildingCost,
                                          shipopt::Objective::kFreightRate};
const shipopt::GradientMethod kGradients[] = {shipopt::GradientMethod::kCentral,
                                              shipopt::GradientMethod::kExact};

// What each option that names a method takes, for the package to say to a caller who passes
// something other than text.
py::dict choiceNames() {
  py::dict names;
  names["qp"] = namesOf(kMethods, shipopt::subproblemMethodName);
  names["metric"] = namesOf(kMetrics, shipopt::metricName);
  names["objective"] = namesOf(kObjectives, shipopt::objectiveName);
  names["gradients"] = namesOf(kGradients, shipopt::gradientMethodName);
  return names;
}

// The designer's defaults that the package's keywords take; a metric or gradients left as None
// follow the method.
py::dict defaultNames() {
  py::dict names;
  names["qp"] = shipopt::subproblemMethodName(shipopt::kDefaultMethod);
  names["objective"] = shipopt::objectiveName(shipopt::kDefaultObjective);
  return names;
}

// Ship data: none (the built-in ship), a file, or the entries the package made of a dict, each
// (kind, dotted key, value) with kind "table" (a table named, no value), "number", "text",
// "bool" or "array" (a list of floats, or None for one that holds other than numbers), set
// in turn; the first refused stops, in the reader's words.
shipopt::ShipData shipFrom(const std::optional<std::string>& path,
                           const std::optional<py::list>& entries) {
  if (path) {
    const shipopt::ShipDataLoad load = shipopt::loadShipDataFile(*path);
    if (!load.ok) throw std::invalid_argument(load.message);
    return load.data;
  }
  shipopt::ShipData ship;
  if (!entries) return ship;
  for (const py::handle entry : *entries) {
    const py::tuple item = py::reinterpret_borrow<py::tuple>(entry);
    const std::string kind = item[0].cast<std::string>();
    const std::string key = item[1].cast<std::string>();
    const py::object value = item[2];
    std::optional<shipopt::Error> error;
    if (kind == "table") {
      error = shipopt::useShipDataTable(ship, key);
    } else if (kind == "number") {
      error = shipopt::setShipDataValue(ship, key, value.cast<double>());
    } else if (kind == "text") {
      error = shipopt::setShipDataValue(ship, key, std::string_view(value.cast<std::string>()));
    } else if (kind == "bool") {
      error = shipopt::setShipDataValue(ship, key, value.cast<bool>());
    } else if (kind == "array") {
      error = shipopt::setShipDataValue(
          ship, key, value.is_none() ? std::vector<double>{} : value.cast<std::vector<double>>());
    } else {
      throw std::logic_error("a ship entry of no kind: " + kind);
    }
    if (error) throw std::invalid_argument("ship: " + error->message);
  }
  return ship;
}

// An empty `design` is the package's start=None: the ship's own default start.
shipopt::Start startFrom(const shipopt::ShipData& ship, const std::vector<double>& design,
                         int constraintCount, double penalty, double gamma,
                         double violationTolerance, double directionTolerance) {
  shipopt::Start start = shipopt::defaultStart(ship);
  if (!design.empty() && design.size() != shipopt::kDesignVariables) {
    throw std::invalid_argument("start takes the four values L, B, D, Cb, not " +
                                std::to_string(design.size()));
  }
  for (std::size_t i = 0; i < design.size(); ++i) start.design[i] = design[i];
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
  std::optional<shipopt::GradientMethod> gradients;
};

// A metric or gradients of None are left to the method.
Methods methodsFrom(const std::string& qp, const std::optional<std::string>& metric,
                    const std::string& objective, const std::optional<std::string>& gradients) {
  using namespace shipopt;
  Methods m{named("qp", qp, kMethods, subproblemMethodName), std::nullopt,
            named("objective", objective, kObjectives, objectiveName), std::nullopt};
  if (metric) m.metric = named("metric", *metric, kMetrics, metricName);
  if (gradients) m.gradients = named("gradients", *gradients, kGradients, gradientMethodName);
  return m;
}

// The methods and the settings every run of a call takes, into a run's options or a study's,
// which name them alike.
template <class Into>
void setMethods(Into& into, const Methods& m, bool sensitivities, int maxPasses) {
  into.method = m.method;
  into.metric = m.metric;
  into.objective = m.objective;
  into.gradients = m.gradients;
  into.sensitivities = sensitivities;
  into.maxPasses = maxPasses;
}

// An accepted pass as on_pass is given it and result.history holds it.
py::dict passDict(const shipopt::PassInfo& pass) {
  py::dict info;
  info["pass"] = pass.pass;
  info["design"] = py::make_tuple(pass.design[0], pass.design[1], pass.design[2], pass.design[3]);
  info["objective"] = pass.objective;
  info["max_violation"] = pass.maxViolation;
  info["descent_function"] = pass.descentFunction;
  info["penalty"] = pass.penalty;
  info["step_size"] = pass.stepSize;
  info["direction_length"] = pass.directionLength;
  info["elastic"] = pass.elastic;
  return info;
}

// Calls the Python on_pass with each pass, the GIL taken for the call only; an exception it
// raises cancels the run and is raised again once the run has ended.
class PythonObserver : public shipopt::Observer {
 public:
  explicit PythonObserver(py::function callback) : callback_(std::move(callback)) {}

  bool onPass(const shipopt::PassInfo& pass) override {
    py::gil_scoped_acquire gil;
    try {
      const py::object answer = callback_(passDict(pass));
      if (answer.is_none()) return true;
      // What pybind11 takes for a bool (True, False, numpy's truth values, numbers) is what
      // on_pass has always been able to answer; anything else cancels the run and is named.
      try {
        return answer.cast<bool>();
      } catch (const py::cast_error&) {
        error_ = std::make_exception_ptr(
            std::invalid_argument(std::string("on_pass must return True, False or None, not ") +
                                  Py_TYPE(answer.ptr())->tp_name));
        return false;
      }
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

// A result's JSON document as Python's dicts, lists and scalars, made from the document's
// values as they come: equal to json.loads of its text, without the text.
class DictWriter : public shipopt::DocumentWriter {
 public:
  // Texts that rows repeat (keys, words, constraint names), each made once for a whole sweep.
  class Texts {
   public:
    py::object get(std::string_view value) {
      if (value.size() > kLongestShared) return decoded(value);
      const std::string key(value);
      auto found = made_.find(key);
      if (found != made_.end()) return found->second;
      py::object text = decoded(value);
      if (made_.size() < kMostShared) made_.emplace(key, text);
      return text;
    }

   private:
    // A message with a run's figures is a text of its own; the shared ones are short and few.
    static constexpr std::size_t kLongestShared = 160;
    static constexpr std::size_t kMostShared = 4096;
    std::unordered_map<std::string, py::object> made_;
  };

  DictWriter() = default;
  explicit DictWriter(Texts& texts) : texts_(&texts) {}

  void beginObject() override { open(py::dict()); }
  void endObject() override { close(); }
  void beginArray() override { open(py::list()); }
  void endArray() override { close(); }
  void key(std::string_view name) override { key_ = texts_ ? texts_->get(name) : decoded(name); }
  void number(double value) override { put(py::float_(value)); }
  void integer(long long value) override { put(py::int_(value)); }
  void boolean(bool value) override { put(py::bool_(value)); }
  void text(std::string_view value) override {
    put(texts_ ? texts_->get(value) : decoded(value));
  }
  void null() override { put(py::none()); }

  py::object take() { return std::move(done_); }

  // The text's writer makes each byte that is not UTF-8 a U+FFFD, as 'replace' does.
  static py::object decoded(std::string_view value) {
    PyObject* made = PyUnicode_DecodeUTF8(value.data(), static_cast<Py_ssize_t>(value.size()),
                                          "replace");
    if (made == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(made);
  }

 private:
  void open(py::object container) {
    put(container);
    open_.push_back(std::move(container));
  }
  void close() { open_.pop_back(); }
  void put(py::object value) {
    if (open_.empty()) {
      done_ = std::move(value);
    } else if (PyDict_Check(open_.back().ptr())) {
      if (PyDict_SetItem(open_.back().ptr(), key_.ptr(), value.ptr()) != 0) {
        throw py::error_already_set();
      }
    } else if (PyList_Append(open_.back().ptr(), value.ptr()) != 0) {
      throw py::error_already_set();
    }
  }

  std::vector<py::object> open_;  // the objects and lists open, innermost last
  py::object key_;
  py::object done_;
  Texts* texts_ = nullptr;
};

// A run's result for Python, in SciPy's manner: its main figures as attributes, the whole
// document from to_dict(), made the first time it is asked for.
struct PyResult {
  shipopt::Result result;
  py::object document;  // to_dict()'s, once made
  bool history = false;  // asked for: result.history is the passes' list, else None

  static py::object made(const shipopt::Result& result) {
    DictWriter writer;
    shipopt::writeDocument(result, writer);
    return writer.take();
  }
  // The document the attributes and keys read; to_dict() gives a new one each call, for a
  // caller to change.
  py::dict dict() {
    if (!document) document = made(result);
    return document;
  }
};

// The converged ends: the classic method's stalled design is its own answer.
bool succeeded(const shipopt::Result& result) {
  return result.status == shipopt::ExitStatus::kFinished &&
         (result.end == shipopt::RunEnd::kConverged || result.end == shipopt::RunEnd::kStalled);
}

// One run through the public request: the ship made (and so checked) once, a refused one
// refused in the checker's words; start=None (an empty `design`) is the ship's own start. The
// result is an OptimizeResult.
py::object optimize(const std::vector<double>& design, std::optional<std::string> shipPath,
                       std::optional<py::list> shipEntries, const std::string& shipName,
                       const std::string& qp, const std::optional<std::string>& metric,
                       const std::string& objective, const std::optional<std::string>& gradients,
                       bool sensitivities, bool history, int maxPasses, int constraintCount,
                       double penalty, double gamma, double violationTolerance,
                       double directionTolerance, std::optional<py::function> onPass) {
  shipopt::ShipMade made = shipopt::makeShip(shipFrom(shipPath, shipEntries));
  if (made.error) throw std::invalid_argument(made.error->message);
  shipopt::RunRequest request;
  request.ship = std::move(*made.ship);
  request.shipStart = design.empty();
  request.start = startFrom(request.ship.data(), design, constraintCount, penalty, gamma,
                            violationTolerance, directionTolerance);
  shipopt::Options& options = request.options;
  setMethods(options, methodsFrom(qp, metric, objective, gradients), sensitivities, maxPasses);
  options.history = history;
  options.shipName = shipName;
  if (const auto error = request.validate()) throw std::invalid_argument(error->message);
  std::optional<PythonObserver> observer;
  if (onPass) observer.emplace(*onPass);
  shipopt::Result result;
  {
    py::gil_scoped_release released;
    result = shipopt::optimize(request, observer ? &*observer : nullptr);
  }
  if (observer) observer->raiseAnyError();
  if (result.status == shipopt::ExitStatus::kBadInput && !result.record) {
    throw std::invalid_argument(result.message);
  }
  return py::cast(PyResult{std::move(result), py::object(), history});
}

const char* const kResultDoc = R"(The result of one run of :func:`shipopt.optimize`.

Attributes
----------
x : numpy.ndarray
    The final design (L, B, D, Cb): length, breadth and depth in m, block coefficient.
fun : float
    The objective at ``x``: the building cost (or the cost ratio).
success : bool
    The run converged (for the classic method, or its design stopped moving) and its exit
    status is 0.
status : int
    The exit status ``shipopt`` ends such a run with: 0 finished, 2 the subproblem search gave
    up, 3 the iteration could not continue, 5 no feasible design.
message : str
    How the run ended, in a sentence.
nit : int
    Passes of the iteration accepted.
maxcv : float
    The largest constraint violation max(0, g_j) at ``x`` (NaN when a constraint is no number).
end : str
    The end's name: "converged", "stalled", "pass-limit", "stopped", "gave-up", ...
converged : bool
    The convergence test held.
history : list of dict or None
    With ``optimize(..., history=True)``, every accepted pass from the first, each the dict
    ``on_pass`` is given (``pass``, ``design``, ``objective``, ``max_violation``,
    ``descent_function``, ``penalty``, ``step_size``, ``direction_length``, ``elastic``);
    None otherwise. ``pandas.DataFrame(result.history)`` makes a table of it.

Every key of the run's JSON document (``design``, ``building_cost``, ``constraints``,
``derived``, ``verdict``, ...) is an attribute too, and ``result["key"]`` reads it as from
:meth:`to_dict`.
)";

void bindResult(py::module_& m) {
  py::class_<PyResult>(m, "OptimizeResult", kResultDoc)
      .def_property_readonly("x",
                             [](const PyResult& r) {
                               const shipopt::Design& x = r.result.design;
                               return py::array_t<double>(static_cast<py::ssize_t>(x.size()),
                                                          x.data());
                             })
      .def_property_readonly("fun", [](const PyResult& r) { return r.result.objective; })
      .def_property_readonly("success", [](const PyResult& r) { return succeeded(r.result); })
      .def_property_readonly("status",
                             [](const PyResult& r) { return shipopt::exitCode(r.result.status); })
      .def_property_readonly("message", [](const PyResult& r) { return r.result.message; })
      .def_property_readonly("nit", [](const PyResult& r) { return r.result.passes; })
      .def_property_readonly("maxcv", [](const PyResult& r) { return r.result.maxViolation; })
      .def_property_readonly("end", [](const PyResult& r) { return shipopt::name(r.result.end); })
      .def_property_readonly("converged", [](const PyResult& r) { return r.result.converged; })
      .def_property_readonly("history",
                             [](const PyResult& r) -> py::object {
                               if (!r.history) return py::none();
                               py::list passes;
                               for (const shipopt::PassInfo& pass : r.result.history) {
                                 passes.append(passDict(pass));
                               }
                               return std::move(passes);
                             })
      .def("to_dict", [](const PyResult& r) { return PyResult::made(r.result); },
           "The run's JSON document as a dict: what json.loads makes of ``shipopt --format=json``'s "
           "output for the same run. A new dict each call.")
      .def("__getitem__", [](PyResult& r, const py::object& key) { return r.dict()[key]; })
      .def("__getattr__",
           [](PyResult& r, const std::string& name) -> py::object {
             const py::dict document = r.dict();
             if (!document.contains(name)) {
               throw py::attribute_error("OptimizeResult has no attribute '" + name + "'");
             }
             return document[name.c_str()];
           })
      .def("__contains__", [](PyResult& r, const py::object& key) { return r.dict().contains(key); })
      .def("__iter__", [](PyResult& r) { return py::iter(r.dict()); })
      .def("__len__", [](PyResult& r) { return py::len(r.dict()); })
      .def("keys", [](PyResult& r) { return r.dict().attr("keys")(); })
      .def("items", [](PyResult& r) { return r.dict().attr("items")(); })
      .def("get", [](PyResult& r, const py::object& key, const py::object& otherwise) {
             return r.dict().attr("get")(key, otherwise);
           }, py::arg("key"), py::arg("default") = py::none())
      .def("__eq__", [](PyResult& r, const py::object& other) -> py::object {
             if (py::isinstance<PyResult>(other)) {
               return r.dict().equal(other.cast<PyResult&>().dict()) ? py::bool_(true) : py::bool_(false);
             }
             if (py::isinstance<py::dict>(other)) return py::bool_(r.dict().equal(other));
             return py::reinterpret_borrow<py::object>(Py_NotImplemented);
           })
      .def("__repr__", [](const PyResult& r) {
        const shipopt::Design& x = r.result.design;
        return std::string("OptimizeResult(end='") + shipopt::name(r.result.end) +
               "', status=" + std::to_string(shipopt::exitCode(r.result.status)) +
               ", nit=" + std::to_string(r.result.passes) + ", fun=" +
               py::repr(py::float_(r.result.objective)).cast<std::string>() + ", x=[" +
               py::repr(py::float_(x[0])).cast<std::string>() + ", " +
               py::repr(py::float_(x[1])).cast<std::string>() + ", " +
               py::repr(py::float_(x[2])).cast<std::string>() + ", " +
               py::repr(py::float_(x[3])).cast<std::string>() + "])";
      });
}

// Rows read on the study's threads as their cases end, in any order, and taken by the values
// side in row order, a batch at a time.
template <class Row>
class RowQueue {
 public:
  void put(std::size_t row, Row&& tokens) {
    bool full = false;
    std::vector<Row> spent;  // let go here, once the lock is
    {
      // The thread of the next row in order never waits here while fewer than the bound are
      // in order, and more in order wake the values side: waiting cannot deadlock.
      std::unique_lock<std::mutex> lock(mutex_);
      room_.wait(lock, [&] { return row - first_ < kMostRowsAhead; });
      if (!spent_.empty()) {
        spent = std::move(spent_.back());
        spent_.pop_back();
      }
      const std::size_t at = row - first_;
      if (at >= slots_.size()) slots_.resize(at + 1);
      slots_[at] = std::move(tokens);
      const std::size_t before = inOrder_;
      countInOrder();
      full = before < kRowBatch && inOrder_ >= kRowBatch;
    }
    // Fewer rows wait at most a poll, as slow cases come.
    if (full) changed_.notify_one();
  }

  // Rows the values side is done with, for a study thread to let go rather than the thread
  // that holds the GIL, which bounds a sweep on several threads.
  void recycle(std::vector<Row>&& spent) {
    std::lock_guard<std::mutex> lock(mutex_);
    spent_.push_back(std::move(spent));
  }

  void finish() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    changed_.notify_one();
  }

  // The rows ready in row order once a batch of them is, or the study has ended, or a poll
  // has passed; `finished` once the study has ended and handed over every row it made. A
  // cancelled or failed study may leave gaps, and the rows past one are never taken.
  std::vector<Row> take(bool& finished) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, kSignalPoll, [&] { return done_ || inOrder_ >= kRowBatch; });
    std::vector<Row> batch;
    batch.reserve(inOrder_);
    for (std::size_t i = 0; i < inOrder_; ++i) batch.push_back(std::move(*slots_[i]));
    slots_.erase(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(inOrder_));
    first_ += inOrder_;
    inOrder_ = 0;
    countInOrder();
    finished = done_ && inOrder_ == 0;
    if (!batch.empty()) room_.notify_all();
    return batch;
  }

 private:
  void countInOrder() {
    while (inOrder_ < slots_.size() && slots_[inOrder_]) ++inOrder_;
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::condition_variable room_;          // for study threads that are too far ahead
  std::deque<std::optional<Row>> slots_;  // rows from first_ on, those not yet made empty
  std::vector<std::vector<Row>> spent_;   // batches taken and done with
  std::size_t first_ = 0;
  std::size_t inOrder_ = 0;  // made rows at the front of slots_
  bool done_ = false;
};

shipopt::StudyOptions studyFrom(std::optional<std::string> shipPath,
                                std::optional<py::list> shipEntries, const std::string& shipName,
                                const std::vector<double>& design, const std::string& qp,
                                const std::optional<std::string>& metric,
                                const std::string& objective,
                                const std::optional<std::string>& gradients, bool sensitivities,
                                int maxPasses, int constraintCount,
                                double penalty, double gamma, double violationTolerance,
                                double directionTolerance, int jobs) {
  shipopt::StudyOptions options;
  options.ship = shipFrom(shipPath, shipEntries);
  options.shipName = shipName;
  options.start = startFrom(options.ship, design, constraintCount, penalty, gamma,
                            violationTolerance, directionTolerance);
  options.shipStart = design.empty();
  setMethods(options, methodsFrom(qp, metric, objective, gradients), sensitivities, maxPasses);
  options.threads = jobs;
  return options;
}

// Runs the study (`study`, given a function that takes each made row and its number) on a
// thread of its own while this one, the GIL released between batches, hands the finished rows
// to `take` (called with the GIL held) in row order as they come, so that making them into
// Python values overlaps the cases still running. Each row is made on the study's thread that
// ran its case, in parallel. This thread also watches for a
// signal: Ctrl-C cancels the study between cases and raises KeyboardInterrupt. Returns the CSV
// header.
template <class Row, class Study, class Take>
std::string runRows(Study&& study, Take&& take) {
  RowQueue<Row> queue;
  std::atomic<bool> cancel{false};
  shipopt::StudyRows rows;
  // Each written by one thread: the study's on the runner, `take`'s on this one.
  std::exception_ptr studyFailure;
  std::exception_ptr takeFailure;
  bool interrupted = false;
  {
    py::gil_scoped_release released;
    std::thread runner([&] {
      try {
        rows = study([&](std::size_t row, Row&& made) {
          queue.put(row, std::move(made));
          return !cancel.load();
        });
      } catch (...) {
        studyFailure = std::current_exception();
      }
      queue.finish();
    });
    for (bool finished = false; !finished;) {
      std::vector<Row> batch = queue.take(finished);
      if (cancel) continue;  // draining the runner after a Ctrl-C or a failed `take`
      py::gil_scoped_acquire gil;
      if (PyErr_CheckSignals() != 0) {
        interrupted = true;
        cancel = true;
        continue;
      }
      if (batch.empty()) continue;
      try {
        take(batch);
        queue.recycle(std::move(batch));
      } catch (...) {  // leaving the loop now would leave the runner running
        takeFailure = std::current_exception();
        cancel = true;
      }
    }
    runner.join();
  }
  if (interrupted) throw py::error_already_set();
  if (takeFailure) std::rethrow_exception(takeFailure);
  if (studyFailure) std::rethrow_exception(studyFailure);
  if (rows.error) throw std::invalid_argument(rows.error->message);
  return rows.header;
}

// A case's JSON line as a dict, made from its typed result: "row", "case", the run's document
// (its message the row's) or a refused case's status, ends and message, then "inputs".
py::dict lineDict(const shipopt::CaseResult& c, DictWriter::Texts& texts) {
  py::dict line;
  line[texts.get("row")] = py::int_(c.row);
  line[texts.get("case")] = c.label.empty() ? py::object(py::none()) : texts.get(c.label);
  const shipopt::Result& result = c.result;
  if (result.record) {
    DictWriter writer(texts);
    shipopt::writeDocument(result, writer);
    const py::dict document = writer.take();
    document[texts.get("message")] = texts.get(result.message);
    for (const auto& [key, value] : document) line[key] = value;
  } else {
    line[texts.get("status")] = py::int_(shipopt::exitCode(result.status));
    line[texts.get("end")] = texts.get("refused");
    line[texts.get("end_reason")] = texts.get("refused");
    line[texts.get("message")] = texts.get(result.message);
  }
  py::dict inputs;
  for (std::size_t k = 0; k < c.inputValues.size(); ++k) {
    const shipopt::CaseResult::Input& cell = c.inputValues[k];
    const py::object key = texts.get((*c.inputColumns)[k]);
    if (cell.blank) {
      inputs[key] = py::none();
    } else if (cell.number) {
      inputs[key] = py::float_(*cell.number);
    } else {
      inputs[key] = texts.get(c.inputs[k]);
    }
  }
  line[texts.get("inputs")] = inputs;
  return line;
}

// A sweep's JSON lines, handed to `take` (a Python function of a list of dicts) as they come,
// each made from its case's typed result; only the dicts are made with the GIL. Only the
// shard's rows are run (shardIndex of shardCount).
void sweep(const std::string& table, const std::string& name,
           std::optional<std::string> shipPath, std::optional<py::list> shipEntries,
           const std::string& shipName, const std::vector<double>& design, const std::string& qp,
           const std::optional<std::string>& metric, const std::string& objective,
           const std::optional<std::string>& gradients, bool sensitivities, int maxPasses,
           int constraintCount, double penalty, double gamma, double violationTolerance,
           double directionTolerance, int jobs, const py::function& take,
           std::size_t shardIndex, std::size_t shardCount) {
  shipopt::StudyOptions options =
      studyFrom(std::move(shipPath), std::move(shipEntries), shipName, design, qp, metric, objective,
                gradients, sensitivities, maxPasses, constraintCount, penalty, gamma,
                violationTolerance, directionTolerance, jobs);
  options.shardIndex = shardIndex;
  options.shardCount = shardCount;
  DictWriter::Texts texts;
  runRows<shipopt::CaseResult>(
      [&](const auto& put) {
        return shipopt::runStudyTableResults(
            table, name, options,
            [&](std::size_t row, shipopt::CaseResult&& result) { return put(row, std::move(result)); });
      },
      [&](const std::vector<shipopt::CaseResult>& batch) {
        py::list items(batch.size());
        for (std::size_t i = 0; i < batch.size(); ++i) items[i] = lineDict(batch[i], texts);
        take(items);
      });
}

// A sweep written to `output` with its journal, resumed from it when `resume`, on a thread of
// its own while this one, the GIL released, watches for a Ctrl-C, which stops the study between
// rows with its journal kept and raises KeyboardInterrupt. Returns (cases, rows reused).
py::tuple sweepFile(const std::string& table, const std::string& name,
                    std::optional<std::string> shipPath, std::optional<py::list> shipEntries,
                    const std::string& shipName, const std::vector<double>& design,
                    const std::string& qp, const std::optional<std::string>& metric,
                    const std::string& objective, const std::optional<std::string>& gradients,
                    bool sensitivities, int maxPasses, int constraintCount, double penalty,
                    double gamma, double violationTolerance, double directionTolerance, int jobs,
                    bool csvRows, const std::string& output, bool resume) {
  const shipopt::StudyOptions options =
      studyFrom(std::move(shipPath), std::move(shipEntries), shipName, design, qp, metric, objective,
                gradients, sensitivities, maxPasses, constraintCount, penalty, gamma,
                violationTolerance, directionTolerance, jobs);
  std::atomic<bool> stop{false};
  std::atomic<bool> ended{false};
  shipopt::StudyFileRun run;
  std::exception_ptr failure;
  bool interrupted = false;
  {
    py::gil_scoped_release released;
    std::thread runner([&] {
      try {
        run = shipopt::runStudyToFile(
            table, name, options,
            csvRows ? shipopt::RowFormat::kCsv : shipopt::RowFormat::kJsonLines, output, resume,
            &stop);
      } catch (...) {
        failure = std::current_exception();
      }
      ended = true;
    });
    while (!ended) {
      std::this_thread::sleep_for(kSignalPoll);
      py::gil_scoped_acquire gil;
      if (!interrupted && PyErr_CheckSignals() != 0) {
        interrupted = true;
        stop = true;
      }
    }
    runner.join();
  }
  if (interrupted) throw py::error_already_set();
  if (failure) std::rethrow_exception(failure);
  if (run.error && run.outputFailed) throw std::runtime_error(run.error->message);
  if (run.error) throw std::invalid_argument(run.error->message);
  return py::make_tuple(run.cases, run.reused);
}

// A case's row as values, made on the study's thread from its typed result, which is let go
// once they are: its number and its result cells, texts kept one after another in `texts`.
struct TypedRow {
  enum class Kind : std::uint8_t { kEmpty, kWhole, kNumber, kTruth, kText };
  struct Cell {
    Kind kind;
    double number;          // a whole number's too: counts and statuses are far below 2^53
    std::uint32_t at, size;  // a text's bytes in `texts`
  };
  std::size_t row = 0;
  bool serviceYear = false;  // the study prices a year in service: its result columns say so
  std::vector<Cell> cells;
  std::string texts;
};

// Whether the CSV row's shortest form of `value` (below 1e15, a whole number's digits alone)
// has neither a point nor an exponent, and fits an int64.
bool writesAsWhole(double value) {
  constexpr double kPlainWholeLimit = 1e15;  // the row writes every whole number below as digits
  constexpr double kInt64Limit = 9.2e18;
  if (value != std::trunc(value)) return false;
  if (std::fabs(value) < kPlainWholeLimit) return true;
  if (std::fabs(value) >= kInt64Limit) return false;
  char buffer[32];
  const char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::find_if(buffer, const_cast<char*>(end),
                      [](char c) { return c == '.' || c == 'e'; }) == end;
}

class RowMaker : public shipopt::CellWriter {
 public:
  explicit RowMaker(TypedRow& row) : row_(row) {}
  void whole(long long value) override { put(TypedRow::Kind::kWhole, static_cast<double>(value)); }
  // A number the CSV row writes without a point or an exponent is a whole number to pandas'
  // reader, which makes a column of them int64.
  void number(double value) override {
    put(writesAsWhole(value) ? TypedRow::Kind::kWhole : TypedRow::Kind::kNumber, value + 0.0);
  }
  void truth(bool value) override { put(TypedRow::Kind::kTruth, value ? 1.0 : 0.0); }
  void empty() override { put(TypedRow::Kind::kEmpty, 0.0); }
  // An empty text is an empty cell, as pandas reads the CSV row's.
  void text(std::string_view value) override {
    if (value.empty()) return empty();
    row_.cells.push_back({TypedRow::Kind::kText, 0.0, static_cast<std::uint32_t>(row_.texts.size()),
                          static_cast<std::uint32_t>(value.size())});
    row_.texts.append(value);
  }

 private:
  void put(TypedRow::Kind kind, double value) { row_.cells.push_back({kind, value, 0, 0}); }
  TypedRow& row_;
};

// The result columns of a sweep's rows, grown row by row with the GIL held: numbers (and counts
// and truth values) as doubles, NaN where empty, 8 bytes a cell; a column that holds text as
// Python objects, each distinct text made once. Taken whole at the end, each as the dtype
// pandas' reader makes of the CSV column: int64 of counts alone, bool of truth values alone,
// float64 of numbers and gaps, object otherwise.
class FrameColumns {
 public:
  void add(const TypedRow& row) {
    if (columns_.empty()) columns_.resize(row.cells.size());
    if (row.cells.size() != columns_.size()) {
      throw std::logic_error("a sweep's typed row has not the header's columns");
    }
    for (std::size_t j = 0; j < columns_.size(); ++j) {
      Column& column = columns_[j];
      const TypedRow::Cell& cell = row.cells[j];
      column.kinds |= 1u << static_cast<unsigned>(cell.kind);
      if (cell.kind == TypedRow::Kind::kText && !column.objects) column.becomeObjects();
      if (column.objects) {
        column.objects->append(column.object(row, cell));
      } else {
        column.values.push_back(cell.kind == TypedRow::Kind::kEmpty
                                    ? std::numeric_limits<double>::quiet_NaN()
                                    : cell.number);
      }
    }
  }

  // (dtype, data) of each column: a numpy array, or a list of objects.
  py::list take() {
    py::list made;
    for (Column& column : columns_) made.append(column.take());
    return made;
  }

 private:
  struct Column {
    unsigned kinds = 0;
    std::vector<double> values;
    std::optional<py::list> objects;
    std::unordered_map<std::string, py::object> texts;  // each distinct text's str

    bool only(TypedRow::Kind kind) const { return kinds == 1u << static_cast<unsigned>(kind); }
    bool has(TypedRow::Kind kind) const {
      return (kinds & (1u << static_cast<unsigned>(kind))) != 0;
    }

    py::object value(double number) const {
      if (std::isnan(number)) return py::float_(number);
      if (has(TypedRow::Kind::kTruth)) return py::bool_(number != 0.0);
      if (has(TypedRow::Kind::kWhole) && !has(TypedRow::Kind::kNumber)) {
        return py::int_(static_cast<long long>(number));
      }
      return py::float_(number);
    }

    void becomeObjects() {
      objects.emplace();
      for (double number : values) objects->append(value(number));
      std::vector<double>().swap(values);
    }

    py::object object(const TypedRow& row, const TypedRow::Cell& cell) {
      if (cell.kind == TypedRow::Kind::kEmpty) {
        return py::float_(std::numeric_limits<double>::quiet_NaN());
      }
      if (cell.kind != TypedRow::Kind::kText) return value(cell.number);
      std::string text = row.texts.substr(cell.at, cell.size);
      auto found = texts.find(text);
      if (found != texts.end()) return found->second;
      py::object made = py::str(text);
      texts.emplace(std::move(text), made);
      return made;
    }

    py::tuple take() {
      if (objects) return py::make_tuple("object", *objects);
      // The bytes go to numpy without a copy: the vector is moved into the array's owner.
      auto* owned = new std::vector<double>(std::move(values));
      py::capsule owner(owned, [](void* p) { delete static_cast<std::vector<double>*>(p); });
      const char* dtype = "float64";
      if (only(TypedRow::Kind::kWhole)) {
        dtype = "int64";
        for (double& cell : *owned) {
          const std::int64_t whole = static_cast<std::int64_t>(cell);
          std::memcpy(&cell, &whole, sizeof whole);
        }
      } else if (only(TypedRow::Kind::kTruth)) {
        dtype = "bool";
      } else if (has(TypedRow::Kind::kTruth)) {
        // True, False and gaps: objects, as pandas reads such a column.
        py::list mixed;
        for (double number : *owned) mixed.append(value(number));
        delete owned;
        owner.release();
        return py::make_tuple("object", mixed);
      }
      py::array data(py::dtype("float64"), {static_cast<py::ssize_t>(owned->size())}, {},
                     owned->data(), owner);
      return py::make_tuple(dtype, data);
    }
  };

  std::vector<Column> columns_;
};

// A sweep's DataFrame as its columns, made from each case's typed result: the rows' numbers,
// the result columns' names and the columns (as FrameColumns takes them); the package reads
// the input columns from the cases table it wrote. Only the shard's rows are run (shardIndex
// of shardCount). With `onChunk`, every `chunkSize` rows are handed to it so as they come,
// each chunk's columns typed by its own rows, and the rows after the last full chunk are
// returned.
py::tuple sweepColumns(const std::string& table, const std::string& name,
                       std::optional<std::string> shipPath, std::optional<py::list> shipEntries,
                       const std::string& shipName, const std::vector<double>& design,
                       const std::string& qp, const std::optional<std::string>& metric,
                       const std::string& objective, const std::optional<std::string>& gradients,
                       bool sensitivities, int maxPasses, int constraintCount, double penalty,
                       double gamma, double violationTolerance, double directionTolerance,
                       int jobs, const std::optional<py::function>& onRows,
                       std::size_t shardIndex, std::size_t shardCount, std::size_t chunkSize,
                       const std::optional<py::function>& onChunk) {
  shipopt::StudyOptions options =
      studyFrom(std::move(shipPath), std::move(shipEntries), shipName, design, qp, metric,
                objective, gradients, sensitivities, maxPasses, constraintCount, penalty, gamma,
                violationTolerance, directionTolerance, jobs);
  options.shardIndex = shardIndex;
  options.shardCount = shardCount;
  std::vector<std::int64_t> rowNumbers;
  FrameColumns columns;
  bool serviceYear = false;
  const auto parts = [&] {
    py::tuple made = py::make_tuple(py::cast(rowNumbers),
                                    py::cast(shipopt::resultColumns(sensitivities, serviceYear)),
                                    columns.take());
    rowNumbers.clear();
    columns = FrameColumns();
    return made;
  };
  const std::string header = runRows<TypedRow>(
      [&](const auto& put) {
        return shipopt::runStudyTableResults(
            table, name, options, [&](std::size_t row, shipopt::CaseResult&& result) {
              TypedRow made;
              made.row = result.row;
              made.serviceYear = result.serviceYear;
              RowMaker cells(made);
              shipopt::writeResultCells(result.result, sensitivities, result.serviceYear, cells);
              return put(row, std::move(made));
            });
      },
      [&](const std::vector<TypedRow>& batch) {
        for (const TypedRow& row : batch) {
          rowNumbers.push_back(static_cast<std::int64_t>(row.row));
          serviceYear = row.serviceYear;
          columns.add(row);
          if (onChunk && rowNumbers.size() == chunkSize) (*onChunk)(parts());
        }
        if (onRows) (*onRows)(batch.size());
      });
  serviceYear = header.find(",derived.power,") != std::string::npos;
  return parts();
}

// A study's function of the package's, called by position, with the names a reader of the
// native half's help sees: the study's options, then `extra`.
template <class Function, class... Extra>
void defStudy(py::module_& m, const char* name, Function function, Extra... extra) {
  m.def(name, function, py::arg("table"), py::arg("name"), py::arg("ship_path"),
        py::arg("ship_entries"), py::arg("ship_name"), py::arg("start"), py::arg("qp"),
        py::arg("metric"), py::arg("objective"), py::arg("gradients"), py::arg("sensitivities"),
        py::arg("max_passes"), py::arg("constraint_count"), py::arg("penalty"), py::arg("gamma"),
        py::arg("violation_tolerance"), py::arg("direction_tolerance"), py::arg("jobs"),
        extra...);
}

}  // namespace

PYBIND11_MODULE(_shipopt, m) {
  m.doc() = "shipopt's native half; use the shipopt package";
  m.attr("version") = shipopt::kVersion;
  m.def("ship_template", [] { return shipopt::shipDataTemplate(); });
  m.attr("choices") = choiceNames();
  m.attr("defaults") = defaultNames();
  m.attr("constraint_count") = shipopt::kConstraintCount;
  bindResult(m);
  m.def("optimize", &optimize, py::arg("start"), py::arg("ship_path"), py::arg("ship_entries"),
        py::arg("ship_name"), py::arg("qp"), py::arg("metric"), py::arg("objective"),
        py::arg("gradients"), py::arg("sensitivities"), py::arg("history"), py::arg("max_passes"),
        py::arg("constraint_count"), py::arg("penalty"), py::arg("gamma"),
        py::arg("violation_tolerance"), py::arg("direction_tolerance"), py::arg("on_pass"));
  defStudy(m, "sweep", &sweep, py::arg("take"), py::arg("shard_index"), py::arg("shard_count"));
  defStudy(m, "sweep_columns", &sweepColumns, py::arg("on_rows"), py::arg("shard_index"),
           py::arg("shard_count"), py::arg("chunk_size") = 0, py::arg("on_chunk") = py::none());
  defStudy(m, "sweep_file", &sweepFile, py::arg("csv_rows"), py::arg("output"),
           py::arg("resume"));
}
