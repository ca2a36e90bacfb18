/*
 * Declares the options of the sweep subcommand on a CLI11 parser and turns what they caught into
 * SweepSettings. Paths, flags and the grid texts are bound straight to the settings, while words
 * and counts land in string members first. After the parse, finish() converts those strings,
 * checks them against each other and returns the first complaint as a sentence, or an empty
 * string. sweepRefusal() works at the other end, wording the status of a sweep that did not finish
 * in terms of the same options.
 */
#include "app/sweep_options.h"

#include <charconv>
#include <limits>

#include "descent/method_names.h"
#include "app/option_checks.h"
#include "study/grid.h"
#include "study/study.h"
#include "format/closest_name.h"
#include "format/printable_text.h"

namespace shipopt::detail {

namespace {

constexpr char kSweepHelp[] = "run many cases, one result row each";

std::string footer() {
  return "A case is a row of CASES.csv, a point of the --grid axes, or the built-in case; its\n"
         "columns (case, length, breadth, depth, block_coefficient, penalty, gamma,\n"
         "violation_tolerance, direction_tolerance, qp, metric, objective, gradients,\n"
         "max_passes, ship, and any ship-data key such as requirements.deadweight) override\n"
         "the options above.\n"
         "\n"
         "While an --output file is written, FILE.journal beside it keeps the rows done so\n"
         "far; it goes when the sweep ends, and a sweep stopped by a signal, kill -9 or a\n"
         "crash leaves it for --resume, which runs only the rows it lacks.\n"
         "\n"
         "Examples:\n"
         "  shipopt sweep cases.csv --output=results.csv\n"
         "  shipopt sweep --grid requirements.deadweight=100000:200000:11 \\\n"
         "                --grid requirements.service_speed=12:16:5 --plot=cost.svg\n"
         "  shipopt sweep --starts=50 --seed=7 --format=jsonl\n"
         "  shipopt sweep cases.csv --shard=3/8 --output=part-3.csv\n"
         "  shipopt sweep cases.csv --output=results.csv --resume\n"
         "\n"
         "Exit status: 0 every case ran (each row holds the case's own status); 1 bad usage,\n"
         "an unreadable CASES.csv, problem file or ship data; 4 an output could not be\n"
         "written.";
}

// A whole number from 0 to the largest unsigned 64-bit value, in decimal digits alone: what
// from_chars takes for an unsigned type, which has no sign, blank or base prefix.
bool readSeed(const std::string& text, std::uint64_t& seed) {
  // Parsed into a local, so `seed` keeps its old value on failure. The end pointer must reach the
  // end of the text: "12a" parses as 12 but stops at the "a" and is refused. Empty text and
  // numbers beyond 64 bits come back as errors.
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  seed = value;
  return true;
}

// Why `text` is no --grid axis, in the option's words.
std::string gridRefusal(std::string_view text, const GridAxisParse& parse) {
  const std::string key = echoedItem(parse.key);
  std::string why;
  switch (parse.fault) {
    case GridFault::kNotKeyRange:
      why = "expected KEY=FIRST:LAST:COUNT";
      break;
    case GridFault::kUnknownKey:
      // The suggestion is looked up with the key as typed, while the message shows the echoed
      // form.
      why = "unknown key '" + key + "'" + didYouMean(parse.key, caseColumnNames());
      break;
    case GridFault::kNotNumeric:
      why = "'" + key + "' does not take a range of numbers";
      break;
    case GridFault::kNotFinite:
      why = "FIRST and LAST must be finite numbers";
      break;
    case GridFault::kBadCount:
      why = "COUNT must be a whole number from 1 up";
      break;
    case GridFault::kUnequalSingle:
      why = "a single value needs FIRST equal to LAST";
      break;
    case GridFault::kNone:
      // No fault gives an empty string, without the "--grid" prefix added below.
      return {};
  }
  return "--grid " + echoedItem(text) + ": " + why;
}

}  // namespace

// The parser keeps references to this object's strings and to `settings`, so both must stay in
// place until the parse and finish() are done; that is why copying is deleted. The members'
// default values are set before this body runs, which lets capture_default_str() show them in the
// help.
SweepDeclarations::SweepDeclarations(CLI::App& parent, SweepSettings& settings)
    : command_(parent.add_subcommand(kSweepCommand, kSweepHelp)), settings_(&settings) {
  CLI::App& app = *command_;
  // Lets the parser collect arguments it does not know instead of throwing, so that finish() can
  // refuse the first of them in the program's own words.
  app.allow_extras();
  app.footer(footer());
  SweepSettings& s = settings;
  app.add_option("CASES", s.casesFile, "the cases, one per row of a CSV file with a header")
      ->type_name("CASES.csv")
      ->check(fileNameCheck());
  // A vector option would otherwise swallow the plain arguments after it. With one value per
  // --grid, a CASES.csv that follows still reaches the positional option, and more axes are given
  // by repeating --grid.
  app.add_option("--grid", s.grid,
                 "the cases at every point of the axes, first axis\n"
                 "slowest; KEY is a ship-data key or a number column")
      ->type_name("KEY=FIRST:LAST:COUNT")
      ->allow_extra_args(false);
  // Kept as text with no check here, because finish() both parses it and sets it against
  // --problem.
  app.add_option("--start", start_,
                 "start every case from the design L,B,D,Cb (m, m, m, -)\n"
                 "where its columns do not say (default: the middle of\n"
                 "each case's bounds, a fixed variable at its value)")
      ->type_name("L,B,D,Cb");
  // No check is attached, so any text gets through the parse; finish() judges it, the empty value
  // included.
  app.add_option("--starts", starts_,
                 "run each case from N starting designs spread over\nthe bounds (Latin hypercube)")
      ->type_name("N");
  app.add_option("--seed", seed_, "the seed of the spread starts (default 0)")->type_name("S");
  app.add_option("--shard", shard_, "run only the rows whose number is K modulo N")
      ->type_name("K/N")
      ->capture_default_str();
  // A string rather than a number, so that empty can mean "not given" and leave the default thread
  // count alone.
  app.add_option("--jobs", jobs_,
                 "threads to run cases on (default: one per core; at\nmost four per core)")
      ->type_name("N")
      ->check(passCountCheck());
  app.add_option("--dump-dir", s.dumpDir,
                 "write each branching case's tableau dump into DIR,\n"
                 "a file named after its row and label")
      ->type_name("DIR")
      ->check(fileNameCheck());
  app.add_option("--output", s.outputPath, "write the rows to FILE (default: standard output)")
      ->type_name("FILE")
      ->check(fileNameCheck());
  // disable_flag_override() makes the parser refuse a value on the flag, such as "--resume=false".
  app.add_flag("--resume", s.resume,
               "go on with an interrupted sweep of the same study to\n"
               "the same --output, from the journal beside it")
      ->disable_flag_override();
  app.add_option("--format", format_, "the rows as CSV or as JSON lines")
      ->type_name("csv|jsonl")
      ->check(oneOf({"csv", "jsonl"}))
      ->capture_default_str();
  app.add_option("--plot", s.plotPath,
                 "draw the study (.svg or .png): against one varied\n"
                 "number, over two, or the objective of each start")
      ->type_name("FILE")
      ->check(fileNameCheck());
  app.add_option("--problem", s.problemFile,
                 "take the start and settings from a problem file\n(default: the built-in settings)")
      ->type_name("FILE")
      ->check(fileNameCheck());
  app.add_option("--ship", s.shipFile, "the ship data (TOML); by default the built-in ship")
      ->type_name("FILE")
      ->check(fileNameCheck());
  app.add_option("--qp", qp_, "the subproblem method of every case")
      ->type_name("METHOD")
      ->check(oneOf(subproblemMethodNames()))
      ->capture_default_str();
  // Shows no captured default, because the one that applies depends on the method of each case.
  app.add_option("--metric", metric_,
                 "the metric of every case (default: bfgs for exact\n"
                 "cases, identity for branching ones)")
      ->type_name("METRIC")
      ->check(oneOf(metricNames()));
  app.add_option("--objective", objective_, "what every case minimises")
      ->type_name("OBJECTIVE")
      ->check(oneOf(objectiveNames()))
      ->capture_default_str();
  app.add_option("--gradients", gradients_,
                 "how every case takes its derivatives (default: exact\n"
                 "for exact cases, central for branching ones)")
      ->type_name("METHOD")
      ->check(oneOf(gradientMethodNames()));
  app.add_flag("--sensitivities", s.defaults.sensitivities,
               "give every converged case's derivatives of the optimum\n"
               "with respect to the ship data")
      ->disable_flag_override();
  app.add_option("--max-passes", maxPasses_,
                 "end an unconverged case after N passes (default\n10000, for either method)")
      ->type_name("N")
      ->check(passCountCheck());
  app.add_flag("--version", version_, "print the version and exit")->disable_flag_override();
}

// Words a sweep's fault by the option that caused it. `item` and `overwritten` come from the
// status, and file names are made printable in one place at the end.
std::string sweepRefusal(const SweepStatus& status) {
  // Starts with "=" so that it joins onto an option's name: item "a.csv" and overwritten "b.csv"
  // give "--output=a.csv would overwrite b.csv". Three of the faults below share it.
  const std::string overwrites = "=" + status.item + " would overwrite " + status.overwritten;
  std::string why;
  switch (status.fault) {
    case SweepFault::kStartsOutOfRange:
      why = "--starts must be from 0 to " + std::to_string(kMaxStarts);
      break;
    case SweepFault::kAxisTwice:
      why = "--grid " + status.item + " given twice";
      break;
    case SweepFault::kRowsOverwrite:
      why = "--output" + overwrites;
      break;
    case SweepFault::kPictureOverwrites:
      why = "--plot" + overwrites;
      break;
    case SweepFault::kRowsArePicture:
      why = "--output and --plot name the same file";
      break;
    case SweepFault::kJournalOverwrites:
      why = "the journal of --output" + overwrites;
      break;
    case SweepFault::kResumeWithPicture:
      why = "--plot draws a whole study, not a resumed one";
      break;
    case SweepFault::kDumpDirNotFolder:
      why = "--dump-dir=" + status.item + " is not a folder";
      break;
    case SweepFault::kMessage:
      // Already a whole sentence, so it is returned as it is, past the printableText() call below.
      return status.message;
  }
  return printableText(why);
}

// Is const yet changes the settings, which it reaches through a pointer. Call it once after a
// parse: it appends to gridAxes, so a second call would add the axes again. A complaint returns at
// once and leaves the settings partly filled, so they are fit for use only when the result is
// empty.
std::string SweepDeclarations::finish() const {
  SweepSettings& s = *settings_;
  const std::vector<std::string> extras = command_->remaining();
  if (!extras.empty()) return unknownArgument(extras.front(), *command_);
  if (!s.casesFile.empty() && !s.grid.empty()) return "give CASES.csv or --grid, not both";
  // The dereference relies on the oneOf() check having limited the word to known names, and on the
  // default being such a name itself. The same holds for the metric, objective and gradients
  // below.
  s.defaults.method = *subproblemMethodNamed(qp_);
  if (!metric_.empty()) s.defaults.metric = *metricNamed(metric_);
  s.defaults.objective = *objectiveNamed(objective_);
  if (!gradients_.empty()) s.defaults.gradients = *gradientMethodNamed(gradients_);
  // A metric or gradients left to the method are its own, which always serve it.
  const SubproblemMethod method = s.defaults.method;
  // The defaults are filled in only for this check. The settings keep an empty metric or
  // gradients, so a case that overrides the method in its own columns can still get the default of
  // that method.
  if (const std::optional<Conflict> conflict =
          checkCombination(method, s.defaults.metric.value_or(defaultMetric(method)),
                           s.defaults.gradients.value_or(defaultGradients(method)))) {
    return conflictUsage(*conflict);
  }
  s.format = format_ == "jsonl" ? SweepFormat::kJsonLines : SweepFormat::kCsv;
  // An empty string means the option was not given and the setting keeps its default; a given one
  // has already passed passCountCheck() during the parse.
  if (!maxPasses_.empty()) s.defaults.maxPasses = positiveCount(maxPasses_);
  if (!jobs_.empty()) s.defaults.threads = positiveCount(jobs_);
  // Given, even as "--starts=": an empty value is refused, not taken for none.
  if (command_->get_option("--starts")->count() > 0) {
    // Unlike the counts above, 0 is accepted here. The missing value is tested before the
    // dereference, so text that is no count falls into the same message as one above kMaxStarts.
    const std::optional<int> starts = optionCount(starts_);
    if (!starts || *starts > kMaxStarts) {
      return "--starts: takes a whole number from 0 to " + std::to_string(kMaxStarts) +
             ", not '" + echoedItem(starts_) + "'";
    }
    s.starts = *starts;
  }
  // The seed is stored by the condition itself: readSeed() runs only when --seed was given and
  // writes s.seed only when it succeeds.
  if (command_->get_option("--seed")->count() > 0 && !readSeed(seed_, s.seed)) {
    return "--seed: takes a whole number from 0 to " +
           std::to_string(std::numeric_limits<std::uint64_t>::max()) + ", not '" +
           echoedItem(seed_) + "'";
  }
  if (command_->get_option("--start")->count() > 0) {
    if (!s.problemFile.empty()) {
      return "--start gives the start that --problem would read; give one of them";
    }
    // Writes the design straight into the case defaults and returns the reason when the text is no
    // design.
    const std::string why = readStartDesign(start_, s.defaults.start.design);
    if (!why.empty()) return why;
    // With a start given, the cases no longer begin at the middle of their bounds.
    s.defaults.shipStart = false;
  }
  // Also parsed when --shard was not given: the default "0/1" takes every row, since each number
  // is 0 modulo 1. "3/8" takes rows 3, 11, 19 and so on, and "8/8" is refused because K stops at N
  // - 1.
  const ShardParse shard = parseShard(shard_);
  switch (shard.fault) {
    case ShardFault::kNotWholeNumbers:
      return "--shard takes K/N with whole numbers, not '" + echoedItem(shard_) + "'";
    case ShardFault::kIndexOutOfRange:
      return "--shard " + echoedItem(shard_) + ": K must be from 0 to N - 1";
    case ShardFault::kNone:
      break;
  }
  s.shard = shard.shard;
  // A bad axis is not returned as bad usage: its sentence goes into the settings, the loop stops
  // there, and finish() still returns empty. The axes before it stay in gridAxes, so gridRefusal
  // has to be looked at before they are used.
  for (const std::string& text : s.grid) {
    GridAxisParse axis = parseGridAxis(text);
    if (!axis.ok()) {
      s.gridRefusal = gridRefusal(text, axis);
      break;
    }
    // Appended in the order given, which matters because the first axis varies slowest.
    s.gridAxes.push_back(std::move(axis.axis));
  }
  return {};
}

}  // namespace shipopt::detail
