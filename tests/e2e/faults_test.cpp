// Whole runs under hostile problem files, arguments and outputs: each row is what a user or
// an attacker tried, and what the program must then do.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "run_support.h"

namespace shipopt::detail {

namespace {

const std::string kCases = std::string(SHIPOPT_FIXTURES) + "/cases/";

const char kReference[] = "4 14\n264 45 23.2 0.8214\n1 0.5 0.001 0.001\n";
// With a single constraint nothing holds the depth up: the exact direction drives the design
// out of the model's range, where its values are NaN.
const char kOneConstraint[] = "4 1\n264 45 23.2 0.8214\n1 0.5 0.001 0.001\n";
// A depth of 1 and the block coefficient written as the octal-looking 024 (read as the real
// 24): the first exact pass left the model's range while the bounds were linearised ratios.
const char kLowDepth[] = "4 14 274 45 1 024 0.7 1 0.5 0.001 0.002";
// The block coefficient is unbounded with three constraints and turns negative.
const char kThreeConstraints[] = "4 3 273.8983 45.0000 22.1565 0.5014 1 0.5 0.001 0.001";
// Exact passes that oscillate without converging, at thousands of passes a second.
const char kEndless[] =
    "4 7\n247.371 48.4894 27.931 0.682995\n2.62527 0.13159 3.24293e-06 5.16629e-05\n";

// The warnings of the starts above that lie outside the bounds.
const char kEndlessWarning[] =
    "shipopt: warning: the start's length 247.371 m is below its lower bound 250 m; the run "
    "goes on\n";
const char kLowDepthWarnings[] =
    "shipopt: warning: the start's depth 1 m is below its lower bound 20 m; the run goes on\n"
    "shipopt: warning: the start's block coefficient 24 is above its upper bound 0.9; the run "
    "goes on\n";

const char kNotFinite[] =
    "shipopt: the direction-finding subproblem failed: the subproblem holds a value that is "
    "not finite; the iteration cannot continue\n";
const char kStdoutFull[] = "shipopt: cannot write standard output: No space left on device\n";
const char kPassHeader[] = "\n\xBB\xF5\xB7\xCE\xBF\xEE \xBC\xB3\xB0\xE8 \xBA\xAF\xBC\xF6 \xB0\xAA\n";

std::string fixtureProblem(const std::string& name) {
  return readFileBytes(kCases + name + "/ship.txt");
}

int occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::string::size_type at = text.find(part); at != std::string::npos;
       at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

struct FaultCase {
  std::string name;
  std::string problem;                // ship.txt; empty: made a folder instead
  std::vector<std::string> args;
  ShellWrap shell;
  std::vector<std::string> folders;   // made before the run
  std::vector<std::pair<std::string, std::string>> links;  // name → target, made before
  int status;
  bool stdoutEmpty;
  std::string err;                    // standard error, exactly
  std::vector<std::string> filesAfter;  // every name in the folder afterwards, sorted
  int passes = -1;                    // pass blocks on standard output; -1: not checked
  std::string sameStdoutAs;           // a case fixture whose stdout this run repeats
  std::string csvOnly;                // a file that must hold CSV rows and nothing else
};

TEST(Faults, EachRunEndsAsDocumented) {
  const std::string tooLong = "4 " + std::string(100000, '1') + " 264 45 23.2 0.8214";
  const FaultCase cases[] = {
      // Out-of-range designs in either mode: a failed subproblem, final report, status 3.
      {"exact, one constraint", kOneConstraint, {"--qp=exact"}, {}, {}, {}, 3, false,
       kNotFinite, {"ship.txt"}, -1, "", ""},
      // … but not with the bounds, which exact mode keeps every trial within: this start is
      // brought inside them on the first pass and ends at the optimum.
      {"exact, depth 1", kLowDepth, {"--qp=exact"}, {}, {}, {}, 0, false,
       kLowDepthWarnings, {"ship.txt"}, -1, "", ""},
      {"branching, three constraints", kThreeConstraints, {}, {}, {}, {}, 3, false, kNotFinite,
       {"output.txt", "ship.txt"}, -1, "", ""},

      // Exact mode ends by itself; --max-passes bounds either mode.
      {"exact, default limit", kEndless, {"--qp=exact"}, {}, {}, {}, 3, false,
       std::string(kEndlessWarning) + "shipopt: no convergence within 10000 passes\n",
       {"ship.txt"}, 10000, "", ""},
      {"exact, --max-passes=3", kEndless, {"--qp=exact", "--max-passes=3"}, {}, {}, {}, 3,
       false, std::string(kEndlessWarning) + "shipopt: no convergence within 3 passes\n",
       {"ship.txt"}, 3, "", ""},
      {"branching, --max-passes=1", fixtureProblem("gives-up-later"), {"--max-passes=1"}, {},
       {}, {}, 3, false,
       "shipopt: warning: subproblem search ended without a complementary solution after "
       "14752 pivots; using its last feasible point\n"
       "shipopt: no convergence within 1 passes\n",
       {"output.txt", "ship.txt"}, 1, "", ""},
      // The exact run from the reference ship converges after 384 passes.
      {"exact, a limit the run does not reach", kReference, {"--qp=exact", "--max-passes=400"},
       {}, {}, {}, 0, false, "", {"ship.txt"}, 56, "", ""},

      // Standard output that refuses writes: the message and status 4.
      {"run into a full disk", kReference, {}, {"", ">/dev/full"}, {}, {}, 4, true,
       kStdoutFull, {"output.txt", "ship.txt"}, -1, "", ""},
      {"report into a full disk", kReference, {"--qp=exact", "--report"}, {"", ">/dev/full"},
       {}, {}, 4, true, kStdoutFull, {"ship.txt"}, -1, "", ""},
      // The JSON document is written at once, after the run: its failure said "Input/output
      // error", the flush's stand-in, where the classic text gave the true reason.
      {"JSON into a full disk", kReference, {"--qp=exact", "--format=json"}, {"", ">/dev/full"},
       {}, {}, 4, true, kStdoutFull, {"ship.txt"}, -1, "", ""},
      {"branching JSON into a full disk", kReference, {"--format=json"}, {"", ">/dev/full"}, {},
       {}, 4, true, std::string(kReferenceStartStall) + kStdoutFull, {"output.txt", "ship.txt"},
       -1, "", ""},
      {"help into a full disk", kReference, {"--help"}, {"", ">/dev/full"}, {}, {}, 4, true,
       kStdoutFull, {"ship.txt"}, -1, "", ""},
      {"version into a full disk", kReference, {"--version"}, {"", ">/dev/full"}, {}, {}, 4,
       true, kStdoutFull, {"ship.txt"}, -1, "", ""},
      {"standard output past a size limit", kEndless, {"--qp=exact"}, {"ulimit -f 1;", ""}, {},
       {}, 4, false,
       std::string(kEndlessWarning) + "shipopt: cannot write standard output: File too large\n",
       {"ship.txt"}, -1, "", ""},
      {"history past a size limit", kEndless, {"--qp=exact", "--history=h.csv"},
       {"ulimit -f 1;", ">/dev/null"}, {}, {}, 4, true,
       std::string(kEndlessWarning) + "shipopt: cannot write h.csv: File too large\n",
       {"h.csv", "ship.txt"}, -1, "", ""},
      {"history into a full disk", kReference, {"--history=/dev/full"}, {}, {}, {}, 4, true,
       "shipopt: cannot write /dev/full: No space left on device\n", {"ship.txt"}, -1, "", ""},

      // A history that would overwrite another file: bad usage, nothing created.
      {"history is the problem file", kReference, {"--history=ship.txt"}, {}, {}, {}, 1, true,
       "shipopt: --history=ship.txt would overwrite the problem file ship.txt\n",
       {"ship.txt"}, -1, "", ""},
      {"history is the problem file by another path", kReference,
       {"--history=sub/../ship.txt"}, {}, {"sub"}, {}, 1, true,
       "shipopt: --history=sub/../ship.txt would overwrite the problem file ship.txt\n",
       {"ship.txt", "sub"}, -1, "", ""},
      {"history is a link to the problem file", kReference, {"--history=h.csv"}, {}, {},
       {{"h.csv", "ship.txt"}}, 1, true,
       "shipopt: --history=h.csv would overwrite the problem file ship.txt\n",
       {"h.csv", "ship.txt"}, -1, "", ""},
      {"history is the tableau file", kReference, {"--history=./output.txt"}, {}, {}, {}, 1,
       true, "shipopt: --history=./output.txt would overwrite the tableau file output.txt\n",
       {"ship.txt"}, -1, "", ""},
      {"history is a link to a tableau file not yet written", kReference, {"--history=h.csv"},
       {}, {}, {{"h.csv", "output.txt"}}, 1, true,
       "shipopt: --history=h.csv would overwrite the tableau file output.txt\n",
       {"h.csv", "ship.txt"}, -1, "", ""},
      // The tableau file truncates what it names, so it may not name an input either.
      {"dump is the problem file", kReference, {"--dump=ship.txt"}, {}, {}, {}, 1, true,
       "shipopt: --dump=ship.txt would overwrite the problem file ship.txt\n", {"ship.txt"},
       -1, "", ""},
      {"the default dump is the problem file", kReference, {"--problem=output.txt"}, {}, {},
       {{"output.txt", "ship.txt"}}, 1, true,
       "shipopt: --dump=output.txt would overwrite the problem file output.txt\n",
       {"output.txt", "ship.txt"}, -1, "", ""},
      {"exact mode writes no tableau, so the dump may name the problem file", kReference,
       {"--qp=exact", "--dump=ship.txt", "--max-passes=1"}, {}, {}, {}, 3, false,
       "shipopt: no convergence within 1 passes\n", {"ship.txt"}, 1, "", ""},
      {"exact mode writes no tableau, so output.txt may hold the history", kReference,
       {"--qp=exact", "--history=output.txt"}, {}, {}, {}, 0, false, "",
       {"output.txt", "ship.txt"}, -1, "", "output.txt"},
      // A closed descriptor 1 is not taken by the history: the report goes nowhere.
      {"standard output closed", kReference, {"--history=h.csv"}, {"", ">&-"}, {}, {}, 0, true,
       kReferenceStartStall, {"h.csv", "output.txt", "ship.txt"}, -1, "", "h.csv"},

      // The tableau file cannot be written: a warning even when the first search gives up.
      {"output.txt is a folder, first search gives up", fixtureProblem("gives-up-first"), {},
       {}, {"output.txt"}, {}, 2, false,
       "shipopt: warning: cannot write output.txt; the search goes on without it\n",
       {"output.txt", "ship.txt"}, -1, "gives-up-first", ""},

      // Problem files that are refused with a message that says why.
      {"ship.txt is a folder", "", {}, {}, {}, {}, 1, true,
       "shipopt: cannot read ship.txt: Is a directory\n", {"ship.txt"}, -1, "", ""},
      {"a byte-order mark before the reference ship", "\xEF\xBB\xBF" + std::string(kReference),
       {}, {}, {}, {}, 0, false, kReferenceStartStall, {"output.txt", "ship.txt"}, -1,
       "reference-start", ""},
      {"half a byte-order mark", "\xEF\xBB" + std::string(kReference), {}, {}, {}, {}, 1, true,
       "shipopt: ship.txt: design variable count is not a number\n", {"ship.txt"}, -1, "", ""},
      {"a starting value below the smallest double", "4 14 264 45 23.2 1e-400 1 0.5 1 1", {},
       {}, {}, {}, 1, true, "shipopt: ship.txt: starting value 4 is out of range\n",
       {"ship.txt"}, -1, "", ""},
      {"a count of a hundred thousand digits", tooLong, {}, {}, {}, {}, 1, true,
       "shipopt: ship.txt: constraint count is not a number\n", {"ship.txt"}, -1, "", ""},

      // An empty value after '=' is the value given, not a cue to take the next argument.
      {"an empty history name before another option", kReference,
       {"--qp=exact", "--history=", "--max-passes=3"}, {}, {}, {}, 1, true,
       "shipopt: --history: needs a file name\nRun 'shipopt --help' for the options.\n",
       {"ship.txt"}, -1, "", ""},
      {"an empty sweep output name before another option", kReference,
       {"sweep", "--output=", "--max-passes=1"}, {}, {}, {}, 1, true,
       "shipopt: --output: needs a file name\nRun 'shipopt sweep --help' for the options.\n",
       {"ship.txt"}, -1, "", ""},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = makeTemporaryDirectory();
    if (c.problem.empty()) {
      ASSERT_EQ(0, mkdir((dir + "/ship.txt").c_str(), 0755));
    } else {
      writeFileBytes(dir + "/ship.txt", c.problem);
    }
    for (const std::string& folder : c.folders) {
      ASSERT_EQ(0, mkdir((dir + "/" + folder).c_str(), 0755));
    }
    for (const auto& link : c.links) {
      ASSERT_EQ(0, symlink(link.second.c_str(), (dir + "/" + link.first).c_str()));
    }
    const RunOutcome run = runBinary(dir, c.args, c.shell);
    EXPECT_EQ(c.status, run.status);
    EXPECT_EQ(c.stdoutEmpty, run.out.empty());
    EXPECT_EQ(c.err, run.err);
    EXPECT_EQ(c.filesAfter, filesIn(dir));
    if (!c.problem.empty()) {
      EXPECT_EQ(c.problem, readFileBytes(dir + "/ship.txt"));
    }
    if (c.passes >= 0) {
      EXPECT_EQ(c.passes, occurrences(run.out, kPassHeader));
    }
    if (!c.sameStdoutAs.empty()) {
      EXPECT_EQ(readFileBytes(kCases + c.sameStdoutAs + "/stdout"), run.out);
    }
    if (!c.csvOnly.empty()) {
      std::istringstream rows(readFileBytes(dir + "/" + c.csvOnly));
      std::string row;
      ASSERT_TRUE(std::getline(rows, row));
      EXPECT_EQ(0u, row.rfind("pass,length,", 0)) << row;
      while (std::getline(rows, row)) {
        EXPECT_EQ(13, occurrences(row, ",")) << row;
        EXPECT_EQ(std::string::npos, row.find("x[")) << row;
      }
    }
  }
}


// Ship data and studies that an attacker hands over: each row writes its input files (none
// of them ship.txt, which the runs do not read) and named pipes that nobody writes, runs the
// program, and checks the status, standard error and the folder afterwards. A case of a
// study refused in its row leaves the sweep going on: its message is looked for in the rows.
struct InputFault {
  std::string name;
  std::vector<std::pair<std::string, std::string>> inputs;  // name → bytes; unchanged after
  std::vector<std::string> fifos;
  std::vector<std::string> args;
  int status;
  std::string err;  // standard error, exactly
  std::vector<std::string> filesAfter;  // every name in the folder afterwards, sorted
  std::vector<std::string> rowsHold;    // texts that rows.csv holds
};

TEST(Faults, HostileShipDataAndStudiesAreRefusedAsDocumented) {
  const std::string cases = "case,ship\nzero,/dev/zero\npipe,pipe\nplain,\n";
  std::string deep = "[requirements]\n";
  for (int k = 0; k < 40000; ++k) deep += "a.";
  deep += "b = 1\n";
  const std::string cut = "\xE2\x80\xA6";  // the ellipsis of an echoed item cut short
  const std::string megabyteName(1 << 20, 'v');
  const std::string floodKey(5 << 20, 'k');
  const std::string floodWord(10 << 20, 'w');
  const InputFault faults[] = {
      // Floods: each was refused in seconds, with its whole item echoed in the message.
      {"a study's column name of a megabyte", {{"cases.csv", "case," + megabyteName + "\n"}}, {},
       {"sweep", "cases.csv"}, 1,
       "shipopt: cases.csv:1:6: unknown column '" + megabyteName.substr(0, 200) + cut + "'\n",
       {"cases.csv"}, {}},
      {"ship data with a key of five megabytes",
       {{"s.toml", "[reference_ship]\n" + floodKey + " = 1\n"}}, {}, {"--ship=s.toml"}, 1,
       "shipopt: s.toml:2: unknown key reference_ship." + floodKey.substr(0, 185) + cut + "\n",
       {"s.toml"}, {}},
      {"ship data with a machinery law of ten megabytes",
       {{"s.toml", "[model]\nmachinery = \"" + floodWord + "\"\n"}}, {}, {"--ship=s.toml"}, 1,
       "shipopt: s.toml:2: model.machinery must be \"constant\", \"admiralty\" or "
       "\"admiralty-fitted\", not \"" + floodWord.substr(0, 200) + cut + "\"\n",
       {"s.toml"}, {}},
      // C1 controls and bidirectional overrides are escaped as the C0 bytes are.
      {"ship data with a CSI and a right-to-left override in a key",
       {{"c.toml", "[reference_ship]\n\"x\u009b2J\u202ey\" = 1\n"}}, {}, {"--ship=c.toml"}, 1,
       "shipopt: c.toml:2: unknown key reference_ship.x\\xc2\\x9b2J\\xe2\\x80\\xaey\n",
       {"c.toml"}, {}},
      {"a study with a raw CSI byte and an isolate in a column's name",
       {{"cases.csv", "case,a\x9b" "31m\xE2\x81\xA6\n"}}, {}, {"sweep", "cases.csv"}, 1,
       "shipopt: cases.csv:1:6: unknown column 'a\\x9b31m\\xe2\\x81\\xa6'\n", {"cases.csv"}, {}},
      // A file read whole is refused past its limit without filling the memory, also when
      // its size says nothing (a file of /proc).
      {"ship data from a file that never ends", {}, {}, {"--qp=exact", "--ship=/proc/self/pagemap"},
       1,
       "shipopt: cannot read /proc/self/pagemap: larger than 16 MB, the limit for a ship data "
       "file\n",
       {}, {}},
      {"a case's ship file named by a megabyte",
       {{"cases.csv", "case,ship\nlong," + megabyteName + "\nplain,\n"}}, {},
       {"sweep", "cases.csv", "--max-passes=1", "--output=rows.csv"}, 0, "",
       {"cases.csv", "rows.csv"},
       {"cases.csv:2: ship: cannot open " + megabyteName.substr(0, 200) + cut +
            ": File name too long,",
        "plain,,3,stopped,pass-limit"}},
      {"a case's ship file with a zero byte in its name",
       {{"t.toml", ""},
        {"cases.csv", std::string("case,ship\nnul,t.toml") + '\0' + "junk\nplain,\n"}},
       {}, {"sweep", "cases.csv", "--max-passes=1", "--output=rows.csv"}, 0, "",
       {"cases.csv", "rows.csv", "t.toml"},
       {"cases.csv:2: ship: cannot open t.toml\\x00junk: a file name cannot hold a zero byte",
        "plain,,3,stopped,pass-limit"}},

      // Nesting that would run the TOML reader out of stack is refused before it reads.
      {"ship data nested forty thousand deep", {{"deep.toml", deep}}, {},
       {"--qp=exact", "--ship=deep.toml"}, 1,
       "shipopt: deep.toml:2: tables, keys and arrays nest deeper than 64 levels\n",
       {"deep.toml"}, {}},
      {"a case's ship data nested forty thousand deep",
       {{"deep.toml", deep}, {"cases.csv", "case,ship\ndeep,deep.toml\nplain,\n"}}, {},
       {"sweep", "cases.csv", "--max-passes=1", "--output=rows.csv"}, 0, "",
       {"cases.csv", "deep.toml", "rows.csv"},
       {"cases.csv:2: ship: deep.toml:2: tables, keys and arrays nest deeper than 64 levels",
        "plain,,3,stopped,pass-limit"}},

      // Figures each finite whose products are not: the building cost was inf and the run
      // reported convergence, status 0.
      {"ship data whose steel cost overflows",
       {{"s.toml", "[reference_ship]\nsteel_cost_rate = 1e308\n"}}, {},
       {"--qp=exact", "--report", "--no-dump", "--ship=s.toml"}, 1,
       "shipopt: s.toml:2: reference_ship.steel_cost_rate 1e+308 is too large: the steel cost "
       "is not finite at the design (L, B, D, Cb) = (250, 45, 20, 0.5) within the bounds\n",
       {"s.toml"}, {}},
      {"a case whose steel cost overflows",
       {{"cases.csv", "case,reference_ship.steel_cost_rate\ncostly,1e308\nplain,\n"}}, {},
       {"sweep", "cases.csv", "--max-passes=1", "--output=rows.csv"}, 0, "",
       {"cases.csv", "rows.csv"},
       {"costly,1e308,1,refused,refused,\"cases.csv:2: the case's ship data: "
        "reference_ship.steel_cost_rate 1e+308 is too large",
        "plain,,3,stopped,pass-limit"}},
      // Control bytes that the input holds are escaped in the messages that echo it, so they
      // neither reach the terminal nor begin a line of their own.
      {"ship data with control bytes in a key",
       {{"c.toml", "[reference_ship]\n\"x\\u001b[2Jy\\nshipopt: fake\\u0000\" = 1\n"}}, {},
       {"--ship=c.toml"}, 1,
       "shipopt: c.toml:2: unknown key reference_ship.x\\x1b[2Jy\\nshipopt: fake\\x00\n",
       {"c.toml"}, {}},
      {"a study with control bytes in a column's name", {{"cases.csv", "case,\x1b]0;t\x07\n"}},
       {}, {"sweep", "cases.csv"}, 1,
       "shipopt: cases.csv:1:6: unknown column '\\x1b]0;t\\x07'\n", {"cases.csv"}, {}},
      {"a file name with a line break", {}, {}, {"--ship=a\nshipopt: fake"}, 1,
       "shipopt: cannot open a\\nshipopt: fake: No such file or directory\n", {}, {}},
      {"an argument with an escape sequence", {}, {}, {"\x1b[2J"}, 1,
       "shipopt: unknown argument '\\x1b[2J'\nRun 'shipopt --help' for the options.\n", {},
       {}},
      // A grid whose span overflows a double: its points, and the picture's axis, are
      // computed without it (they were -nan and inf, and the picture blamed row 0).
      {"a grid from -1e308 to 1e308, drawn", {}, {},
       {"sweep", "--grid", "penalty=-1e308:1e308:5", "--max-passes=1", "--plot=p.svg",
        "--output=rows.csv"},
       0, "", {"p.svg", "rows.csv"},
       {"\n0,-1e+308,3,", "\n1,-5e+307,3,", "\n2,0,3,", "\n3,5e+307,3,", "\n4,1e+308,3,"}},
      // Inputs that are no regular file are refused before a read that might never end (a
      // device) or never start (a pipe that nobody writes).
      {"ship data from an endless device", {}, {}, {"--qp=exact", "--ship=/dev/zero"}, 1,
       "shipopt: cannot read /dev/zero: not a regular file\n", {}, {}},
      {"ship data from a pipe nobody writes", {}, {"pipe"}, {"--qp=exact", "--ship=pipe"}, 1,
       "shipopt: cannot read pipe: not a regular file\n", {"pipe"}, {}},
      {"a study from an endless device", {}, {}, {"sweep", "/dev/urandom", "--output=rows.csv"},
       1, "shipopt: cannot read /dev/urandom: not a regular file\n", {}, {}},
      {"a study from a pipe nobody writes", {}, {"pipe"}, {"sweep", "pipe"}, 1,
       "shipopt: cannot read pipe: not a regular file\n", {"pipe"}, {}},
      {"a case's ship file an endless device or a pipe", {{"cases.csv", cases}}, {"pipe"},
       {"sweep", "cases.csv", "--max-passes=1", "--output=rows.csv"}, 0, "",
       {"cases.csv", "pipe", "rows.csv"},
       {"cases.csv:2: ship: cannot read /dev/zero: not a regular file",
        "cases.csv:3: ship: cannot read pipe: not a regular file",
        "plain,,3,stopped,pass-limit"}},
  };
  for (const InputFault& c : faults) {
    SCOPED_TRACE(c.name);
    const std::string dir = makeTemporaryDirectory();
    for (const auto& input : c.inputs) writeFileBytes(dir + "/" + input.first, input.second);
    for (const std::string& fifo : c.fifos) {
      ASSERT_EQ(0, mkfifo((dir + "/" + fifo).c_str(), 0600));
    }
    const RunOutcome run = runBinary(dir, c.args);
    EXPECT_EQ(c.status, run.status);
    EXPECT_EQ("", run.out);
    EXPECT_EQ(c.err, run.err);
    EXPECT_EQ(c.filesAfter, filesIn(dir));
    for (const auto& input : c.inputs) {
      EXPECT_EQ(input.second, readFileBytes(dir + "/" + input.first));
    }
    const std::string rows = c.rowsHold.empty() ? "" : readFileBytes(dir + "/rows.csv");
    for (const std::string& text : c.rowsHold) {
      EXPECT_NE(std::string::npos, rows.find(text)) << text << "\n" << rows;
    }
  }
}

TEST(Faults, AShipDataFileLargerThanItsLimitIsRefusedAtOnce) {
  // A sparse file of 50 GB was read into memory until the run ended as "out of memory".
  const struct {
    const char* name;
    const char* make;  // shell words that make s.toml
  } cases[] = {
      {"50 GB, all a hole", "truncate -s 50G s.toml &&"},
      {"a byte past the limit", "head -c 16777217 /dev/zero | tr '\\0' '#' > s.toml &&"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = makeTemporaryDirectory();
    const RunOutcome run =
        runBinary(dir, {"--start=264,45,23.2,0.8214", "--ship=s.toml"}, {c.make, ""});
    EXPECT_EQ(1, run.status);
    EXPECT_EQ("", run.out);
    EXPECT_EQ("shipopt: cannot read s.toml: larger than 16 MB, the limit for a ship data file\n",
              run.err);
    EXPECT_EQ(std::vector<std::string>{"s.toml"}, filesIn(dir));
    std::remove((dir + "/s.toml").c_str());
  }
}

TEST(Faults, ACasesRecordLongerThanItsLimitIsRefusedWithItsLine) {
  // A cases file is read as its cases run, but one record with no line break in it (a sparse
  // file) was gathered until the sweep ended as "out of memory", status 3.
  const struct {
    const char* name;
    const char* make;  // shell words that make c.csv
    const char* line;  // of the record refused
  } cases[] = {
      {"50 GB, all a hole", "truncate -s 50G c.csv &&", "1"},
      {"a case a byte past the limit",
       "{ printf 'case\nshort\n'; head -c 16777217 /dev/zero | tr '\\0' x; } > c.csv &&", "3"},
      {"a quoted case past the limit",
       "{ printf 'case\n\"'; head -c 16777217 /dev/zero | tr '\\0' x; } > c.csv &&", "2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = makeTemporaryDirectory();
    const RunOutcome run = runBinary(dir, {"sweep", "c.csv", "--output=out.csv"}, {c.make, ""});
    EXPECT_EQ(1, run.status);
    EXPECT_EQ("", run.out);
    EXPECT_EQ(std::string("shipopt: c.csv:") + c.line +
                  ":1: a record longer than 16 MB, the limit for a record of a cases file\n",
              run.err);
    EXPECT_EQ(std::vector<std::string>{"c.csv"}, filesIn(dir));
    std::remove((dir + "/c.csv").c_str());
  }
}

}  // namespace

}  // namespace shipopt::detail
