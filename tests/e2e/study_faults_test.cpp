// Whole sweeps under hostile studies, file names and pictures: each row is what a user or an
// attacker tried, and what the program must then do.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>

#include <string>
#include <utility>
#include <vector>

#include "run_support.h"

namespace shipopt::detail {

namespace {

const char kReference[] = "4 14\n264 45 23.2 0.8214\n1 0.5 0.001 0.001\n";

// Every name below `directory`, folders too, as paths relative to it, sorted.
std::vector<std::string> pathsIn(const std::string& directory, const std::string& prefix = "") {
  std::vector<std::string> paths;
  for (const std::string& name : filesIn(directory + "/" + prefix)) {
    const std::string path = prefix + name;
    paths.push_back(path);
    struct stat info;
    if (lstat((directory + "/" + path).c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      for (const std::string& inner : pathsIn(directory, path + "/")) paths.push_back(inner);
    }
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

struct StudyFault {
  std::string name;
  std::vector<std::pair<std::string, std::string>> files;  // name → bytes, made before
  std::vector<std::pair<std::string, std::string>> links;  // name → target, made before
  std::vector<std::string> args;
  int status;
  std::string err;                      // standard error, exactly
  std::vector<std::string> pathsAfter;  // every name below the folder afterwards, sorted
  std::string gnuplot;  // when not empty, the body of a bin/gnuplot first on PATH
};

// A stand-in for gnuplot that answers the question for its terminals as gnuplot does and
// then runs `body` on the picture's script.
std::string fakeGnuplot(const std::string& body) {
  return "#!/bin/sh\nscript=$(cat)\n"
         "case \"$script\" in *GPVAL_TERMINALS*) echo 'svg pngcairo png'; exit 0;; esac\n" +
         body + "\n";
}

// Makes the folders on the way to `path` below `directory`.
void makeFoldersFor(const std::string& directory, const std::string& path) {
  for (std::string::size_type slash = path.find('/'); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    mkdir((directory + "/" + path.substr(0, slash)).c_str(), 0755);
  }
}

TEST(StudyFaults, EachSweepEndsAsDocumented) {
  const std::string branchingCase = "case,qp,max_passes\na,branching,1\n";
  const StudyFault cases[] = {
      // A tableau dump that would replace an input or another output: bad usage, and nothing
      // is written, not even the dumps that would not.
      {"a dump over the cases file", {{"d/0-a.txt", branchingCase}}, {},
       {"sweep", "d/0-a.txt", "--dump-dir=d"}, 1,
       "shipopt: --dump-dir=d: the tableau dump d/0-a.txt of row 0 would overwrite the cases "
       "file d/0-a.txt\n",
       {"d", "d/0-a.txt"}, ""},
      {"a dump over the ship data file", {{"d/0.txt", ""}}, {},
       {"sweep", "--qp=branching", "--max-passes=1", "--ship=d/0.txt", "--dump-dir=d"}, 1,
       "shipopt: --dump-dir=d: the tableau dump d/0.txt of row 0 would overwrite the ship data "
       "file d/0.txt\n",
       {"d", "d/0.txt"}, ""},
      {"a dump over the problem file", {{"d/0.txt", kReference}}, {},
       {"sweep", "--qp=branching", "--max-passes=1", "--problem=d/0.txt", "--dump-dir=d"}, 1,
       "shipopt: --dump-dir=d: the tableau dump d/0.txt of row 0 would overwrite the problem "
       "file d/0.txt\n",
       {"d", "d/0.txt"}, ""},
      {"a dump through a link to a case's ship file",
       {{"cases.csv", "case,qp,max_passes,ship\na,branching,1,e.toml\n"}, {"e.toml", ""}},
       {{"d/0-a.txt", "../e.toml"}}, {"sweep", "cases.csv", "--dump-dir=d"}, 1,
       "shipopt: --dump-dir=d: the tableau dump d/0-a.txt of row 0 would overwrite the ship "
       "data file e.toml of row 0\n",
       {"cases.csv", "d", "d/0-a.txt", "e.toml"}, ""},
      // Row 1's dump would be written before row 0 reads its ship file, or after it: either
      // way the ship file is lost.
      {"a later row's dump over an earlier row's ship file",
       {{"cases.csv", "qp,max_passes,ship\nexact,1,d/1.txt\nbranching,1,\n"}, {"d/1.txt", ""}},
       {}, {"sweep", "cases.csv", "--dump-dir=d"}, 1,
       "shipopt: --dump-dir=d: the tableau dump d/1.txt of row 1 would overwrite the ship data "
       "file d/1.txt of row 0\n",
       {"cases.csv", "d", "d/1.txt"}, ""},
      {"a dump over the rows file, not yet written", {}, {},
       {"sweep", "--grid", "penalty=1:2:2", "--qp=branching", "--max-passes=1", "--dump-dir=.",
        "--output=0.txt"},
       1,
       "shipopt: --dump-dir=.: the tableau dump ./0.txt of row 0 would overwrite the rows file "
       "0.txt\n",
       {}, ""},
      {"a dump beside its cases file", {{"d/c.csv", branchingCase}}, {},
       {"sweep", "d/c.csv", "--dump-dir=d", "--output=rows.csv"}, 0, "",
       {"d", "d/0-a.txt", "d/c.csv", "rows.csv"}, ""},

      // The rows or the picture over a case's ship file: bad usage, nothing written.
      {"the rows over a case's ship file",
       {{"s.csv", "case,ship\na,e.toml\n"}, {"e.toml", ""}}, {},
       {"sweep", "s.csv", "--output=e.toml", "--max-passes=1"}, 1,
       "shipopt: --output=e.toml would overwrite the ship data file e.toml of row 0\n",
       {"e.toml", "s.csv"}, ""},
      {"the rows over a case's ship file found from the cases' folder",
       {{"study/s.csv", "case,ship\na,e.toml\n"}, {"study/e.toml", ""}}, {},
       {"sweep", "study/s.csv", "--output=study/e.toml", "--max-passes=1"}, 1,
       "shipopt: --output=study/e.toml would overwrite the ship data file study/e.toml of row "
       "0\n",
       {"study", "study/e.toml", "study/s.csv"}, ""},
      {"the picture over a case's ship file",
       {{"s.csv", "case,ship,penalty\na,e.svg,1\nb,e.svg,2\n"}, {"e.svg", ""}}, {},
       {"sweep", "s.csv", "--plot=e.svg", "--max-passes=1"}, 1,
       "shipopt: --plot=e.svg would overwrite the ship data file e.svg of row 0\n",
       {"e.svg", "s.csv"}, ""},

      // What gnuplot writes replaces the picture only when it is one; an existing picture
      // stays as it was, and the rows are all written.
      {"gnuplot writes a line of text for an SVG", {{"p.svg", "an older picture"}}, {},
       {"sweep", "--grid", "penalty=1:2:2", "--max-passes=1", "--plot=p.svg",
        "--output=rows.csv"},
       4,
       "shipopt: cannot draw p.svg: what gnuplot wrote is no SVG picture: it is not XML (line "
       "1: Start tag expected, '<' not found)\n",
       {"bin", "bin/gnuplot", "p.svg", "rows.csv"}, "echo drawn; exit 0"},
      {"gnuplot writes a line of text for a PNG", {}, {},
       {"sweep", "--grid", "penalty=1:2:2", "--max-passes=1", "--plot=p.png",
        "--output=rows.csv"},
       4, "shipopt: cannot draw p.png: what gnuplot wrote is no PNG picture: it has no PNG "
       "signature\n",
       {"bin", "bin/gnuplot", "rows.csv"}, "echo drawn; exit 0"},
      {"gnuplot floods its output", {}, {},
       {"sweep", "--grid", "penalty=1:2:2", "--max-passes=1", "--plot=p.svg",
        "--output=rows.csv"},
       4, "shipopt: cannot draw p.svg: gnuplot wrote more than 64 MB and was stopped\n",
       {"bin", "bin/gnuplot", "rows.csv"}, "exec cat /dev/zero"},
  };
  for (const StudyFault& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = makeTemporaryDirectory();
    for (const auto& file : c.files) {
      makeFoldersFor(dir, file.first);
      writeFileBytes(dir + "/" + file.first, file.second);
    }
    for (const auto& link : c.links) {
      makeFoldersFor(dir, link.first);
      ASSERT_EQ(0, symlink(link.second.c_str(), (dir + "/" + link.first).c_str()));
    }
    ShellWrap shell;
    if (!c.gnuplot.empty()) {
      ASSERT_EQ(0, mkdir((dir + "/bin").c_str(), 0755));
      writeFileBytes(dir + "/bin/gnuplot", fakeGnuplot(c.gnuplot));
      ASSERT_EQ(0, chmod((dir + "/bin/gnuplot").c_str(), 0755));
      shell.before = "PATH=\"$PWD/bin:$PATH\"";
    }
    const RunOutcome run = runBinary(dir, c.args, shell);
    EXPECT_EQ(c.status, run.status);
    EXPECT_EQ(c.err, run.err);
    if (c.status != 0) {
      EXPECT_EQ("", run.out);
    }
    EXPECT_EQ(c.pathsAfter, pathsIn(dir));
    for (const auto& file : c.files) {
      EXPECT_EQ(file.second, readFileBytes(dir + "/" + file.first)) << file.first;
    }
  }
}

// Starts the program in `directory` with the signals' default actions, whatever this process
// was given, its outputs discarded and `bin` of the folder first on PATH.
pid_t startBinary(const std::string& directory, const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  std::vector<std::string> words = {SHIPOPT_BINARY};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                     SIGXCPU, SIGVTALRM, SIGPROF}) {
    std::signal(signal, SIG_DFL);
  }
  // SIGQUIT and SIGXCPU would leave a core file among the ones a test looks at.
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  const int quiet = open("/dev/null", O_RDWR);
  dup2(quiet, STDIN_FILENO);
  dup2(quiet, STDOUT_FILENO);
  dup2(quiet, STDERR_FILENO);
  const std::string path = directory + "/bin:" + std::getenv("PATH");
  setenv("PATH", path.c_str(), 1);
  if (chdir(directory.c_str()) == 0) execv(argv[0], argv.data());
  _exit(127);
}

// Whether a name holding `part` appears in `directory` within some seconds.
bool appears(const std::string& directory, const std::string& part) {
  constexpr int kLooks = 3000;
  constexpr useconds_t kPause = 10000;  // µs
  for (int look = 0; look < kLooks; ++look) {
    for (const std::string& name : filesIn(directory)) {
      if (name.find(part) != std::string::npos) return true;
    }
    usleep(kPause);
  }
  return false;
}

TEST(StudyFaults, ATerminatingSignalLeavesNothingBehind) {
  // A study that runs for minutes, so that the signal comes while it writes its rows.
  const std::vector<std::string> endless = {
      "sweep", "--jobs=1", "--grid", "requirements.deadweight=1e5:2e5:1000000", "--output=out.csv"};
  const std::vector<std::string> drawn = {"sweep",         "--grid", "penalty=1:2:2",
                                          "--max-passes=1", "--plot=p.svg", "--output=out.csv"};
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int signal;
    std::string gnuplot;  // when not empty, the body of a bin/gnuplot
    std::string awaited;  // a name that appears once the signal can do harm
    std::vector<std::string> pathsAfter;
  };
  // The gnuplot hangs, having started a child that would hang too; each writes its id. The
  // child's id is renamed into place whole, so a signal sent once the file is there never
  // finds it still empty.
  const std::string hung =
      "echo $$ >gnuplot.pid; sleep 300 & echo $! >child.new; mv child.new child.pid; "
      "exec sleep 300";
  // The rows' journal stays for --resume; the partial rows go. The journal is made after the
  // partial file, so that its name shows both are there.
  const std::vector<std::string> rowsStopped = {"out.csv", "out.csv.journal"};
  const std::vector<std::string> afterGnuplot = {"bin",          "bin/gnuplot", "child.pid",
                                                 "gnuplot.pid", "out.csv"};
  const Case cases[] = {
      {"interrupt while the rows are written", endless, SIGINT, "", ".journal", rowsStopped},
      {"terminate while the rows are written", endless, SIGTERM, "", ".journal", rowsStopped},
      {"hang-up while the rows are written", endless, SIGHUP, "", ".journal", rowsStopped},
      {"broken pipe while the rows are written", endless, SIGPIPE, "", ".journal", rowsStopped},
      // These left their partial file, 251 MB after a while.
      {"quit while the rows are written", endless, SIGQUIT, "", ".journal", rowsStopped},
      {"user signal 1 while the rows are written", endless, SIGUSR1, "", ".journal", rowsStopped},
      {"user signal 2 while the rows are written", endless, SIGUSR2, "", ".journal", rowsStopped},
      {"an alarm while the rows are written", endless, SIGALRM, "", ".journal", rowsStopped},
      {"a CPU limit while the rows are written", endless, SIGXCPU, "", ".journal", rowsStopped},
      {"a virtual timer while the rows are written", endless, SIGVTALRM, "", ".journal",
       rowsStopped},
      {"a profiling timer while the rows are written", endless, SIGPROF, "", ".journal",
       rowsStopped},
      {"quit while gnuplot hangs", drawn, SIGQUIT, hung, "child.pid", afterGnuplot},
      {"interrupt while gnuplot hangs", drawn, SIGINT, hung, "child.pid", afterGnuplot},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = makeTemporaryDirectory();
    const std::string older = "rows of an earlier study\n";
    writeFileBytes(dir + "/out.csv", older);
    if (!c.gnuplot.empty()) {
      ASSERT_EQ(0, mkdir((dir + "/bin").c_str(), 0755));
      writeFileBytes(dir + "/bin/gnuplot", fakeGnuplot(c.gnuplot));
      ASSERT_EQ(0, chmod((dir + "/bin/gnuplot").c_str(), 0755));
    }
    const pid_t pid = startBinary(dir, c.args);
    ASSERT_GT(pid, 0);
    const bool began = appears(dir, c.awaited);
    kill(pid, c.signal);
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    ASSERT_TRUE(began);
    // Ended by the signal itself, as a shell's $? of 128 + the signal tells.
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(c.signal, WTERMSIG(status));
    if (!c.gnuplot.empty()) {
      for (const char* file : {"/gnuplot.pid", "/child.pid"}) {
        const int helper = std::atoi(readFileBytes(dir + file).c_str());
        ASSERT_GT(helper, 0) << file;
        EXPECT_TRUE(processEnds(helper)) << file;
        if (!processEnds(helper)) kill(helper, SIGKILL);
      }
      EXPECT_NE(older, readFileBytes(dir + "/out.csv"));  // the rows were complete
    } else {
      EXPECT_EQ(older, readFileBytes(dir + "/out.csv"));
    }
    EXPECT_EQ(c.pathsAfter, pathsIn(dir));
  }
}

// A pid that names no process: a child's, once it has been reaped.
pid_t endedPid() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

TEST(StudyFaults, AKilledSweepsPartialFileIsRemovedByTheNextAndNoOtherIs) {
  // SIGKILL cannot be caught: the partial file stayed, and no later run removed it.
  const std::string dir = makeTemporaryDirectory();
  const pid_t killed = startBinary(dir, {"sweep", "--jobs=1", "--grid",
                                         "requirements.deadweight=1e5:2e5:1000000",
                                         "--output=out.csv"});
  ASSERT_GT(killed, 0);
  // Killed once both are there: the partial file, and beside it the journal a --resume would
  // go on from, which the study may make a moment later.
  const bool began = appears(dir, ".partial-") && appears(dir, ".journal");
  kill(killed, SIGKILL);
  ASSERT_EQ(killed, waitpid(killed, nullptr, 0));
  ASSERT_TRUE(began);
  std::vector<std::string> left = filesIn(dir);
  const auto journal = std::find(left.begin(), left.end(), "out.csv.journal");
  ASSERT_NE(left.end(), journal);
  left.erase(journal);
  ASSERT_EQ(1u, left.size());
  const std::string leftover = left.front();
  ASSERT_EQ(0u, leftover.rfind("out.csv.partial-" + std::to_string(killed) + "-", 0));

  // Kept: one whose process lives, and one that a living writer holds locked, as one on
  // another host would, though its pid names no process here.
  const std::string living = "out.csv.partial-" + std::to_string(getpid()) + "-0000beef";
  const std::string locked = "out.csv.partial-" + std::to_string(endedPid()) + "-0000cafe";
  // And other files whose names only look alike.
  const std::string others[] = {"out.csv.partial-" + std::to_string(endedPid()) + "-beef",
                                "out.csv.partial-x-0000beef", "other.csv.partial-" +
                                std::to_string(endedPid()) + "-0000beef"};
  for (const std::string& name : {living, locked}) writeFileBytes(dir + "/" + name, "rows\n");
  for (const std::string& name : others) writeFileBytes(dir + "/" + name, "rows\n");
  const int holder = open((dir + "/" + locked).c_str(), O_RDWR);
  ASSERT_GE(holder, 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(0, fcntl(holder, F_OFD_SETLK, &lock));

  const RunOutcome next = runBinary(
      dir, {"sweep", "--grid", "penalty=1:2:2", "--max-passes=1", "--output=out.csv"});
  close(holder);
  EXPECT_EQ(0, next.status);
  EXPECT_EQ("shipopt: removed out.csv.partial-" + leftover.substr(16) +
                ", left by a run that ended before it had written it\n",
            next.err);
  std::vector<std::string> expected = {"out.csv", living, locked};
  expected.insert(expected.end(), std::begin(others), std::end(others));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, filesIn(dir));
  EXPECT_NE(std::string::npos, readFileBytes(dir + "/out.csv").find("\n1,2,3,"));
}

TEST(StudyFaults, APictureLeftByAKilledRunIsRemovedByTheNextThatDrawsIt) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string picture;
    std::vector<std::string> after;
  } cases[] = {
      {"a sweep's picture",
       {"sweep", "--grid", "penalty=1:2:2", "--max-passes=1", "--plot=p.svg", "--output=out.csv"},
       "p.svg", {"out.csv", "p.svg"}},
      {"a run's picture", {"--qp=exact", "--start=264,45,23.2,0.8214", "--plot=run.png"},
       "run.png", {"run.png"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = makeTemporaryDirectory();
    const std::string leftover = c.picture + ".partial-" + std::to_string(endedPid()) + "-00c0ffee";
    writeFileBytes(dir + "/" + leftover, "<svg");
    const RunOutcome run = runBinary(dir, c.args);
    EXPECT_EQ(0, run.status);
    EXPECT_NE(std::string::npos,
              run.err.find("shipopt: removed " + leftover +
                           ", left by a run that ended before it had written it\n"))
        << run.err;
    EXPECT_EQ(c.after, filesIn(dir));
  }
}

}  // namespace

}  // namespace shipopt::detail
