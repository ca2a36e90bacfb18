#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run_support.h"
#include "study/csv_reader.h"

namespace shipopt::detail {

namespace {

using Json = nlohmann::ordered_json;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

// The fields of one CSV line, read by the study's own reader (tested on its own).
std::vector<std::string> fields(const std::string& line) {
  const CsvDocument document = parseCsv(line + "\n", "row");
  std::vector<std::string> result;
  for (const CsvField& field : document.header.fields) result.push_back(field.text);
  return result;
}

std::string field(const std::string& header, const std::string& row, const std::string& name) {
  const std::vector<std::string> names = fields(header);
  const std::vector<std::string> values = fields(row);
  for (std::size_t k = 0; k < names.size() && k < values.size(); ++k) {
    if (names[k] == name) return values[k];
  }
  return "<no column " + name + ">";
}

std::string problemText(const std::string& start, const std::string& settings) {
  return "4 14\n" + start + "\n" + settings + "\n";
}

// One case of a study and the same case written out for a run of its own.
struct SameCase {
  const char* name;
  const char* cells;     // under kEquivalenceHeader
  const char* start;     // the problem file of the run of its own
  const char* settings;
  const char* shipToml;  // its ship data file; empty: the built-in ship
  // As a sweep's defaults: exact subproblems, the quasi-Newton metric and exact derivatives
  // that go with them, the building cost.
  std::vector<std::string> options = {"--qp=exact", "--max-passes=10000", "--metric=bfgs",
                                      "--objective=building-cost", "--gradients=exact"};
};

constexpr char kEquivalenceHeader[] =
    "case,length,depth,block_coefficient,penalty,gamma,violation_tolerance,"
    "direction_tolerance,qp,max_passes,ship,requirements.deadweight,metric,objective,gradients\n";
constexpr char kTankerToml[] = "[bounds]\nlength = [250.0, 290.0]\n";

const SameCase kSameCases[] = {
    {"defaults", "plain,,,,,,,,,,,,,,", "267 45 23 0.7", "1 0.5 0.001 0.001", ""},
    {"deadweight and length", "heavy,270,,,,,,,,,,140000,,,", "270 45 23 0.7",
     "1 0.5 0.001 0.001", "[requirements]\ndeadweight = 140000.0\n"},
    {"branching with a pass limit", "classic,264,23.2,0.8214,,0.4,,,branching,40,,,,,",
     "264 45 23.2 0.8214",
     "1 0.4 0.001 0.001", "", {"--qp=branching", "--max-passes=40", "--objective=building-cost"}},
    {"identity asked for", "slow,,,,,,,,,,,,identity,,", "267 45 23 0.7", "1 0.5 0.001 0.001",
     "", {"--qp=exact", "--max-passes=10000", "--objective=building-cost", "--gradients=exact"}},
    {"ship file of the case", "tanker,,,0.7,,,,,,,tanker.toml,,,,", "270 45 23 0.7",
     "1 0.5 0.001 0.001", kTankerToml},
    {"settings", "tight,,24,,5,,1e-4,1e-4,,,,,,,", "267 45 24 0.7", "5 0.5 1e-4 1e-4", ""},
    {"cannot continue", "too heavy,,,,,,,,,,,200000,,,", "267 45 23 0.7", "1 0.5 0.001 0.001",
     "[requirements]\ndeadweight = 200000.0\n"},
    {"quasi-Newton building cost", "newton,,,,,,,,,,,150000,bfgs,building-cost,",
     "267 45 23 0.7", "1 0.5 0.001 0.001", "[requirements]\ndeadweight = 150000.0\n",
     {"--qp=exact", "--max-passes=10000", "--metric=bfgs", "--objective=building-cost",
      "--gradients=exact"}},
    {"quasi-Newton with exact gradients", "exact,,,,,,,,,,,,bfgs,,exact", "267 45 23 0.7",
     "1 0.5 0.001 0.001", "",
     {"--qp=exact", "--max-passes=10000", "--metric=bfgs", "--objective=building-cost",
      "--gradients=exact"}},
    {"the cost ratio by central differences", "ratio,,,,,,,,,,,,,ratio,central", "267 45 23 0.7",
     "1 0.5 0.001 0.001", "", {"--qp=exact", "--max-passes=10000", "--metric=bfgs"}},
};

}  // namespace

// The sweep's promise: each row is what the case gives when run by itself, to the last bit.
// A start the cells leave open is the middle of the case's own bounds: 267 m, 45 m, 23 m, 0.7
// for the built-in [250, 284], [45, 45], [20, 26], [0.5, 0.9], and 270 m for the tanker's length
// of [250, 290].
// The runs of their own read a problem file and a ship data file written by hand from the
// case's cells, so the sweep's mapping of cells onto a run is checked too.
TEST(Sweep, EachCaseIsTheRunOfItsOwnToTheLastBit) {
  const std::string dir = makeTemporaryDirectory();
  writeFileBytes(dir + "/tanker.toml", kTankerToml);
  std::string csv = kEquivalenceHeader;
  for (const SameCase& c : kSameCases) csv += std::string(c.cells) + "\n";
  writeFileBytes(dir + "/cases.csv", csv);
  const RunOutcome sweep = runBinary(dir, {"sweep", "cases.csv", "--format=jsonl", "--jobs=3"});
  ASSERT_EQ(0, sweep.status) << sweep.err;
  EXPECT_EQ("", sweep.err);
  const std::vector<std::string> rows = lines(sweep.out);
  ASSERT_EQ(std::size(kSameCases), rows.size());

  for (std::size_t k = 0; k < rows.size(); ++k) {
    const SameCase& c = kSameCases[k];
    SCOPED_TRACE(c.name);
    Json fromSweep = Json::parse(rows[k]);
    EXPECT_EQ(k, fromSweep["row"].get<std::size_t>());
    for (const char* key : {"row", "case", "inputs"}) fromSweep.erase(key);

    const std::string own = makeTemporaryDirectory();
    writeFileBytes(own + "/problem.txt", problemText(c.start, c.settings));
    std::vector<std::string> args = {"--problem=problem.txt", "--format=json", "--no-dump"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    if (*c.shipToml != '\0') {
      // Named as the study names it, so that the documents' ship_data agree.
      const std::string name =
          std::string(c.shipToml) == kTankerToml ? "tanker.toml" : "ship.toml";
      writeFileBytes(own + "/" + name, c.shipToml);
      args.push_back("--ship=" + name);
    }
    const RunOutcome alone = runBinary(own, args);
    Json fromRun = Json::parse(alone.out);
    EXPECT_EQ(fromRun["status"].get<int>(), alone.status);
    // The hand-written ship.toml holds the deadweight that the case's column sets.
    if (fromRun["ship_data"] == "ship.toml") {
      fromRun["ship_data"] = "built-in with requirements.deadweight";
    }
    EXPECT_EQ(fromRun.dump(), fromSweep.dump());
  }
}

// ship_data names the file and each key that a column or a grid axis set, not only the file.
TEST(Sweep, ShipDataNamesTheKeysACaseChanged) {
  const std::string dir = makeTemporaryDirectory();
  writeFileBytes(dir + "/t.toml", "[bounds]\nlength = [250.0, 300.0]\n");
  writeFileBytes(dir + "/cases.csv",
                 "case,requirements.deadweight,ship,bounds.length.upper\n"
                 "column,150000,,\nfile and column,,t.toml,290\nfile,,t.toml,\nnone,,,\n");
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> names;
  } cases[] = {
      {{"sweep", "cases.csv", "--format=jsonl"},
       {"built-in with requirements.deadweight", "t.toml with bounds.length.upper", "t.toml",
        "built-in"}},
      {{"sweep", "--grid", "requirements.capacity=170000:180000:2", "--grid",
        "bounds.depth.upper=26:27:2", "--format=jsonl"},
       std::vector<std::string>(4, "built-in with requirements.capacity, bounds.depth.upper")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1]);
    const RunOutcome run = runBinary(dir, c.args);
    ASSERT_EQ(0, run.status) << run.err;
    const std::vector<std::string> rows = lines(run.out);
    ASSERT_EQ(c.names.size(), rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
      EXPECT_EQ(c.names[k], Json::parse(rows[k])["ship_data"].get<std::string>());
    }
  }
}

