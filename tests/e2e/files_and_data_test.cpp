/*
 * Runs the program in temporary folders and checks its exit status, its two output streams and the
 * files it leaves behind. What it should print and dump comes from recorded fixtures: fixture()
 * loads the bytes, and replaceAll() turns a classic recording into the one expected under UTF-8.
 * Ordinary runs go through runBinary, while runOnTerminal gives the program a pseudo-terminal,
 * because the automatic choice of encoding depends on one. The changed-ship test is the exception
 * to exact comparison: it reads numbers from the last history row and allows a tolerance.
 */
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "run_support.h"

namespace shipopt::detail {
namespace {

const std::string kCases = std::string(SHIPOPT_FIXTURES) + "/cases/";
// Each name is a folder under kCases that must hold ship.txt, stdout, output.txt and status,
// because the loops over this list read all four.
const char* const kSharedCases[] = {"reference-start", "converged-at-once", "six-constraints",
                                    "gives-up-first", "gives-up-later"};

std::string fixture(const std::string& name, const std::string& file) {
  return readFileBytes(kCases + name + "/" + file);
}

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty: an empty one matches at every position
// and the loop would not end.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::string::size_type at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

TEST(Files, ProblemAndDumpWhereTheOptionsSay) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> filesAfter;  // besides the problem file in its folder
    std::string dumpFile;                 // which of them holds the dump
  };
  // One fixture serves every row, so the rows differ only in where the problem is read from and
  // where the dump goes. An empty dumpFile means that no dump is expected.
  const Case cases[] = {
      {"defaults", {}, {"output.txt", "ship.txt"}, "output.txt"},
      {"named problem", {"--problem=in/p.txt"}, {"in", "output.txt"}, "output.txt"},
      {"named dump", {"--problem=in/p.txt", "--dump=tableau.txt"}, {"in", "tableau.txt"},
       "tableau.txt"},
      {"no dump", {"--problem=in/p.txt", "--no-dump"}, {"in"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = makeTemporaryDirectory();
    const std::string problem = fixture("reference-start", "ship.txt");
    // Without options the program has to find ship.txt by itself. In the other rows the problem
    // exists only as in/p.txt, so a run that ignored --problem would find nothing to read.
    if (c.args.empty()) {
      writeFileBytes(dir + "/ship.txt", problem);
    } else {
      // An assertion and not an expectation, since the next write needs the folder.
      ASSERT_EQ(0, system(("mkdir " + dir + "/in").c_str()));
      writeFileBytes(dir + "/in/p.txt", problem);
    }
    const RunOutcome run = runBinary(dir, c.args);
    EXPECT_EQ(0, run.status);
    EXPECT_EQ(kReferenceStartStall, run.err);
    EXPECT_EQ(fixture("reference-start", "stdout"), run.out);
    // The whole listing is compared, in order, so a stray file fails the test just as a missing
    // one does. This is what proves that --no-dump leaves nothing and that --dump does not also
    // write output.txt.
    EXPECT_EQ(c.filesAfter, filesIn(dir));
    if (!c.dumpFile.empty()) {
      EXPECT_EQ(fixture("reference-start", "output.txt"), readFileBytes(dir + "/" + c.dumpFile));
    }
  }
}

TEST(Files, MissingNamedProblemIsBadInputAndCreatesNothing) {
  const std::string dir = makeTemporaryDirectory();
  // The dump is named as well, so that a dump file opened before the problem was found would show
  // up in the folder listing below.
  const RunOutcome run = runBinary(dir, {"--problem=elsewhere.txt", "--dump=t.txt"});
  EXPECT_EQ(1, run.status);
  EXPECT_EQ("", run.out);
  EXPECT_EQ("shipopt: cannot open elsewhere.txt: No such file or directory\n", run.err);
  EXPECT_TRUE(filesIn(dir).empty());
}

TEST(Encoding, Utf8ChangesOnlyTheKoreanTexts) {
  // The two texts as this (UTF-8) source file spells them, and as the classic bytes.
  const std::string headerUtf8 = "새로운 설계 변수 값";
  const std::string noSolutionUtf8 = "해를 찾을 수 없습니다.";
  // A hex escape takes in every hex digit that follows it. The spaces and the full stop end the
  // escapes here; text starting with 0-9 or a-f right after one would need a separate literal.
  const std::string headerCp949 =
      "\xBB\xF5\xB7\xCE\xBF\xEE \xBC\xB3\xB0\xE8 \xBA\xAF\xBC\xF6 \xB0\xAA";
  const std::string noSolutionCp949 =
      "\xC7\xD8\xB8\xA6 \xC3\xA3\xC0\xBB \xBC\xF6 \xBE\xF8\xBD\xC0\xB4\xCF\xB4\xD9.";
  for (const char* name : kSharedCases) {
    SCOPED_TRACE(name);
    const std::string dir = makeTemporaryDirectory();
    writeFileBytes(dir + "/ship.txt", fixture(name, "ship.txt"));
    const RunOutcome run = runBinary(dir, {"--encoding=utf-8"});
    const std::string classic = fixture(name, "stdout");
    EXPECT_EQ(std::stoi(fixture(name, "status")), run.status);
    // The expected text is the recording with just these two texts swapped, so a change to any
    // other byte fails. Where a case does not print one of them, that replacement does nothing.
    EXPECT_EQ(replaceAll(replaceAll(classic, headerCp949, headerUtf8), noSolutionCp949,
                         noSolutionUtf8),
              run.out);
    // The dump is compared without any replacement: the encoding option must not touch it.
    EXPECT_EQ(fixture(name, "output.txt"), readFileBytes(dir + "/output.txt"));
  }
}

// Runs the program in `dir` with a terminal as its standard output, LC_ALL, LC_CTYPE and LANG
// set as `locale` says (an empty value unsets the variable), and returns what the terminal got.
std::string runOnTerminal(const std::string& dir, const std::vector<std::string>& args,
                          const std::vector<std::pair<const char*, std::string>>& locale) {
  int terminal = -1;
  // The child gets the pseudo-terminal as its standard input, output and error, and the parent
  // reads the other end through this descriptor.
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    termios mode;
    // The mode is changed in the child before the program starts, so it already applies to the
    // first byte written.
    tcgetattr(STDOUT_FILENO, &mode);
    mode.c_oflag &= ~OPOST;  // the bytes as written, without a carriage return before each \n
    tcsetattr(STDOUT_FILENO, TCSANOW, &mode);
    // All three are cleared first, so the locale of whoever runs the tests cannot decide a case.
    // This happens after the fork and leaves the test process's own environment alone.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) unsetenv(name);
    for (const auto& [name, value] : locale) {
      if (!value.empty()) setenv(name, value.c_str(), 1);
    }
    // The pointers borrow from args, which stays alive until execv replaces the process. execv
    // needs the null pointer at the end.
    std::vector<char*> argv{const_cast<char*>(SHIPOPT_BINARY)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    if (chdir(dir.c_str()) == 0) execv(SHIPOPT_BINARY, argv.data());
    // Reached only if chdir or execv failed. _exit skips the exit handlers and the flushing of
    // buffers that the child copied from the test process. The caller then sees an empty text and
    // not an error code.
    _exit(127);
  }
  std::string shown;
  char buffer[4096];
  // The output is drained before waitpid. In the other order, a program that filled the terminal's
  // buffer would block on its write while the parent waited for it to end.
  for (;;) {
    const ssize_t got = read(terminal, buffer, sizeof buffer);
    if (got > 0) {
      shown.append(buffer, static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO once the program has closed its side
    }
  }
  close(terminal);
  int status = 0;
  waitpid(child, &status, 0);
  return shown;
}

TEST(Encoding, AutoIsUtf8OnlyOnATerminalWhoseLocaleIsUtf8) {
  const std::string headerUtf8 = "새로운 설계 변수 값";
  const std::string headerCp949 =
      "\xBB\xF5\xB7\xCE\xBF\xEE \xBC\xB3\xB0\xE8 \xBA\xAF\xBC\xF6 \xB0\xAA";
  const std::string dir = makeTemporaryDirectory();
  writeFileBytes(dir + "/ship.txt", fixture("reference-start", "ship.txt"));
  const std::string classic = fixture("reference-start", "stdout");
  // The terminal shows standard error too: this run stops moving before it converges, and says
  // so after its report.
  const std::string stopped = runBinary(dir).err;
  // rfind with position 0 can match only at the start, so this is a prefix test. It stops the test
  // early because the expected texts below are built from this message.
  ASSERT_EQ(0u, stopped.rfind("shipopt: the design stopped moving", 0)) << stopped;
  const std::string classicShown = classic + stopped;
  const std::string utf8 = replaceAll(classicShown, headerCp949, headerUtf8);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::pair<const char*, std::string>> locale;
    // Points at classicShown or utf8 above, so both must outlive the table.
    const std::string* expected;
  };
  // The rows fix the precedence. LC_ALL=en_GB.UTF-8 wins over LANG=ko_KR.EUC-KR and gives UTF-8,
  // while LC_ALL=C wins over LC_CTYPE=C.UTF-8 and gives the classic bytes. An explicit --encoding
  // wins over the locale in both directions.
  const Case cases[] = {
      {"UTF-8 locale", {}, {{"LANG", "ko_KR.UTF-8"}}, &utf8},
      {"lower-case codeset", {"--encoding=auto"}, {{"LC_CTYPE", "C.utf8"}}, &utf8},
      {"LC_ALL before LANG", {}, {{"LC_ALL", "en_GB.UTF-8"}, {"LANG", "ko_KR.EUC-KR"}}, &utf8},
      {"LC_ALL before LC_CTYPE", {}, {{"LC_ALL", "C"}, {"LC_CTYPE", "C.UTF-8"}}, &classicShown},
      {"empty LC_ALL is unset", {}, {{"LC_ALL", ""}, {"LC_CTYPE", "C.UTF-8"}}, &utf8},
      {"Korean locale in CP949", {}, {{"LANG", "ko_KR.CP949"}}, &classicShown},
      {"no locale", {}, {}, &classicShown},
      {"asked for CP949", {"--encoding=cp949"}, {{"LANG", "C.UTF-8"}}, &classicShown},
      {"asked for UTF-8", {"--encoding=utf-8"}, {{"LANG", "C"}}, &utf8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(*c.expected, runOnTerminal(dir, c.args, c.locale));
  }
  // A file or pipe keeps the classic bytes, whatever the locale.
  const RunOutcome piped = runBinary(dir, {}, {"export LC_ALL=C.UTF-8 LANG=C.UTF-8;", ""});
  EXPECT_EQ(classic, piped.out);
}

TEST(ShipData, RefusedFileIsBadUsageAndCreatesNothing) {
  const std::string dir = makeTemporaryDirectory();
  // The problem file is valid, so the ship data is the only reason left for refusing the run.
  writeFileBytes(dir + "/ship.txt", fixture("reference-start", "ship.txt"));
  writeFileBytes(dir + "/bad.toml", "[requirements]\ndeadweight = -5.0\n");
  struct Case {
    const char* file;
    const char* messageStart;
  };
  // The offending key stands on the second line of bad.toml, hence the 2 in the message. Only the
  // beginnings are compared.
  const Case cases[] = {{"missing.toml", "shipopt: cannot open missing.toml: "},
                        {"bad.toml", "shipopt: bad.toml:2: requirements.deadweight"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const RunOutcome run =
        runBinary(dir, {std::string("--ship=") + c.file, "--history=h.csv", "--report"});
    EXPECT_EQ(1, run.status);
    EXPECT_EQ("", run.out);
    EXPECT_EQ(0u, run.err.rfind(c.messageStart, 0)) << run.err;
    // The folder is shared by both cases, so a history file or dump left by either would appear
    // here. The extra parentheses keep the macro from splitting its arguments at the comma inside
    // the braces.
    EXPECT_EQ((std::vector<std::string>{"bad.toml", "ship.txt"}), filesIn(dir));
  }
}

// The changed ship of tests/fixtures/changed-ship, whose optimum SciPy's SLSQP and NLopt's
// SLSQP and COBYLA agree on there (reference_optimum.py, to 1.5e-12). The problem's
// tolerances are 1e-6, so the descent stops within about 1e-6 of that vertex.
TEST(ShipData, ChangedShipReachesTheReferenceOptimum) {
  const std::string fixtureDir = std::string(SHIPOPT_FIXTURES) + "/changed-ship/";
  const std::string dir = makeTemporaryDirectory();
  writeFileBytes(dir + "/ship.txt", readFileBytes(fixtureDir + "ship.txt"));
  writeFileBytes(dir + "/ship.toml", readFileBytes(fixtureDir + "ship.toml"));
  const RunOutcome run =
      runBinary(dir, {"--qp=exact", "--ship=ship.toml", "--history=h.csv", "--report"});
  EXPECT_EQ(0, run.status) << run.err;
  EXPECT_EQ("", run.err);
  const std::string history = readFileBytes(dir + "/h.csv");
  // The file ends with a newline, so the search starts one character before it and finds the
  // newline that ends the previous row. For "a\nb\n", of size 4, it starts at 2, finds 1 and takes
  // "b\n" from 2.
  const std::string last =
      history.substr(history.rfind('\n', history.size() - 2) + 1);
  std::vector<double> values;
  std::istringstream in(last);
  // stod throws on an empty cell, so the last row must be a completed pass; the row of pass 0 has
  // blank cells at its end. The newline left in the last field is ignored.
  for (std::string field; std::getline(in, field, ',');) values.push_back(std::stod(field));
  ASSERT_EQ(14u, values.size());
  constexpr double kDesignTol = 2e-6;     // the iteration's tolerances are 1e-6
  constexpr double kObjectiveTol = 1e-7;
  // Column 0 is the pass number, columns 1 to 4 are the design and column 5 is the objective.
  EXPECT_NEAR(225.0, values[1], kDesignTol);
  EXPECT_NEAR(40.156172899202, values[2], kDesignTol);
  EXPECT_NEAR(25.865292274236, values[3], kDesignTol);
  EXPECT_NEAR(0.840468539786, values[4], kDesignTol);
  EXPECT_NEAR(4.144460013402, values[5], kObjectiveTol);
  // The report names the file and the bounds it sets.
  EXPECT_NE(std::string::npos, run.out.find("  ship data:     ship.toml\n"));
  // The space after 225 is part of the check: without it, 2250 or 225.5 would match too.
  EXPECT_NE(std::string::npos, run.out.find("g[ 7] length_upper            length <= 225 "));
  EXPECT_NE(std::string::npos, run.out.find("g[ 8] breadth_lower           breadth >= 34 "));
}

TEST(ShipData, TheTemplateReadsBackToTheClassicRunOnEverySharedCase) {
  const std::string dir = makeTemporaryDirectory();
  // The folder is empty, so this also shows that printing the template needs no problem file.
  const RunOutcome templateRun = runBinary(dir, {"--ship-template"});
  EXPECT_EQ(0, templateRun.status);
  EXPECT_EQ("", templateRun.err);
  EXPECT_TRUE(filesIn(dir).empty());
  ASSERT_NE("", templateRun.out);
  for (const char* name : kSharedCases) {
    SCOPED_TRACE(name);
    // A new folder for each case, so that a dump left by an earlier case cannot stand in for a
    // missing one.
    const std::string run = makeTemporaryDirectory();
    writeFileBytes(run + "/ship.txt", fixture(name, "ship.txt"));
    writeFileBytes(run + "/my.toml", templateRun.out);
    const RunOutcome fromFile = runBinary(run, {"--ship=my.toml"});
    EXPECT_EQ(std::stoi(fixture(name, "status")), fromFile.status);
    // The match is exact, so the values in the template must read back without any rounding that
    // would reach the output.
    EXPECT_EQ(fixture(name, "stdout"), fromFile.out);
    EXPECT_EQ(fixture(name, "output.txt"), readFileBytes(run + "/output.txt"));
  }
  // The report names the data in use.
  const std::string run = makeTemporaryDirectory();
  writeFileBytes(run + "/ship.txt", fixture("reference-start", "ship.txt"));
  writeFileBytes(run + "/my.toml", templateRun.out);
  EXPECT_NE(std::string::npos,
            runBinary(run, {"--ship=my.toml", "--report"}).out.find("  ship data:     my.toml\n"));
}

}  // namespace
}  // namespace shipopt::detail
