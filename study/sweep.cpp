#include "study/sweep.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <set>

#include "files/replacement_file.h"
#include "files/row_journal.h"
#include "files/same_file.h"
#include "format/printable_text.h"
#include "descent/problem_file.h"
#include "ship/ship_data_file.h"
#include "study/case_cursor.h"
#include "study/progress_line.h"
#include "study/study_identity.h"
#include "study/study_runner.h"

namespace shipopt::detail {

namespace {

constexpr char kGridStudyName[] = "--grid";
constexpr std::size_t kOutputBlock = 64 * 1024;  // bytes of rows written at once

SweepStatus refuse(const std::string& message) {
  return {SweepEnd::kRefused, printableText(message), {}};
}

SweepStatus cannotWrite(const std::string& what, int error) {
  return {SweepEnd::kOutputFailed, "cannot write " + printableText(what) + ": " +
                                       std::strerror(error != 0 ? error : EIO),
          {}};
}

// Whether `path` can have a journal beside it: a file that is or will be a regular one. A
// device, a pipe or a terminal is written in place, so a row once written there stays.
bool journals(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode);
}

std::string folderOf(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool isFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The study, or why there is none.
StudyBuild buildStudy(const SweepSettings& settings) {
  const StartSpread spread{settings.starts, settings.seed};
  if (!settings.casesFile.empty()) {
    return studyFromCsvFile(settings.casesFile, spread);
  }
  if (!settings.casesName.empty()) {
    return studyFromCsvText(settings.casesText, settings.casesName, spread);
  }
  if (!settings.gridRefusal.empty()) {
    StudyBuild build;
    build.ok = false;
    build.message = settings.gridRefusal;
    return build;
  }
  return studyFromGrid(settings.gridAxes, spread);
}

// The defaults of every case, or why the options cannot give them.
std::optional<SweepDefaults> defaultsFrom(const SweepSettings& settings, std::string& why) {
  StudyOptions options = settings.defaults;
  if (!settings.casesFile.empty()) options.caseFolder = folderOf(settings.casesFile);
  if (!settings.shipFile.empty()) {
    const ShipDataLoad load = loadShipDataFile(settings.shipFile);
    if (!load.ok) {
      why = load.message;
      return std::nullopt;
    }
    options.ship = load.data;
    options.shipName = settings.shipFile;
  }
  if (!settings.problemFile.empty()) {
    const ProblemRead read = readProblemFile(settings.problemFile);
    if (!read.ok) {
      why = read.message;
      return std::nullopt;
    }
    options.start = read.problem;
    options.shipStart = false;
  }
  const std::string& studyName = !settings.casesFile.empty()   ? settings.casesFile
                                 : !settings.casesName.empty() ? settings.casesName
                                                               : std::string(kGridStudyName);
  SweepDefaults defaults = sweepDefaults(options, studyName);
  defaults.dumpDir = settings.dumpDir;
  return defaults;
}

// The input that writing to `path` would destroy ("the cases file …"), or empty.
std::string overwrittenInput(const std::string& path, const SweepSettings& settings) {
  const struct {
    const std::string& path;
    const char* role;
  } inputs[] = {{settings.casesFile, "the cases file"},
                {settings.problemFile, "the problem file"},
                {settings.shipFile, "the ship data file"}};
  for (const auto& input : inputs) {
    if (!input.path.empty() && namesSameFile(path, input.path)) {
      return input.role + (" " + input.path);
    }
  }
  return {};
}

SweepStatus refusedFor(SweepFault fault, const std::string& item = {},
                       const std::string& overwritten = {}) {
  SweepStatus status;
  status.end = SweepEnd::kRefused;
  status.fault = fault;
  status.item = item;
  status.overwritten = overwritten;
  return status;
}

// Why the outputs cannot be written as asked, if they cannot.
std::optional<SweepStatus> outputsProblem(const SweepSettings& settings) {
  const bool output = !settings.outputPath.empty();
  const bool plot = !settings.plotPath.empty();
  const std::string& rows = settings.outputPath;
  std::string input;
  if (output && !(input = overwrittenInput(rows, settings)).empty()) {
    return refusedFor(SweepFault::kRowsOverwrite, rows, input);
  }
  if (plot && !(input = overwrittenInput(settings.plotPath, settings)).empty()) {
    return refusedFor(SweepFault::kPictureOverwrites, settings.plotPath, input);
  }
  if (output && plot && namesSameFile(rows, settings.plotPath)) {
    return refusedFor(SweepFault::kRowsArePicture);
  }
  if (output) {
    const std::string journal = sweepJournalPath(rows);
    if (!(input = overwrittenInput(journal, settings)).empty()) {
      return refusedFor(SweepFault::kJournalOverwrites, journal, input);
    }
  }
  // The public study reaches these two and gives their message as it stands.
  if (settings.resume && !output) return refuse("--resume goes on with an --output=FILE");
  if (settings.resume && !journals(rows)) {
    return refuse("--resume: --output=" + rows + " is no regular file, which keeps no journal");
  }
  // A resumed sweep runs only some of the cases, and a picture shows them all.
  if (settings.resume && plot) return refusedFor(SweepFault::kResumeWithPicture);
  return std::nullopt;
}

// Why a case's files would destroy another file of the sweep, or empty: the rows or the
// picture written over a case's ship data, or a case's tableau dump over any input or output.
// Every case of the shard is looked at before any is run, so that a refused sweep writes
// nothing at all.
std::string caseFilesProblem(const Study& study, const std::vector<CaseColumn>& columns,
                             const SweepSettings& settings, const SweepDefaults& defaults) {
  const bool caseShips = std::any_of(columns.begin(), columns.end(), [](const CaseColumn& c) {
    return c.kind == CaseColumnKind::kShipFile;
  });
  struct Named {
    const std::string path;
    const std::string what;  // the file in a message
  };
  std::vector<Named> others;
  const struct {
    const std::string& path;
    const char* role;
  } sweepFiles[] = {{settings.casesFile, "the cases file"},
                    {settings.problemFile, "the problem file"},
                    {settings.shipFile, "the ship data file"},
                    {settings.outputPath, "the rows file"},
                    {settings.plotPath, "the picture"}};
  for (const auto& file : sweepFiles) {
    if (!file.path.empty()) others.push_back({file.path, file.role + (" " + file.path)});
  }
  const struct {
    const char* option;
    const std::string& path;
  } outputs[] = {{"--output", settings.outputPath}, {"--plot", settings.plotPath}};
  std::set<std::string> shipFiles;
  std::size_t n = 0;
  Case c;
  // Without ship files of the cases or dumps there is nothing to look at case by case.
  for (CaseCursor cursor(study, settings.shard); caseShips && cursor.next(n, c);) {
    const std::string ship = caseShipPath(c, defaults);
    if (ship.empty() || !shipFiles.insert(ship).second) continue;
    const Named named{ship, "the ship data file " + ship + " of row " + std::to_string(c.row)};
    for (const auto& output : outputs) {
      if (!output.path.empty() && namesSameFile(output.path, ship)) {
        return std::string(output.option) + "=" + output.path + " would overwrite " + named.what;
      }
    }
    others.push_back(named);
  }
  if (settings.dumpDir.empty()) return {};
  for (CaseCursor cursor(study, settings.shard); cursor.next(n, c);) {
    const std::string dump = caseDumpPath(c, defaults);
    if (dump.empty()) continue;
    for (const Named& other : others) {
      if (namesSameFile(dump, other.path)) {
        return "--dump-dir=" + settings.dumpDir + ": the tableau dump " + dump + " of row " +
               std::to_string(c.row) + " would overwrite " + other.what;
      }
    }
  }
  return {};
}

}  // namespace

SweepStatus runSweep(const SweepSettings& settings, const SweepRowFormat& format,
                     SweepPicture* picture, std::ostream& out, std::ostream* progress) {
  // Everything that can refuse the sweep comes first, so that a refused sweep writes nothing.
  if (const std::optional<SweepStatus> refused = outputsProblem(settings)) return *refused;
  std::string why;
  const std::optional<SweepDefaults> defaults = defaultsFrom(settings, why);
  if (!defaults) return refuse(why);
  const StudyBuild build = buildStudy(settings);
  if (!build.ok && build.fault == StudyFault::kStartsOutOfRange) {
    return refusedFor(SweepFault::kStartsOutOfRange);
  }
  if (!build.ok && build.fault == StudyFault::kAxisTwice) {
    return refusedFor(SweepFault::kAxisTwice, build.item);
  }
  if (!build.ok) return refuse(build.message);
  const Study& study = build.study;
  if (!settings.dumpDir.empty() && !isFolder(settings.dumpDir)) {
    return refusedFor(SweepFault::kDumpDirNotFolder, settings.dumpDir);
  }
  const std::vector<CaseColumn> columns = sweepInputColumns(study);
  why = caseFilesProblem(study, columns, settings, *defaults);
  if (!why.empty()) return refuse(why);
  SweepPicture* const figure = settings.plotPath.empty() ? nullptr : picture;
  if (figure != nullptr) {
    why = figure->plan(study, columns, settings);
    if (!why.empty()) return refuse(why);
  }

  std::vector<JournalEntry> identity;
  const bool journaled = !settings.outputPath.empty() && journals(settings.outputPath);
  if (journaled) {
    identity = studyIdentity(settings, study, why);
    if (!why.empty()) return refuse(why);
  }

  std::unique_ptr<ReplacementFile> file;
  std::vector<std::string> notes;
  const auto noted = [&notes](SweepStatus status) {
    status.notes = notes;
    return status;
  };
  if (!settings.outputPath.empty()) {
    file = std::make_unique<ReplacementFile>(settings.outputPath);
    const bool opened = file->open();
    for (const std::string& note : file->leftoverNotes()) notes.push_back(printableText(note));
    if (!opened) return noted(cannotWrite(settings.outputPath, file->error()));
  }
  // The journal goes once the sweep has ended by any way but a signal: a study that finished
  // needs it no more, and one that failed wrote nothing to go on from.
  std::unique_ptr<RowJournal> journal;
  struct JournalEnd {
    std::unique_ptr<RowJournal>& journal;
    ~JournalEnd() {
      if (journal) journal->remove();
    }
  } journalEnd{journal};
  std::size_t reused = 0;
  if (journaled) {
    auto opened = std::make_unique<RowJournal>(sweepJournalPath(settings.outputPath));
    if (settings.resume) {
      const JournalResume found = opened->resume(identity);
      if (!found.ok) return refuse("--resume: " + found.message);
      reused = found.rows;
    } else if (!opened->start(identity)) {
      return noted({SweepEnd::kOutputFailed, printableText(opened->message()), {}});
    }
    journal = std::move(opened);
  }
  std::ostream& rows = file ? file->stream() : out;
  const std::string outputName = file ? settings.outputPath : std::string("standard output");
  int outError = 0;  // of standard output; a file keeps its own
  const auto noteFailure = [&] {
    if (file) {
      file->noteFailure();
    } else if (outError == 0) {
      outError = errno != 0 ? errno : EIO;
    }
  };
  // Rows go out in blocks: the thread that writes rows is one that makes them too, and a
  // stream call per row costs it more than a copy.
  std::string pending;
  const auto drain = [&] {
    errno = 0;
    rows.write(pending.data(), static_cast<std::streamsize>(pending.size()));
    pending.clear();
    if (!rows.good()) noteFailure();
    return rows.good();
  };
  const auto write = [&](const std::string& text) {
    pending += text;
    return pending.size() < kOutputBlock || drain();
  };

  const std::string header = format.header(study);
  bool written = header.empty() || write(header);
  // The rows of the journal are the first of the shard, written as they were.
  if (written && reused > 0) {
    written = journal->replay(write);
    if (!written && !journal->message().empty()) {
      return noted({SweepEnd::kOutputFailed, printableText(journal->message()), {}});
    }
  }
  bool journalFailed = false;
  bool stopped = false;
  const auto put = [&](const std::string& row) {
    if (settings.stop != nullptr && settings.stop->load()) {
      stopped = true;
      return false;
    }
    if (!write(row)) return false;
    if (journal && !journal->add(row)) journalFailed = true;
    return !journalFailed;
  };
  StudyRunOptions options;
  options.threads = sweepThreads(settings.defaults.threads);
  options.shard = settings.shard;
  options.first = reused;
  SweepStatus status;
  std::unique_ptr<ProgressLine> line;
  if (progress != nullptr) {
    line = std::make_unique<ProgressLine>(*progress, settings.progressFd);
    options.progress = [&](std::size_t done, std::size_t total) { line->update(done, total); };
  }
  ShipFileCache ships;
  if (written) {
    const StudyRunSummary summary = runStudy(
        study, options, [&](const Case& c) { return runCase(c, *defaults, ships); },
        [&](const Case& c, const CaseOutcome& outcome) {
          if (figure != nullptr) figure->record(c, outcome);
          return format.row(c, outcome, columns);
        },
        put);
    if (summary.inputFailed) return refuse(summary.message);
    if (journalFailed) {
      return noted({SweepEnd::kOutputFailed, printableText(journal->message()), {}});
    }
    if (stopped) {
      // As a signal leaves it: the rows handed in so far are in the journal, the file not.
      if (journal) journal->keep();
      journal.reset();
      return noted({SweepEnd::kStopped, "stopped", {}});
    }
    written = !summary.outputFailed;
    status.cases = summary.cases;
    status.reused = reused;
  }
  if (written) written = drain();
  if (written && file) {
    written = file->commit();  // flushes, and puts the file in place
  } else if (written) {
    errno = 0;
    rows.flush();
    if (!rows.good()) noteFailure();
    written = rows.good();
  }
  if (!written) return noted(cannotWrite(outputName, file ? file->error() : outError));
  // The rows are in place: a picture that fails or is stopped now leaves no journal to resume.
  if (journal) {
    journal->remove();
    journal.reset();
  }
  if (figure != nullptr) {
    std::string failure = figure->draw();
    for (const std::string& note : figure->notes()) notes.push_back(printableText(note));
    if (!failure.empty()) return noted({SweepEnd::kOutputFailed, std::move(failure), {}});
  }
  return noted(status);
}

std::string sweepJournalPath(const std::string& outputPath) { return outputPath + ".journal"; }

}  // namespace shipopt::detail