// Threads change when a row is made, never what it holds or where it goes. The grid has
// refused points (a lower length bound above the upper one) and failed ones among the rest.
TEST(Sweep, RowsAreTheSameBytesForAnyNumberOfThreads) {
  const std::string dir = makeTemporaryDirectory();
  const std::vector<std::string> study = {
      "sweep",  "--grid", "requirements.deadweight=140000:200000:4",
      "--grid", "bounds.length.lower=240:290:3", "--starts=4", "--seed=11"};
  for (const char* format : {"--format=csv", "--format=jsonl"}) {
    SCOPED_TRACE(format);
    std::vector<std::string> args = study;
    args.push_back(format);
    args.push_back("--jobs=1");
    const RunOutcome one = runBinary(dir, args);
    ASSERT_EQ(0, one.status) << one.err;
    EXPECT_NE(std::string::npos, one.out.find("refused"));
    EXPECT_NE(std::string::npos, one.out.find("converged"));
    for (const char* jobs : {"--jobs=2", "--jobs=7", "--jobs=48"}) {
      SCOPED_TRACE(jobs);
      args.back() = jobs;
      const RunOutcome many = runBinary(dir, args);
      EXPECT_EQ(0, many.status) << many.err;
      EXPECT_EQ(one.out, many.out);
    }
  }
}

