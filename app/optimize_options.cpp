/*
 * Declares the optimize subcommand on the parent parser and turns what was parsed into run
 * settings. The constructor binds the file paths and --all-sensitivities straight to the shared
 * RunSettings, while words that need converting land in the object's own strings. finish()
 * converts those after the parse and returns an empty string on success. It leans on the checks
 * that ran during the parse for the names, the format and the pass count, and tests the start
 * design and the tolerances itself.
 */
#include "app/optimize_options.h"

#include <optional>

#include "app/option_checks.h"
#include "descent/method_names.h"
#include "study/number_text.h"

namespace shipopt::detail {

namespace {

constexpr char kOptimizeHelp[] = "optimise one ship and report its optimum in money and words";

std::string footer() {
  return "Runs the exact method with the quasi-Newton (bfgs) metric and exact derivatives from\n"
         "the middle of the ship's bounds (a fixed variable at its value), and prints how the\n"
         "run ended, the design, the building cost in the ship data's currency, the binding\n"
         "constraints and what each requirement costs. SHIP.toml is a ship data file (see\n"
         "'shipopt --ship-template'); without it, the built-in ship.\n"
         "\n"
         "Examples:\n"
         "  shipopt optimize                   the built-in ship\n"
         "  shipopt --ship-template > my.toml\n"
         "  shipopt optimize my.toml           your own ship\n"
         "  shipopt optimize my.toml --plot=run.png --history=passes.csv\n"
         "  shipopt optimize my.toml --format=json\n"
         "\n"
         "Exit status: 0 the optimum was found; 1 bad usage or ship data; 2 the subproblem\n"
         "search gave up; 3 the iteration could not continue or did not converge within the\n"
         "pass limit; 4 an output could not be written; 5 no feasible design.";
}

}  // namespace

// The parser keeps references into this object and into `settings`, so both must outlive the
// parse. The member strings already hold their defaults when the body runs, which is what lets
// capture_default_str() show them in the help.
OptimizeDeclarations::OptimizeDeclarations(CLI::App& parent, RunSettings& settings)
    : command_(parent.add_subcommand(kOptimizeCommand, kOptimizeHelp)), settings_(&settings) {
  CLI::App& app = *command_;
  // Unknown arguments are collected instead of ending the parse, so that finish() can word the
  // message and suggest a close option name.
  app.allow_extras();
  app.footer(footer());
  app.add_option("SHIP.toml", settings.shipFile, "the ship data (default: the built-in ship)")
      ->type_name("SHIP.toml")
      ->check(fileNameCheck());
  app.add_option("--objective", objective_,
                 "what is minimised: building-cost, freight-rate (the\n"
                 "cost a tonne of cargo over the ship's year), or\n"
                 "ratio, the building cost over the steel cost plus one")
      ->type_name("KIND")
      ->check(oneOf(objectiveNames()))
      ->capture_default_str();
  app.add_option("--start", start_,
                 "start from the design L,B,D,Cb (m, m, m, -)\n"
                 "(default: the middle of the ship's bounds)")
      ->type_name("L,B,D,Cb");
  // The bound string starts out empty, so there is no default to capture: the 0.001 in this text
  // is written by hand and must follow any change of the real default.
  app.add_option("--violation-tolerance", violationTolerance_,
                 "converged when no constraint is violated by more\nthan X (default 0.001)")
      ->type_name("X");
  app.add_option("--direction-tolerance", directionTolerance_,
                 "… and the direction is no longer than X\n(default 0.001)")
      ->type_name("X");
  app.add_option("--max-passes", maxPasses_,
                 "end an unconverged run after N passes with status 3\n(default 10000)")
      ->type_name("N")
      ->check(passCountCheck());
  app.add_option("--format", format_,
                 "what standard output gets: the report in words, or\n"
                 "one JSON document of the result")
      ->type_name("text|json")
      ->check(oneOf({"text", "json"}))
      ->capture_default_str();
  app.add_option("--history", settings.historyPath, "write one CSV row per pass to FILE")
      ->type_name("FILE")
      ->check(fileNameCheck());
  app.add_option("--plot", settings.plotPath,
                 "after the run, draw its convergence and design space\n"
                 "to FILE (.svg or .png; needs gnuplot)")
      ->type_name("FILE")
      ->check(fileNameCheck());
  app.add_flag("--sensitivities", sensitivities_,
               "what each requirement costs (always given here)")
      ->disable_flag_override();
  // Without the override, --all-sensitivities=false is refused as a flag value instead of quietly
  // turning the flag off.
  app.add_flag("--all-sensitivities", settings.allSensitivities,
               "price every figure of the ship data, not only the\n"
               "requirements and the binding bounds")
      ->disable_flag_override();
  app.add_option("--gradients", gradients_,
                 "how derivatives are taken: exact, by automatic\n"
                 "differentiation, or central differences")
      ->type_name("METHOD")
      ->check(oneOf(gradientMethodNames()))
      ->capture_default_str();
}

std::string OptimizeDeclarations::finish() const {
  RunSettings& s = *settings_;
  const std::vector<std::string> extras = command_->remaining();
  if (!extras.empty()) return unknownArgument(extras.front(), *command_);
  // Fresh options drop whatever an earlier use of the settings left there. The paths and
  // allSensitivities, filled during the parse, are fields of RunSettings itself and survive this.
  s.options = Options{};
  // Dereferenced untested because oneOf() admitted only listed names, and the default is itself
  // made from an objective.
  s.options.objective = *objectiveNamed(objective_);
  s.options.gradients = *gradientMethodNamed(gradients_);
  s.options.sensitivities = true;
  s.dumpPath.clear();
  s.problemFile.clear();
  s.format = format_ == "json" ? OutputFormat::kJson : OutputFormat::kDesigner;
  s.encoding = EncodingChoice::kUtf8;
  Problem problem;
  // With no --start, presentRun() replaces the design by the ship's default start once the ship
  // data is loaded; with one, the design read here stands.
  s.shipStart = command_->get_option("--start")->count() == 0;
  if (!s.shipStart) {
    const std::string why = readStartDesign(start_, problem.design);
    if (!why.empty()) return why;
  }
  // Each row refers to a field of the local `problem`, so storing through `field` changes
  // `problem` and has to happen before it is copied into the settings.
  const struct {
    const char* option;
    const std::string& text;
    double& field;
  } tolerances[] = {{"--violation-tolerance", violationTolerance_, problem.violationTolerance},
                    {"--direction-tolerance", directionTolerance_, problem.directionTolerance}};
  for (const auto& tolerance : tolerances) {
    // An option left out keeps the tolerance that Problem starts with.
    if (command_->get_option(tolerance.option)->count() == 0) continue;
    const std::optional<double> value = parseFiniteNumber(tolerance.text);
    if (!value || !(*value > 0)) {
      return std::string(tolerance.option) + ": '" + tolerance.text +
             "' is not a positive number";
    }
    tolerance.field = *value;
  }
  // Stored only after the start and tolerances have passed, so a refusal above leaves the previous
  // problem in place. Having a problem here also keeps presentRun() from reading a problem file.
  s.problem = problem;
  // Empty means the option was not given, since passCountCheck() refuses an empty value; the count
  // is therefore at least 1 here.
  if (!maxPasses_.empty()) s.options.maxPasses = positiveCount(maxPasses_);
  return {};
}

}  // namespace shipopt::detail
