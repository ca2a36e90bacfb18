#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <memory>

#include "app/method_names.h"
#include "app/option_checks.h"
#include "app/sweep_options.h"

namespace shipopt {

namespace {

constexpr int kHelpColumnWidth = 28;

std::string footer() {
  return std::string(
             "Optimises the principal dimensions of a ship (length, breadth, depth, block\n"
             "coefficient) by the constrained steepest descent method. Reads the problem file,\n"
             "prints the iteration history, the building cost and the final design, and writes\n"
             "the first Phase-I tableau of each subproblem to the dump file.\n"
             "\n"
             "Examples, in a folder holding ") +
         kDefaultProblemFile +
         ":\n"
         "  shipopt                          the classic run\n"
         "  shipopt --qp=exact               exact subproblems\n"
         "  shipopt --history=passes.csv     the same run, with a CSV row per pass\n"
         "  shipopt --qp=exact --report      an exact run followed by the run report\n"
         "  shipopt --ship-template > my.toml\n"
         "  shipopt --ship=my.toml           the same ship from a file, to be changed\n"
         "  shipopt --max-passes=20          the classic run, stopped after 20 passes\n"
         "  shipopt --plot=run.svg           the classic run and its picture\n"
         "  shipopt --qp=exact --format=json the result as one JSON document\n"
         "  shipopt --qp=exact --metric=bfgs the optimum in a few passes\n"
         "  shipopt --qp=exact --metric=bfgs --objective=building-cost\n"
         "  shipopt sweep --help             many cases in one command\n"
         "\n"
         "Exit status: 0 the run finished; 1 bad usage, problem file or ship data; 2 the\n"
         "subproblem search gave up; 3 the iteration could not continue or did not converge\n"
         "within the pass limit; 4 an output could not be written.";
}

// The declarations of every option, bound to where their values go.
struct Declarations {
  CLI::App app{"", "shipopt"};
  std::string qp = "branching";
  std::string encoding = "cp949";
  std::string format = "classic";
  std::string metric = "identity";
  std::string objective = "ratio";
  std::string gradients = "central";
  std::string maxPasses;
  bool version = false;
  bool shipTemplate = false;
  bool noDump = false;

  SweepDeclarations sweep;