// A bad cell refuses its own case, with the file, the line and the column or item; the
// cases around it run, and the sweep as a whole has run every case.
TEST(Sweep, ARefusedCaseGetsItsStatusAndMessageInItsRow) {
  const std::string dir = makeTemporaryDirectory();
  writeFileBytes(dir + "/broken.toml", "[requirements]\ndeadweight = -1.0\n");
  const struct {
    const char* cells;  // case,qp,metric,max_passes,length,bounds.length.lower,ship,gradients
    const char* message;
  } cases[] = {
      {"fine,,,,,,,", ""},
      {"fast,fast,,,,,,", "cases.csv:3: qp: takes 'branching' or 'exact', not 'fast'"},
      {"metric,,newton,,,,,", "cases.csv:4: metric: takes 'identity' or 'bfgs', not 'newton'"},
      {"no passes,,,0,,,,", "cases.csv:5: max_passes: takes a whole number from 1 up, not 0"},
      {"negative,,,,-5,,,", "cases.csv:6: length: a starting value must be positive, not -5"},
      // 'long' starts after "word" and four commas.
      {"word,,,,long,,,", "cases.csv:7:9: length: 'long' is not a finite number"},
      {"bounds,,,,,290,,",
       "cases.csv:8: the case's ship data: bounds.length has its lower bound 290 above its "
       "upper bound 284"},
      {"missing,,,,,,none.toml,", "cases.csv:9: ship: cannot open none.toml"},
      {"broken,,,,,,broken.toml,",
       "cases.csv:10: ship: broken.toml:2: requirements.deadweight must be positive"},
      {"quasi-Newton,branching,bfgs,,,,,", "cases.csv:11: metric: bfgs needs qp exact"},
      {"exact gradients,branching,,,,,,exact", "cases.csv:12: gradients: exact needs qp exact"},
      {"forward,,,,,,,forward",
       "cases.csv:13: gradients: takes 'central' or 'exact', not 'forward'"},
      {"fine again,,,,,,,", ""},
  };
  std::string csv = "case,qp,metric,max_passes,length,bounds.length.lower,ship,gradients\n";
  for (const auto& c : cases) csv += std::string(c.cells) + "\n";
  writeFileBytes(dir + "/cases.csv", csv);
  // The cost ratio drives the length to its upper bound, a bound the cases' cells move.
  const RunOutcome run = runBinary(dir, {"sweep", "cases.csv", "--jobs=2", "--objective=ratio"});
  ASSERT_EQ(0, run.status) << run.err;
  EXPECT_EQ("", run.err);
  const std::vector<std::string> rows = lines(run.out);
  ASSERT_EQ(std::size(cases) + 1, rows.size());
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].cells);
    const std::string& row = rows[k + 1];
    const bool refused = *cases[k].message != '\0';
    EXPECT_EQ(refused ? "1" : "0", field(rows[0], row, "status"));
    EXPECT_EQ(refused ? "refused" : "converged", field(rows[0], row, "end"));
    if (refused) {
      EXPECT_EQ(0u, field(rows[0], row, "message").find(cases[k].message))
          << field(rows[0], row, "message");
      EXPECT_EQ("", field(rows[0], row, "design.length"));
    } else {
      EXPECT_NEAR(284.0, std::stod(field(rows[0], row, "design.length")), 1e-3);
    }
  }
}

