#ifndef SHIPOPT_APP_OPTIMIZE_OPTIONS_H_
#define SHIPOPT_APP_OPTIMIZE_OPTIONS_H_

#include <CLI/CLI.hpp>

#include <string>

#include "app/run_settings.h"
#include "shipopt/options.h"

namespace shipopt::detail {

constexpr char kOptimizeCommand[] = "optimize";

// The designer's command: one ship to its optimum by the exact method with the quasi-Newton
// metric and exact derivatives, reported in money and words. Its declarations, bound to the
// run settings they fill.
class OptimizeDeclarations {
 public:
  OptimizeDeclarations(CLI::App& parent, RunSettings& settings);
  OptimizeDeclarations(const OptimizeDeclarations&) = delete;
  OptimizeDeclarations& operator=(const OptimizeDeclarations&) = delete;

  const CLI::App& command() const { return *command_; }
  // After a parse that reached the subcommand: turns the words into settings. Returns why the
  // arguments are bad usage, or empty.
  std::string finish() const;

 private:
  CLI::App* command_;
  RunSettings* settings_;
  std::string objective_ = objectiveName(kDefaultObjective);
  std::string gradients_ = gradientMethodName(defaultGradients(kDefaultMethod));
  std::string format_ = "text";
  std::string start_;
  std::string maxPasses_;
  std::string violationTolerance_;
  std::string directionTolerance_;
  bool sensitivities_ = false;  // on whatever is given: the flag is there to be harmless
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_APP_OPTIMIZE_OPTIONS_H_
