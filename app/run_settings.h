#ifndef SHIPOPT_APP_RUN_SETTINGS_H_
#define SHIPOPT_APP_RUN_SETTINGS_H_

#include <optional>
#include <string>

#include "format/texts.h"
#include "descent/library.h"
#include "shipopt/classic_text.h"

namespace shipopt::detail {

// The files of a classic run, in the working directory.
constexpr char kDefaultProblemFile[] = "ship.txt";
constexpr char kDefaultDumpFile[] = "output.txt";

// What a run prints on standard output.
enum class OutputFormat {
  kClassic,  // the pass blocks and the final report
  kJson,     // one JSON document of the result, nothing else
  kDesigner,  // the designer's report in money and words, UTF-8, nothing else
};

// What --encoding asks for: auto is UTF-8 for a terminal in a UTF-8 locale, the classic CP949
// bytes for everything else (files and pipes).
enum class EncodingChoice {
  kAuto,
  kCp949,
  kUtf8,
};

// What decides the encoding of standard output under --encoding=auto; main fills it in.
struct OutputTerminal {
  bool isTerminal = false;
  std::string locale;  // the first set and non-empty of LC_ALL, LC_CTYPE and LANG
};

// The classic run's choices: the branching search, the identity metric, central differences
// and the cost ratio.
Options classicOptions();

// Everything a command line asks of one run: its problem and what it is to present.
struct RunSettings {
  std::string problemFile = kDefaultProblemFile;  // empty when `problem` is given
  std::optional<Problem> problem;                 // --start's problem: no file is read
  // With `problem`: its start is the middle of the ship data's bounds (see defaultDesign).
  bool shipStart = false;
  std::string dumpPath = kDefaultDumpFile;  // empty: no tableau dump
  std::string shipFile;                     // empty: the built-in ship
  SearchLimits limits;
  // How the run is made, as a run request holds it; the program without a subcommand makes
  // the classic run. Its pass limit 0 is the method's default (none, or
  // kExactModeDefaultPasses); its sensitivities are the optimum's derivatives with respect to
  // the ship data.
  Options options = classicOptions();
  std::string historyPath;  // empty: no history file
  std::string plotPath;     // empty: no picture; .svg or .png, drawn after the run
  bool report = false;      // print the run report after the normal output
  bool allSensitivities = false;  // the designer's report prices every figure, not the first
  EncodingChoice encoding = EncodingChoice::kAuto;
  OutputFormat format = OutputFormat::kClassic;
};

// The encoding of the Korean texts that `choice` gives on standard output going to `terminal`.
shipopt::TextEncoding encodingFor(EncodingChoice choice, const OutputTerminal& terminal);

}  // namespace shipopt::detail

#endif  // SHIPOPT_APP_RUN_SETTINGS_H_