// A study that cannot be read is bad input: status 1, a message with the line and column,
// and no output file, not even an empty one.
TEST(Sweep, AnUnreadableStudyNamesTheLineAndColumnAndWritesNothing) {
  const struct {
    const char* name;
    const char* csv;
    const char* message;
  } cases[] = {
      {"unknown column", "case,length,speed\na,260,14\n",
       "shipopt: cases.csv:1:13: unknown column 'speed'; did you mean "
       "'reference_ship.service_speed' or 'requirements.service_speed'?\n"},
      {"repeated column", "gamma,penalty,gamma\n0.5,1,0.5\n",
       "shipopt: cases.csv:1:15: column 'gamma' given twice\n"},
      {"short record", "case,length\na,260\nb\n",
       "shipopt: cases.csv:3:1: a record of 1 fields under a header of 2\n"},
      {"open quote", "case,length\n\"a,260\n",
       "shipopt: cases.csv:2:1: a quoted field that never closes\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = makeTemporaryDirectory();
    writeFileBytes(dir + "/cases.csv", c.csv);
    const RunOutcome run = runBinary(dir, {"sweep", "cases.csv", "--output=rows.csv"});
    EXPECT_EQ(1, run.status);
    EXPECT_EQ(c.message, run.err);
    EXPECT_EQ("", run.out);
    EXPECT_EQ(std::vector<std::string>{"cases.csv"}, filesIn(dir));
  }
}

// Bad usage and bad inputs create no file; an output that fails is status 4 and leaves no
// partial file, and an existing output stays as it was until a sweep has written all of it.
TEST(Sweep, TheOutputFileAppearsOnlyWhole) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {"bad usage", {"--jobs=0"}, 1, "--jobs: takes a whole number from 1"},
      {"bad grid", {"--grid", "gamma=1:2:0"}, 1, "--grid gamma=1:2:0"},
      {"grid axis twice", {"--grid", "gamma=0:1:2", "--grid", "gamma=1:2:2"}, 1,
       "shipopt: --grid gamma given twice\n"},
      {"bad problem file", {"--problem=none.txt"}, 1, "cannot open none.txt"},
      {"bad ship file", {"--ship=none.toml"}, 1, "none.toml"},
      {"bad dump folder", {"--dump-dir=none"}, 1, "--dump-dir=none is not a folder"},
      {"overwrites its input", {"--problem=rows.csv"}, 1, "would overwrite the problem file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = makeTemporaryDirectory();
    writeFileBytes(dir + "/rows.csv", "earlier rows\n");
    std::vector<std::string> args = {"sweep", "--output=rows.csv"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunOutcome run = runBinary(dir, args);
    EXPECT_EQ(c.status, run.status);
    EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
    EXPECT_EQ(std::vector<std::string>{"rows.csv"}, filesIn(dir));
    EXPECT_EQ("earlier rows\n", readFileBytes(dir + "/rows.csv"));
  }

  const std::string dir = makeTemporaryDirectory();
  const RunOutcome noFolder = runBinary(dir, {"sweep", "--output=none/rows.csv"});
  EXPECT_EQ(4, noFolder.status);
  EXPECT_EQ("shipopt: cannot write none/rows.csv: No such file or directory\n", noFolder.err);
  const RunOutcome full = runBinary(dir, {"sweep"}, {"", ">/dev/full"});
  EXPECT_EQ(4, full.status);
  EXPECT_EQ("shipopt: cannot write standard output: No space left on device\n", full.err);
  // A file-size limit of one block fails the write part-way.
  const RunOutcome limited = runBinary(
      dir, {"sweep", "--grid", "gamma=0.1:0.9:200", "--output=rows.csv"}, {"ulimit -f 1;", ""});
  EXPECT_EQ(4, limited.status);
  EXPECT_EQ(0u, limited.err.find("shipopt: cannot write rows.csv: File too large")) << limited.err;
  EXPECT_EQ(std::vector<std::string>{}, filesIn(dir));

  const RunOutcome written = runBinary(dir, {"sweep", "--output=rows.csv"});
  EXPECT_EQ(0, written.status) << written.err;
  EXPECT_EQ("", written.out);
  EXPECT_EQ(2u, lines(readFileBytes(dir + "/rows.csv")).size());
}

// An output that is not a plain file is written through, never replaced: a symbolic link
// keeps pointing at its file, which gets the rows, and a named pipe stays a pipe, its reader
// getting the rows (put in its place, a file would swallow them and the reader would wait).
TEST(Sweep, AnOutputLinkOrPipeIsWrittenThroughAndStays) {
  const std::vector<std::string> grid = {"sweep", "--grid", "gamma=0.4:0.6:3"};
  const std::string dir = makeTemporaryDirectory();
  std::vector<std::string> args = grid;
  args.push_back("--output=plain.csv");
  ASSERT_EQ(0, runBinary(dir, args).status);
  const std::string rows = readFileBytes(dir + "/plain.csv");
  ASSERT_EQ(4u, lines(rows).size());

  writeFileBytes(dir + "/target.csv", "earlier rows\n");
  ASSERT_EQ(0, symlink("target.csv", (dir + "/link.csv").c_str()));
  args.back() = "--output=link.csv";
  const RunOutcome linked = runBinary(dir, args);
  EXPECT_EQ(0, linked.status) << linked.err;
  struct stat status;
  ASSERT_EQ(0, lstat((dir + "/link.csv").c_str(), &status));
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  EXPECT_EQ(rows, readFileBytes(dir + "/target.csv"));

  ASSERT_EQ(0, mkfifo((dir + "/pipe").c_str(), 0600));
  args.back() = "--output=pipe";
  // The reader is bounded in time, so that a pipe replaced by a file fails the test instead
  // of hanging it.
  const RunOutcome piped = runBinary(dir, args, {"(timeout 20 cat pipe > piped.csv &);", ""});
  EXPECT_EQ(0, piped.status) << piped.err;
  ASSERT_EQ(0, lstat((dir + "/pipe").c_str(), &status));
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
  for (int wait = 0; wait < 200 && readFileBytes(dir + "/piped.csv") != rows; ++wait) usleep(10000);
  EXPECT_EQ(rows, readFileBytes(dir + "/piped.csv"));
  EXPECT_EQ((std::vector<std::string>{"link.csv", "pipe", "piped.csv", "plain.csv", "target.csv"}),
            filesIn(dir));
}

// On a terminal the sweep tells its progress on standard error and ends the line when the
// last case is done; the rows are the same bytes as a sweep's whose standard error is a file,
// which gets nothing. `script` (util-linux) gives the sweep a pseudo-terminal.
TEST(Sweep, AProgressLineOnlyOnATerminal) {
  if (std::system("script -qec true /dev/null </dev/null >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "script(1) cannot open a pseudo-terminal here";
  }
  const std::string dir = makeTemporaryDirectory();
  const std::string sweep = std::string("'") + SHIPOPT_BINARY +
                            "' sweep --grid requirements.deadweight=150000:160000:3 --jobs=2";
  const std::string command = "cd '" + dir + "' && script -qefc \"" + sweep +
                              " --output=terminal.csv\" typescript >/dev/null 2>&1 </dev/null";
  ASSERT_EQ(0, std::system(command.c_str()));
  const std::string typescript = readFileBytes(dir + "/typescript");
  EXPECT_NE(std::string::npos, typescript.find("shipopt: 3/3 cases")) << typescript;
  EXPECT_NE(std::string::npos, typescript.find("\r")) << typescript;

  const RunOutcome plain = runBinary(
      dir, {"sweep", "--grid", "requirements.deadweight=150000:160000:3", "--output=file.csv"});
  ASSERT_EQ(0, plain.status) << plain.err;
  EXPECT_EQ("", plain.err);
  EXPECT_EQ(readFileBytes(dir + "/file.csv"), readFileBytes(dir + "/terminal.csv"));
  EXPECT_EQ(4u, lines(readFileBytes(dir + "/file.csv")).size());
}

// A progress line that a sweep leaves before its last case, stopped by a signal or by a failed
// output, still gets its line break, so that the shell's prompt or the sweep's message starts a
// line of its own. A terminal shows a line break as CR LF.
TEST(Sweep, AProgressLineCutShortIsEndedToo) {
  if (std::system("script -qec true /dev/null </dev/null >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "script(1) cannot open a pseudo-terminal here";
  }
  // Some seconds of cases on one thread: the line is drawn a few times a second.
  const std::string sweep = std::string("'") + SHIPOPT_BINARY +
                            "' sweep --grid requirements.deadweight=1e5:2e5:1000000 --jobs=1 "
                            "--output=out.csv";
  const struct {
    const char* name;
    std::string command;
    std::string after;  // what follows the line's CR LF
  } stops[] = {
      // One signal, as Ctrl-C sends, not timeout's second one to its process group.
      {"interrupted", "timeout --foreground -s INT 1 " + sweep, ""},
      // Past 20 MB the output fails (File too large) some tenths of a second in.
      {"failed output", "ulimit -f 40000; trap \\\"\\\" XFSZ; exec " + sweep,
       "shipopt: cannot write out.csv: File too large"},
  };
  for (const auto& stop : stops) {
    SCOPED_TRACE(stop.name);
    const std::string dir = makeTemporaryDirectory();
    const std::string command = "cd '" + dir + "' && script -qefc \"bash -c '" + stop.command +
                                "'\" typescript >/dev/null 2>&1 </dev/null";
    std::system(command.c_str());
    const std::string typescript = readFileBytes(dir + "/typescript");
    const std::string::size_type last = typescript.rfind("\rshipopt: ");
    ASSERT_NE(std::string::npos, last) << typescript;
    const std::string::size_type end = typescript.find('\n', last);
    ASSERT_NE(std::string::npos, end) << typescript;
    EXPECT_EQ('\r', typescript[end - 1]) << typescript;
    EXPECT_NE(std::string::npos, typescript.find("left", last)) << typescript;  // cut short
    EXPECT_EQ(stop.after, typescript.substr(end + 1, stop.after.size())) << typescript;
  }
}

// Dumps only when asked, one file per branching case, named after its row and label; a ship
// file named in the study is found beside the study, wherever the sweep runs.
TEST(Sweep, DumpsGoWhereAskedAndShipFilesBesideTheStudy) {
  const std::string dir = makeTemporaryDirectory();
  const std::string study = dir + "/study";
  const std::string dumps = dir + "/dumps";
  ASSERT_EQ(0, std::system(("mkdir " + study + " " + dumps).c_str()));
  writeFileBytes(study + "/tanker.toml", "[bounds]\nlength = [250.0, 290.0]\n");
  writeFileBytes(study + "/cases.csv",
                 "case,qp,ship\ntanker,exact,tanker.toml\n,branching,\na/b c,branching,\n");
  // The cost ratio takes the tanker to its own length bound, 290 m.
  const RunOutcome plain = runBinary(dir, {"sweep", "study/cases.csv", "--objective=ratio"});
  ASSERT_EQ(0, plain.status) << plain.err;
  EXPECT_EQ((std::vector<std::string>{"dumps", "study"}), filesIn(dir));
  const std::vector<std::string> rows = lines(plain.out);
  ASSERT_EQ(4u, rows.size());
  EXPECT_NEAR(290.0, std::stod(field(rows[0], rows[1], "design.length")), 1e-3);

  const RunOutcome dumped =
      runBinary(dir, {"sweep", "study/cases.csv", "--objective=ratio", "--dump-dir=dumps"});
  ASSERT_EQ(0, dumped.status) << dumped.err;
  EXPECT_EQ(plain.out, dumped.out);
  EXPECT_EQ((std::vector<std::string>{"1.txt", "2-a_b_c.txt"}), filesIn(dumps));
  // The dump holds a tableau: rows of numbers.
  EXPECT_NE(std::string::npos, readFileBytes(dumps + "/1.txt").find('.'));
}

// What a picture needs is checked before any case runs; a study it cannot show is bad usage.
TEST(Sweep, PlotsOneOrTwoVariedNumbersOrTheStarts) {
  const std::string studies = makeTemporaryDirectory();
  const std::string example = std::string(SHIPOPT_FIXTURES) + "/../../examples/study.csv";
  const std::string text = studies + "/text.csv";
  writeFileBytes(text, "requirements.deadweight,qp\n150000,exact\n160000,branching\n");
  const std::string gap = studies + "/gap.csv";
  writeFileBytes(gap, "case,requirements.deadweight\na,150000\nb,\nc,160000\n");
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* message;  // empty: drawn
    const char* label = "";  // a drawn axis label, with the unit of the ship data key
  } cases[] = {
      {"one parameter", {"--grid", "requirements.deadweight=140000:180000:5"}, "",
       "requirements.deadweight (t)"},
      {"two parameters",
       {"--grid", "requirements.deadweight=140000:180000:3", "--grid",
        "requirements.capacity=170000:190000:3"},
       "", "requirements.capacity (m³)"},
      {"a starting value in metres", {"--grid", "length=260:270:2"}, "", "length (m)"},
      {"starts", {"--starts=6"}, ""},
      {"nothing varies", {}, "shipopt: --plot: no number varies from case to case\n"},
      {"three parameters",
       {"--grid", "gamma=0.4:0.6:2", "--grid", "penalty=1:2:2", "--grid", "length=260:270:2"},
       "shipopt: --plot draws one or two varied numbers, and 3 vary: gamma, penalty, length\n"},
      // Empty cells make a column vary too, but the cause is the number of columns, and qp.
      {"the example study", {example},
       "shipopt: --plot draws one or two varied numbers, and 4 vary: requirements.deadweight, "
       "requirements.capacity, length, block_coefficient\n"},
      {"a text column", {text},
       "shipopt: --plot draws studies that vary numbers, and column 'qp' varies\n"},
      {"a number missing", {gap},
       "shipopt: --plot: column 'requirements.deadweight' has no number in row 1\n"},
      {"starts of many cases",
       {"--grid", "gamma=0.4:0.6:2", "--starts=3"},
       "shipopt: --plot draws the spread starts of one case; this study has 2 cases\n"},
      {"a shard", {"--grid", "gamma=0.4:0.6:2", "--shard=1/2"},
       "shipopt: --plot draws a whole study, not one shard of it\n"},
      {"unknown format", {"--grid", "gamma=0.4:0.6:2", "--plot=study.gif"}, "study.gif"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = makeTemporaryDirectory();
    std::vector<std::string> args = {"sweep", "--output=rows.csv"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    if (c.args.empty() || c.args.back().rfind("--plot", 0) != 0) args.push_back("--plot=study.svg");
    const RunOutcome run = runBinary(dir, args);
    if (*c.message == '\0') {
      EXPECT_EQ(0, run.status) << run.err;
      EXPECT_EQ("", run.err);
      EXPECT_EQ((std::vector<std::string>{"rows.csv", "study.svg"}), filesIn(dir));
      const std::string svg = readFileBytes(dir + "/study.svg");
      EXPECT_NE(std::string::npos, svg.find("<svg"));
      EXPECT_NE(std::string::npos, svg.find(c.label)) << c.label;
    } else {
      EXPECT_EQ(1, run.status);
      EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
      EXPECT_EQ(std::vector<std::string>{}, filesIn(dir));
    }
  }
}

// Parsed back, a CSV row and a JSON line of the same case hold the same values, each CSV
// column named by the JSON line's path to it (a dot for each level, "inputs." for the case's
// cells, g.<id> and u.<id> for a constraint's value and multiplier).
TEST(Sweep, CsvAndJsonLinesNameEveryFieldAlike) {
  const std::string dir = makeTemporaryDirectory();
  // A refused case (the negative deadweight) and one with fewer constraints beside full ones.
  writeFileBytes(dir + "/cases.csv",
                 "case,requirements.deadweight,objective\nfull,150000,ratio\n"
                 "cost,170000,building-cost\nrefused,-5,\n");
  writeFileBytes(dir + "/few.txt", "4 10\n264 45 23.2 0.8214\n1 0.5 0.001 0.001\n");
  for (const std::vector<std::string>& study :
       {std::vector<std::string>{"sweep", "cases.csv"},
        std::vector<std::string>{"sweep", "cases.csv", "--problem=few.txt"},
        std::vector<std::string>{"sweep", "--grid", "requirements.deadweight=150000:190000:3"}}) {
    std::vector<std::string> args = study;
    const RunOutcome csv = runBinary(dir, args);
    args.push_back("--format=jsonl");
    const RunOutcome json = runBinary(dir, args);
    ASSERT_EQ(0, csv.status) << csv.err;
    ASSERT_EQ(0, json.status) << json.err;
    const std::vector<std::string> rows = lines(csv.out);
    const std::vector<std::string> documents = lines(json.out);
    ASSERT_EQ(documents.size() + 1, rows.size());
    const std::vector<std::string> names = fields(rows[0]);
    EXPECT_EQ(names.size(), std::set<std::string>(names.begin(), names.end()).size());
    for (std::size_t k = 0; k < documents.size(); ++k) {
      SCOPED_TRACE(rows[k + 1]);
      const Json d = Json::parse(documents[k]);
      // Written directly, the line is the JSON library's own dump of what it holds.
      EXPECT_EQ(d.dump(-1, ' ', false, Json::error_handler_t::replace), documents[k]);
      const std::vector<std::string> values = fields(rows[k + 1]);
      ASSERT_EQ(names.size(), values.size());
      for (std::size_t c = 0; c < names.size(); ++c) {
        SCOPED_TRACE(names[c]);
        const std::string& name = names[c];
        Json expected;
        if (name.rfind("inputs.", 0) == 0) {
          expected = d["inputs"][name.substr(7)];
        } else if (name.rfind("g.", 0) == 0 || name.rfind("u.", 0) == 0) {
          for (const Json& g : d.value("constraints", Json::array())) {
            if (g["id"] == name.substr(2)) expected = g[name[0] == 'g' ? "value" : "multiplier"];
          }
        } else if (name.rfind("changes.", 0) == 0) {
          const Json verdict = d.value("verdict", Json::object());
          for (const Json& change : verdict.value("changes", Json::array())) {
            if (change["key"] == name.substr(8)) expected = change["to"];
          }
        } else {
          expected = d;
          for (std::string::size_type from = 0, dot = 0; dot != std::string::npos;
               from = dot + 1) {
            dot = name.find('.', from);
            const std::string key = name.substr(from, dot - from);
            expected = expected.contains(key) ? expected[key] : Json();
          }
        }
        if (expected.is_number()) {
          ASSERT_FALSE(values[c].empty());
          EXPECT_EQ(expected.get<double>(), std::stod(values[c]));
        } else if (expected.is_string()) {
          EXPECT_EQ(expected.get<std::string>(), values[c]);
        } else if (expected.is_boolean()) {
          EXPECT_EQ(expected.get<bool>() ? "true" : "false", values[c]);
        } else {
          EXPECT_TRUE(expected.is_null()) << expected.dump();
          EXPECT_EQ("", values[c]);
        }
      }
    }
  }
}

// With --sensitivities every row gains d_objective.<key> and d_building_cost.<key>, the same
// numbers as the JSON line's, and a case that failed has them empty. 190000 t is more than
// the built-in bounds can carry: it cannot converge.
TEST(Sweep, SensitivitiesAreColumnsOfTheirOwnAndAgreeWithJsonLines) {
  const std::string dir = makeTemporaryDirectory();
  std::vector<std::string> args = {"sweep",           "--grid",
                                   "requirements.deadweight=150000:190000:3",
                                   "--metric=bfgs",   "--gradients=exact",
                                   "--sensitivities"};
  const RunOutcome csv = runBinary(dir, args);
  args.push_back("--format=jsonl");
  const RunOutcome json = runBinary(dir, args);
  ASSERT_EQ(0, csv.status) << csv.err;
  const std::vector<std::string> rows = lines(csv.out);
  const std::vector<std::string> documents = lines(json.out);
  ASSERT_EQ(4u, rows.size());
  ASSERT_EQ(3u, documents.size());
  for (std::size_t k = 0; k < documents.size(); ++k) {
    SCOPED_TRACE(k);
    const Json d = Json::parse(documents[k]);
    const std::string& row = rows[k + 1];
    for (const char* key : {"requirements.deadweight", "reference_ship.machinery_cost_rate",
                            "bounds.depth.upper"}) {
      const std::string objective = field(rows[0], row, std::string("d_objective.") + key);
      const std::string cost = field(rows[0], row, std::string("d_building_cost.") + key);
      if (d["end_reason"] != "converged") {
        EXPECT_EQ("", objective);
        EXPECT_EQ("", cost);
        EXPECT_TRUE(d["sensitivities"].is_null());
        continue;
      }
      EXPECT_EQ(d["sensitivities"][key]["objective"].get<double>(), std::stod(objective));
      EXPECT_EQ(d["sensitivities"][key]["building_cost"].get<double>(), std::stod(cost));
    }
    if (d["end_reason"] == "converged") {
      const std::string rate = "d_building_cost.reference_ship.machinery_cost_rate";
      EXPECT_NEAR(1281.0, std::stod(field(rows[0], row, rate)), 1e-6);
    }
  }
  EXPECT_NE("converged", Json::parse(documents[2])["end_reason"]);
}

}  // namespace shipopt::detail
