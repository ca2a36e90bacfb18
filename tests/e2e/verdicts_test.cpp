#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "run_support.h"

namespace shipopt::detail {

namespace {

const std::string kRescue = std::string(SHIPOPT_FIXTURES) + "/rescue/";

// A folder holding the fixture's ship data and problem file as ship.toml and ship.txt.
std::string folderWith(const std::string& fixture) {
  const std::string dir = makeTemporaryDirectory();
  writeFileBytes(dir + "/ship.toml", readFileBytes(kRescue + fixture + ".toml"));
  writeFileBytes(dir + "/ship.txt", readFileBytes(kRescue + fixture + ".txt"));
  return dir;
}

// Only text ended by a newline counts as a line: "a\nb" gives just "a", while "a\n\n" gives "a"
// and an empty line. A file cut off in its last row therefore comes back one row short.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::string::size_type start = 0;
  for (std::string::size_type end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1) {
    result.push_back(text.substr(start, end - start));
  }
  return result;
}

// The verdict's figures are worked out in tests/descent/rescue_test.cpp.
const char kImpossible[] =
    "shipopt: no feasible design: the weight balance is short by 2 370 t of displacement; the "
    "freeboard is short by 0.297 m; the block coefficient is 0.0105 above its limit 0.846 for "
    "13.5 knots; the design of least violation sits at length 284 m (its upper bound), breadth "
    "45 m (fixed by its bounds); possible with a deadweight of at most 170 147 t, a service "
    "speed of at most 6.002 knots, a draught of at least 17.66 m, a length bound of at least "
    "292.6 m or a breadth bound of at least 46.23 m\n";

TEST(Verdicts, AnImpossibleShipIsStatusFiveWithWhatItMissesInEitherFormat) {
  const std::string dir = folderWith("impossible");
  const RunOutcome text = runBinary(dir, {"--qp=exact", "--ship=ship.toml"});
  EXPECT_EQ(5, text.status);
  EXPECT_EQ(kImpossible, text.err);
  // The final report shows the design of least violation.
  EXPECT_NE(std::string::npos, text.out.find("x[0] = 284.0000\nx[1] = 45.0000\nx[2] = 24.2004\n"))
      << text.out;

  // The same run as a document. (With the bfgs metric the elastic iteration now meets its
  // end, a direction shorter than 1e-3, one pass earlier and 0.23 % above the least violation;
  // tests/descent/rescue_test.cpp holds both metrics to it with a shorter direction.)
  const RunOutcome json = runBinary(dir, {"--qp=exact", "--ship=ship.toml", "--format=json"});
  EXPECT_EQ(5, json.status);
  EXPECT_EQ(kImpossible, json.err);
  const nlohmann::json document = nlohmann::json::parse(json.out);
  EXPECT_EQ(5, document["status"]);
  EXPECT_EQ("infeasible", document["end"]);
  EXPECT_EQ("infeasible", document["end_reason"]);
  EXPECT_EQ(false, document["converged"]);
  EXPECT_EQ(document["passes"].get<int>(), static_cast<int>(document["elastic_passes"].size()));
  const nlohmann::json& missed = document["shortfalls"];
  ASSERT_EQ(3u, missed.size());
  const struct {
    int index;
    double amount;
    const char* unit;
  } expected[] = {{0, 2372.8, "t"}, {3, 0.29727, "m"}, {5, 0.010519, ""}};
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(expected[k].index, missed[k]["index"]);
    EXPECT_NEAR(expected[k].amount, missed[k]["short_by"].get<double>(),
                1e-3 * expected[k].amount);  // the hand figures' four digits
    EXPECT_EQ(expected[k].unit, missed[k]["unit"]);
  }
  for (const auto& c : document["constraints"]) {
    const int j = c["index"];
    EXPECT_EQ(j == 0 || j == 3 || j == 5, c["violated"].get<bool>()) << j;
  }
}

