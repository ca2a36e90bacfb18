/*
 * Turns the program's arguments into a CommandLine: an action, the settings for it, and an error
 * text when the usage is bad. Declarations builds the CLI11 parser and binds each option either to
 * the caller's settings or to a text of its own. After the parse, parseCommandLine sorts out which
 * command was meant, refuses options that do not go together, and converts the texts into enums
 * and numbers. The usage functions build the same declarations over throwaway settings, so the
 * help describes the options that the parser takes.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <array>
#include <memory>
#include <optional>

#include "descent/method_names.h"
#include "app/optimize_options.h"
#include "app/option_checks.h"
#include "app/sweep_options.h"
#include "format/printable_text.h"

namespace shipopt::detail {

namespace {

constexpr int kHelpColumnWidth = 28;

// The problem file's name is spliced in from its constant, so the text follows a change of it. The
// examples and the exit statuses are plain text and have to be kept in step by hand.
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
         "  shipopt optimize [SHIP.toml]     the optimum of a ship, in money and words\n"
         "  shipopt                          the classic run\n"
         "  shipopt --qp=exact               exact subproblems\n"
         "  shipopt --start=250,45,20,0.5    another starting design, no problem file\n"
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
         "within the pass limit; 4 an output could not be written; 5 no feasible design: the\n"
         "requirements cannot all be met within the bounds.";
}

// The descent settings that --start's problem takes from the command line instead of the last
// four items of a problem file.
struct SettingOption {
  // Also the key by which parseCommandLine looks the option up, so the dashes belong to it.
  const char* name;
  const char* help;
  // A pointer to member lets one loop store all the settings: for the second entry, problem.*field
  // is problem.gamma.
  double Start::*field;
};
// The order is shared with settingTexts and with the array of given flags, which are indexed
// alongside. The size 4 is also written out in startProblem and in Declarations, so another entry
// means changing it there too.
constexpr std::array<SettingOption, 4> kSettingOptions{{
    {"--penalty", "with --start: the initial penalty R (default 1)", &Start::penalty},
    {"--gamma", "with --start: the descent factor (default 0.5)", &Start::gamma},
    {"--violation-tolerance",
     "with --start: the tolerance on the largest violation\n(default 0.001)",
     &Start::violationTolerance},
    {"--direction-tolerance",
     "with --start: the tolerance on the direction's\nlength (default 0.001)",
     &Start::directionTolerance},
}};

// The problem of --start and the setting options: an error message, or empty when `problem`
// holds it.
std::string startProblem(const std::string& start, const std::string (&settingTexts)[4],
                         const bool (&given)[4], Problem& problem) {
  // Starting from a fresh Problem gives the settings that are not typed their defaults. What the
  // caller's problem held before is lost, even when an error is returned.
  problem = Problem{};
  problem.constraintCount = kConstraintCount;
  const std::string why = readStartDesign(start, problem.design);
  if (!why.empty()) return why;
  for (std::size_t i = 0; i < kSettingOptions.size(); ++i) {
    // Whether an option was typed is told by the flag and not by its text: "--gamma=" leaves an
    // empty text too, but it has to go on to the number check instead of counting as absent.
    if (!given[i]) continue;
    const std::optional<double> value = optionNumber(settingTexts[i]);
    if (!value) {
      return std::string(kSettingOptions[i].name) + ": '" + echoedItem(settingTexts[i]) +
             "' is not a finite number";
    }
    problem.*kSettingOptions[i].field = *value;
  }
  return {};
}

// The declarations of every option, bound to where their values go.
struct Declarations {
  CLI::App app{"", "shipopt"};
  // These start as the default names that the help shows. CLI11 checks what is typed, not these
  // initial values, so qp, metric, objective and gradients must each start as a name that its
  // lookup in parseCommandLine knows.
  std::string qp = "branching";
  std::string encoding = "auto";
  std::string format = "classic";
  std::string metric = "identity";
  std::string objective = "ratio";
  std::string gradients = "central";
  // Stays empty unless --max-passes is typed, which leaves the limit in the options alone.
  std::string maxPasses;
  std::string start;
  std::string settingTexts[4];  // --penalty, --gamma, --violation-tolerance, --direction-tolerance
  bool version = false;
  bool shipTemplate = false;
  bool noDump = false;

  // Members are constructed in the order they are declared, and the constructor hands app and
  // optimizeSettings to the two below. Hence app must stand before sweep, and optimizeSettings
  // before optimize.
  SweepDeclarations sweep;
  RunSettings optimizeSettings;  // filled by the optimize subcommand, which starts afresh
  OptimizeDeclarations optimize;

  // CLI11 keeps references to the bound variables and writes through them during the parse. Both
  // settings must therefore outlive the parse, and this object must stay where it is until then.
  Declarations(RunSettings& s, SweepSettings& sweepSettings)
      : sweep(app, sweepSettings), optimize(app, optimizeSettings) {
    app.set_help_flag("-h,--help", "print this text and exit");
    app.get_formatter()->column_width(kHelpColumnWidth);
    app.footer(footer());
    // Unknown arguments are collected instead of thrown, so that parseCommandLine can refuse them
    // with a message of its own. It has to ask for them, or a mistyped option would pass
    // unnoticed.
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
                   "the steel cost plus one (classic), building-cost,\n"
                   "scaled by the reference ship's building cost, or\n"
                   "freight-rate, the required freight rate so scaled")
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
    // capture_default_str reads s.problemFile at this moment, so the settings must already hold
    // their defaults when the options are declared. The same goes for --dump.
    app.add_option("--problem", s.problemFile, "read the problem from FILE")
        ->type_name("FILE")
        ->check(fileNameCheck())
        ->capture_default_str();
    // No check is attached: the design is read after the parse, by startProblem, which reports
    // what is wrong with it.
    app.add_option("--start", start,
                   "start from the design L,B,D,Cb (m, m, m, -) with all\n"
                   "fourteen constraints, instead of a problem file")
        ->type_name("L,B,D,Cb");
    // Bound as texts and not as numbers, so that startProblem words the refusal and can quote what
    // was typed.
    for (std::size_t i = 0; i < kSettingOptions.size(); ++i) {
      app.add_option(kSettingOptions[i].name, settingTexts[i], kSettingOptions[i].help)
          ->type_name("X");
    }
    CLI::Option* dump =
        app.add_option("--dump", s.dumpPath, "write each initial Phase-I tableau to FILE")
            ->type_name("FILE")
            ->check(fileNameCheck())
            ->capture_default_str();
    // With the override disabled, a form such as "--no-dump=false" is refused. Giving --dump as
    // well is a parse error, whichever comes first.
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
                 "and the constraint values,\nthen the same in money and words")
        ->disable_flag_override();
    app.add_flag("--all-sensitivities", s.allSensitivities,
                 "in --report's words, price every figure of the ship\n"
                 "data, not only the requirements and binding bounds")
        ->disable_flag_override();
    app.add_flag("--sensitivities", s.options.sensitivities,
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
                   "the two Korean texts in CP949 bytes (the classic\n"
                   "output) or in UTF-8; auto: UTF-8 on a terminal whose\n"
                   "locale is UTF-8, CP949 in files and pipes")
        ->type_name("auto|cp949|utf-8")
        ->check(oneOf({"auto", "cp949", "utf-8"}))
        ->capture_default_str();
    // An ordinary flag, unlike help, which CLI11 throws for: it is acted on only once the rest of
    // the line has been accepted.
    app.add_flag("--version", version, "print the version and exit")->disable_flag_override();
  }
};

// Whether some option of `app` or of its subcommands is `--name` and takes a value.
bool takesValue(const CLI::App& app, const std::string& name) {
  // A plain flag expects no items, so its maximum is 0 and it does not count as taking a value.
  for (const CLI::Option* option : app.get_options()) {
    if (option->check_lname(name) && option->get_items_expected_max() > 0) return true;
  }
  // The empty filter lists every declared subcommand. The call without an argument would list only
  // those already parsed, and this runs before the parse.
  for (const CLI::App* sub : app.get_subcommands({})) {
    if (takesValue(*sub, name)) return true;
  }
  return false;
}

// CLI11 reads "--output=" as "--output" alone and takes the next argument for its value, so
// "--output= --max-passes=1" would write a file named "--max-passes=1". The empty text after
// '=' is the value given, and each option's check then refuses it as it would "--output ''".
std::vector<std::string> withEmptyValuesApart(const CLI::App& app,
                                              const std::vector<std::string>& args) {
  std::vector<std::string> split;
  for (const std::string& arg : args) {
    // The first '=' must also be the last character, so "--start=1,2=" is left whole. The length
    // test keeps out "--=", which has no name.
    const bool emptyValue = arg.size() > 3 && arg.compare(0, 2, "--") == 0 &&
                            arg.find('=') == arg.size() - 1;
    // For "--output=", nine characters long, substr(2, 6) gives the name "output". The argument
    // then becomes "--output" followed by an empty text. A flag such as "--report=" goes on
    // unchanged, for CLI11 to judge.
    if (emptyValue && takesValue(app, arg.substr(2, arg.size() - 3))) {
      split.push_back(arg.substr(0, arg.size() - 1));
      split.emplace_back();
    } else {
      split.push_back(arg);
    }
  }
  return split;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& given) {
  CommandLine line;
  // Options bound to line.settings and line.sweep land there during the parse. Those bound to
  // members of declared have to be carried over below.
  Declarations declared(line.settings, line.sweep);
  const std::vector<std::string> args = withEmptyValuesApart(declared.app, given);
  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  // CallForHelp is itself a ParseError, so its handler must stand first, or a request for help
  // would be reported as bad usage.
  try {
    declared.app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    line.action = declared.sweep.command().parsed()      ? CommandLine::Action::kSweepHelp
                  : declared.optimize.command().parsed() ? CommandLine::Action::kOptimizeHelp
                                                         : CommandLine::Action::kHelp;
    return line;
  } catch (const CLI::ParseError& error) {
    // Set on this path as well, so that the caller can tell which command the error belongs to.
    line.inSweep = declared.sweep.command().parsed();
    line.inOptimize = declared.optimize.command().parsed();
    line.action = CommandLine::Action::kBadUsage;
    line.error = error.what();
    return line;
  }
  line.inSweep = declared.sweep.command().parsed();
  line.inOptimize = declared.optimize.command().parsed();
  if (line.inOptimize) {
    // The classic run's options would silently mean nothing to the designer's command.
    for (const CLI::Option* option : declared.app.get_options()) {
      // count() is the number of times an option was typed. One that merely holds its default,
      // such as --qp, has a count of 0 and is not refused.
      if (option->count() > 0) {
        line.action = CommandLine::Action::kBadUsage;
        line.error = option->get_name() + " belongs to the classic run; give the optimize" +
                     " command's options after '" + kOptimizeCommand + "'";
        return line;
      }
    }
    line.error = declared.optimize.finish();
    line.action = line.error.empty() ? CommandLine::Action::kRun : CommandLine::Action::kBadUsage;
    // The optimize options were bound to a settings object of their own, so without this copy the
    // line would keep the classic run's. It is made on bad usage too.
    line.settings = declared.optimizeSettings;
    return line;
  }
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
    // Answered before finish(), so that an error from there cannot stand in the way of the
    // version.
    if (declared.sweep.version()) {
      line.action = CommandLine::Action::kVersion;
      return line;
    }
    // No copy is needed as for optimize, because the sweep's options were bound to line.sweep
    // itself.
    line.error = declared.sweep.finish();
    line.action = line.error.empty() ? CommandLine::Action::kSweep : CommandLine::Action::kBadUsage;
    return line;
  }
  // What allow_extras let through is refused here, and the first such argument is the one named.
  const std::vector<std::string> extras = declared.app.remaining();
  if (!extras.empty()) {
    line.action = CommandLine::Action::kBadUsage;
    line.error = unknownArgument(extras.front(), declared.app);
    return line;
  }
  RunSettings& settings = line.settings;
  Options& options = settings.options;
  // These lookups are dereferenced without a test. That holds because oneOf has already refused
  // typed texts outside the same lists of names, and because the defaults are known names.
  options.method = *subproblemMethodNamed(declared.qp);
  options.metric = *metricNamed(declared.metric);
  options.objective = *objectiveNamed(declared.objective);
  options.gradients = *gradientMethodNamed(declared.gradients);
  // Checked once the method, metric and gradients are all in place. For example, "--metric=bfgs"
  // alone is refused, since the method is then still branching.
  if (const std::optional<Conflict> conflict = checkCombination(options)) {
    line.action = CommandLine::Action::kBadUsage;
    line.error = conflictUsage(*conflict);
    return line;
  }
  if (declared.format == "json" && settings.report) {
    line.action = CommandLine::Action::kBadUsage;
    line.error = "--format=json already holds what --report prints; give one of them";
    return line;
  }
  // The count is asked, not the text, since "--start=" leaves the text as empty as no option at
  // all and must still reach the reader of the design.
  if (declared.app.get_option("--start")->count() > 0) {
    // problemFile cannot answer this, as it holds a default name when --problem is not typed.
    if (declared.app.get_option("--problem")->count() > 0) {
      line.action = CommandLine::Action::kBadUsage;
      line.error = "--start gives the problem that --problem would read; give one of them";
      return line;
    }
    bool given[kSettingOptions.size()];
    for (std::size_t i = 0; i < kSettingOptions.size(); ++i) {
      given[i] = declared.app.get_option(kSettingOptions[i].name)->count() > 0;
    }
    Problem problem;
    line.error = startProblem(declared.start, declared.settingTexts, given, problem);
    if (!line.error.empty()) {
      line.action = CommandLine::Action::kBadUsage;
      return line;
    }
    settings.problem = problem;
    // Otherwise the default file name would stay beside the problem that was given directly.
    settings.problemFile.clear();
  } else {
    // Without --start these values would go nowhere, so "--gamma=0.3" alone is refused instead of
    // being silently dropped.
    for (const SettingOption& option : kSettingOptions) {
      if (declared.app.get_option(option.name)->count() > 0) {
        line.action = CommandLine::Action::kBadUsage;
        line.error = std::string(option.name) +
                     " belongs to --start's problem; a problem file holds its own settings";
        return line;
      }
    }
  }
  // oneOf has limited the text to three names, so what is neither of the first two is auto.
  settings.encoding = declared.encoding == "utf-8"   ? EncodingChoice::kUtf8
                      : declared.encoding == "cp949" ? EncodingChoice::kCp949
                                                     : EncodingChoice::kAuto;
  settings.format = declared.format == "json" ? OutputFormat::kJson : OutputFormat::kClassic;
  // An empty path stands for no dump. The exclusion declared with --no-dump means that a path
  // cleared here is the default and not one the user typed.
  if (declared.noDump) settings.dumpPath.clear();
  // passCountCheck has already seen a typed count during the parse, so there is no error to handle
  // here.
  if (!declared.maxPasses.empty()) options.maxPasses = positiveCount(declared.maxPasses);
  // Decided last, so that bad usage is reported first: "--version --gamma=2" is refused for the
  // missing --start. With both flags typed, the version wins, and with neither the action stays as
  // CommandLine set it at the start.
  if (declared.version) {
    line.action = CommandLine::Action::kVersion;
  } else if (declared.shipTemplate) {
    line.action = CommandLine::Action::kShipTemplate;
  }
  return line;
}

// Nothing is parsed: the settings exist for the options to bind to and to supply the defaults that
// the help prints. They are declared first so that they outlive the declarations.
std::string usageText() {
  RunSettings settings;
  SweepSettings sweep;
  Declarations declared(settings, sweep);
  return declared.app.help();
}

std::string optimizeUsageText() {
  RunSettings settings;
  SweepSettings sweep;
  Declarations declared(settings, sweep);
  // A subcommand's help knows only its own name, so the program's name is passed to stand before
  // it in the usage line.
  return declared.optimize.command().help(declared.app.get_name());
}

std::string sweepUsageText() {
  RunSettings settings;
  SweepSettings sweep;
  Declarations declared(settings, sweep);
  return declared.sweep.command().help(declared.app.get_name());
}

}  // namespace shipopt::detail
