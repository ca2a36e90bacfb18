#ifndef SHIPOPT_APP_SWEEP_OPTIONS_H_
#define SHIPOPT_APP_SWEEP_OPTIONS_H_

#include <CLI/CLI.hpp>

#include <string>

#include "study/sweep.h"
#include "study/sweep_settings.h"

namespace shipopt::detail {

constexpr char kSweepCommand[] = "sweep";

// Why a sweep was refused, in its options' words.
std::string sweepRefusal(const SweepStatus& status);

// The declarations of the sweep subcommand's options, bound to the settings they fill.
class SweepDeclarations {
 public:
  SweepDeclarations(CLI::App& parent, SweepSettings& settings);
  SweepDeclarations(const SweepDeclarations&) = delete;
  SweepDeclarations& operator=(const SweepDeclarations&) = delete;

  const CLI::App& command() const { return *command_; }
  // `shipopt sweep --version` asks what the program's own --version does.
  bool version() const { return version_; }
  // After a parse that reached the subcommand: turns the words and counts into settings.
  // Returns why the arguments are bad usage, or empty.
  std::string finish() const;

 private:
  CLI::App* command_;
  SweepSettings* settings_;
  std::string qp_ = subproblemMethodName(kDefaultMethod);
  std::string metric_;  // empty: by each case's method
  std::string objective_ = objectiveName(kDefaultObjective);
  std::string gradients_;  // empty: by each case's method
  std::string format_ = "csv";
  std::string shard_ = "0/1";
  std::string jobs_;
  std::string starts_;
  std::string start_;
  std::string seed_;
  std::string maxPasses_;
  bool version_ = false;
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_APP_SWEEP_OPTIONS_H_