  Declarations(RunSettings& s, SweepSettings& sweepSettings) : sweep(app, sweepSettings) {
    app.set_help_flag("-h,--help", "print this text and exit");
    app.get_formatter()->column_width(kHelpColumnWidth);
    app.footer(footer());
    app.allow_extras();
    app.add_option("--qp", qp,
                   "how each direction-finding subproblem is solved:\n"
                   "branching: the Phase-I simplex search over every\n"
                   "tied pivot; exact: a dual active-set method (no dump)")
        ->type_name("METHOD")
        ->check(oneOf(subproblemMethodNames()))
        ->capture_default_str();
    app.add_option("--metric", metric,
                   "the H of each subproblem's d'Hd / 2: identity (the\n"
                   "classic iteration) or bfgs, a damped quasi-Newton\n"
                   "approximation, stepping along d (needs --qp=exact)")
        ->type_name("METRIC")
        ->check(oneOf(metricNames()))
        ->capture_default_str();
    app.add_option("--objective", objective,
                   "what is minimised: ratio, the building cost over\n"
                   "the steel cost plus one (classic), or building-cost,\n"
                   "scaled by the reference ship's building cost")
        ->type_name("KIND")
        ->check(oneOf(objectiveNames()))
        ->capture_default_str();
    app.add_option("--gradients", gradients,
                   "how derivatives are taken: central differences (the\n"
                   "classic arithmetic) or exact, by automatic\n"
                   "differentiation of the model (needs --qp=exact)")
        ->type_name("METHOD")
        ->check(oneOf(gradientMethodNames()))
        ->capture_default_str();
    app.add_option("--problem", s.problemFile, "read the problem from FILE")
        ->type_name("FILE")
        ->check(fileNameCheck())
        ->capture_default_str();
    CLI::Option* dump =
        app.add_option("--dump", s.dumpPath, "write each initial Phase-I tableau to FILE")
            ->type_name("FILE")
            ->check(fileNameCheck())
            ->capture_default_str();
    app.add_flag("--no-dump", noDump, "write no tableau dump")
        ->disable_flag_override()
        ->excludes(dump);
    app.add_option("--ship", s.shipFile,
                   "read the ship data (TOML) from FILE; by default\nthe built-in ship")
        ->type_name("FILE")
        ->check(fileNameCheck());
    app.add_flag("--ship-template", shipTemplate,
                 "print the built-in ship data as a file to start\nfrom, and exit")
        ->disable_flag_override();
    app.add_option("--history", s.historyPath,
                   "write one CSV row per pass to FILE (not the problem,\n"
                   "ship data or dump file)")
        ->type_name("FILE")
        ->check(fileNameCheck());
    app.add_option("--plot", s.plotPath,
                   "after the run, draw its convergence and design space\n"
                   "to FILE (.svg or .png; needs gnuplot)")
        ->type_name("FILE")
        ->check(fileNameCheck());
    app.add_option("--max-passes", maxPasses,
                   "end an unconverged run after N passes with status 3\n"
                   "(default: no limit for branching, 10000 for exact)")
        ->type_name("N")
        ->check(passCountCheck());
    app.add_flag("--report", s.report,
                 "after the run, print how it ended, the ship data\nin use, the cost split "
                 "and the constraint values")
        ->disable_flag_override();
    app.add_flag("--sensitivities", s.sensitivities,
                 "after a converged run, give the derivatives of the\n"
                 "optimum with respect to every figure of the ship\n"
                 "data (in --report and the JSON result)")
        ->disable_flag_override();
    app.add_option("--format", format,
                   "what standard output gets: the classic text, or\n"
                   "one JSON document of the result (not with --report)")
        ->type_name("classic|json")
        ->check(oneOf({"classic", "json"}))
        ->capture_default_str();
    app.add_option("--encoding", encoding,
                   "the two Korean texts in CP949 bytes (the classic\noutput) or in UTF-8")
        ->type_name("cp949|utf-8")
        ->check(oneOf({"cp949", "utf-8"}))
        ->capture_default_str();
    app.add_flag("--version", version, "print the version and exit")->disable_flag_override();
  }
};

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  Declarations declared(line.settings, line.sweep);
  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    declared.app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    line.action = declared.sweep.command().parsed() ? CommandLine::Action::kSweepHelp
                                                    : CommandLine::Action::kHelp;
    return line;
  } catch (const CLI::ParseError& error) {
    line.inSweep = declared.sweep.command().parsed();
    line.action = CommandLine::Action::kBadUsage;
    line.error = error.what();
    return line;
  }
  line.inSweep = declared.sweep.command().parsed();
  if (line.inSweep) {
    // The classic run's options would silently mean nothing to a sweep.
    for (const CLI::Option* option : declared.app.get_options()) {
      if (option->count() > 0) {
        line.action = CommandLine::Action::kBadUsage;
        line.error = option->get_name() + " belongs to the classic run; give the sweep's options"
                                          " after '" + kSweepCommand + "'";
        return line;
      }
    }
    line.error = declared.sweep.finish();
    line.action = line.error.empty() ? CommandLine::Action::kSweep : CommandLine::Action::kBadUsage;
    return line;
  }
  const std::vector<std::string> extras = declared.app.remaining();
  if (!extras.empty()) {
    line.action = CommandLine::Action::kBadUsage;
    line.error = "unknown argument '" + extras.front() + "'";
    return line;
  }
  RunSettings& settings = line.settings;
  settings.method = *subproblemMethodNamed(declared.qp);
  settings.metric = *metricNamed(declared.metric);
  settings.objective = *objectiveNamed(declared.objective);
  settings.gradients = *gradientMethodNamed(declared.gradients);
  if (settings.metric == Metric::kBfgs && settings.method != SubproblemMethod::kExact) {
    line.action = CommandLine::Action::kBadUsage;
    line.error = "--metric=bfgs needs --qp=exact";
    return line;
  }
  if (settings.gradients == GradientMethod::kExact && settings.method != SubproblemMethod::kExact) {
    line.action = CommandLine::Action::kBadUsage;
    line.error = "--gradients=exact needs --qp=exact";
    return line;
  }
  if (declared.format == "json" && settings.report) {
    line.action = CommandLine::Action::kBadUsage;
    line.error = "--format=json already holds what --report prints; give one of them";
    return line;
  }
  settings.encoding = declared.encoding == "utf-8" ? Encoding::kUtf8 : Encoding::kCp949;
  settings.format = declared.format == "json" ? OutputFormat::kJson : OutputFormat::kClassic;
  if (declared.noDump) settings.dumpPath.clear();
  if (!declared.maxPasses.empty()) settings.maxPasses = positiveCount(declared.maxPasses);
  if (declared.version) {
    line.action = CommandLine::Action::kVersion;
  } else if (declared.shipTemplate) {
    line.action = CommandLine::Action::kShipTemplate;
  }
  return line;
}

std::string usageText() {
  RunSettings settings;
  SweepSettings sweep;
  Declarations declared(settings, sweep);
  return declared.app.help();
}

std::string sweepUsageText() {
  RunSettings settings;
  SweepSettings sweep;
  Declarations declared(settings, sweep);
  return declared.sweep.command().help(declared.app.get_name());
}

}  // namespace shipopt