// The identity metric from the default start, far outside the small ship's bounds, stopped
// moving outside them (status 3). The first pass now lands inside the bounds, and the run ends
// at the optimum of reference.txt, polished, with the warnings it had.
TEST(Verdicts, AnExactRunFromOutsideItsBoundsIsBroughtInsideAndCertified) {
  const std::string dir = folderWith("small-ship");
  const RunOutcome run = runBinary(dir, {"--qp=exact", "--ship=ship.toml", "--format=json"});
  EXPECT_EQ(0, run.status);
  EXPECT_EQ(
      "shipopt: warning: the start's length 264 m is above its upper bound 171.93 m; the run "
      "goes on\n"
      "shipopt: warning: the start's breadth 45 m is above its upper bound 27.24 m; the run "
      "goes on\n"
      "shipopt: warning: the start's depth 23.2 m is above its upper bound 15.74 m; the run "
      "goes on\n",
      run.err);
  const nlohmann::json document = nlohmann::json::parse(run.out);
  EXPECT_EQ("converged", document["end_reason"]);
  EXPECT_EQ("polished", document["polish"]["result"]);
  const double optimum[] = {171.93, 27.24, 14.9750654, 0.8503115373};  // SciPy's ten digits
  const char* names[] = {"length", "breadth", "depth", "block_coefficient"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(optimum[i], document["design"][names[i]].get<double>(), 1e-9 * optimum[i]);
  }
}

TEST(Verdicts, HistoryAndReportMarkElasticPassesAndMetricRestarts) {
  // The small ship's start lies outside its bounds; the lost-curvature ship's damped BFGS
  // matrix stops being positive definite from this start.
  const struct {
    const char* fixture;
    const char* start;
    std::vector<int> elastic;    // passes
    std::vector<int> restarted;  // passes
    const char* reportLine;
  } cases[] = {
      {"small-ship", "--start=264,45,23.2,0.8214", {1}, {}, "  elastic:       pass 1\n"},
      {"lost-curvature", "--start=177.08,33.768,10.593,0.70018", {}, {17},
       "  metric:        restarted at pass 17\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::string dir = folderWith(c.fixture);
    const RunOutcome run = runBinary(dir, {"--qp=exact", "--metric=bfgs", "--ship=ship.toml",
                                           c.start, "--history=h.csv", "--report"});
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_NE(std::string::npos, run.out.find(c.reportLine)) << run.out;
    const std::vector<std::string> rows = lines(readFileBytes(dir + "/h.csv"));
    ASSERT_LE(2u, rows.size());
    const std::string lastColumns = ",iterations,elastic,metric_restart";
    ASSERT_LT(lastColumns.size(), rows[0].size());
    EXPECT_EQ(lastColumns, rows[0].substr(rows[0].size() - lastColumns.size()));
    // Row 1 is the start, pass 0, which has no direction yet and so no marks.
    ASSERT_LE(3u, rows.size());
    EXPECT_EQ("0,", rows[1].substr(0, 2));
    EXPECT_EQ(",,", rows[1].substr(rows[1].size() - 2));
    for (std::size_t pass = 1; pass + 1 < rows.size(); ++pass) {
      const std::string& row = rows[pass + 1];
      const auto marked = [pass](const std::vector<int>& list) {
        for (int p : list) {
          if (static_cast<std::size_t>(p) == pass) return true;
        }
        return false;
      };
      const std::string ending = std::string(",") + (marked(c.elastic) ? "1" : "0") + "," +
                                 (marked(c.restarted) ? "1" : "0");
      EXPECT_EQ(std::to_string(pass) + ",", row.substr(0, std::to_string(pass).size() + 1));
      EXPECT_EQ(ending, row.substr(row.size() - 4)) << "pass " << pass;
    }
  }
}

// An infeasible case is a result of the sweep, not a failure of it: the row carries status 5 while
// the process exits with 0.
TEST(Verdicts, SweepRowsCarryStatusFiveAndWhetherTheyConverged) {
  const std::string dir = makeTemporaryDirectory();
  const RunOutcome run = runBinary(
      dir, {"sweep", "--metric=bfgs", "--grid", "requirements.deadweight=170000:175000:2"});
  EXPECT_EQ(0, run.status) << run.err;
  const std::vector<std::string> rows = lines(run.out);
  ASSERT_EQ(3u, rows.size());
  EXPECT_EQ(0u,
            rows[0].find("row,inputs.requirements.deadweight,status,end,end_reason,message,converged,"))
      << rows[0];
  EXPECT_EQ(0u, rows[1].find("0,170000,0,converged,converged,")) << rows[1];
  EXPECT_NE(std::string::npos, rows[1].find(",true,")) << rows[1];
  EXPECT_EQ(0u, rows[2].find("1,175000,5,infeasible,infeasible,\"no feasible design: ")) << rows[2];
  EXPECT_NE(std::string::npos, rows[2].find(",false,")) << rows[2];
}

}  // namespace

}  // namespace shipopt::detail
