/*
 * Checks the least-violation search against reference figures read from a text file. Each row
 * names a ship whose data file is loaded into a model, and the search then runs on that model from
 * four starts. Both entry points, leastViolationOf and leastViolationFrom, must come within the
 * same tolerance of the row's figure.
 */
#include "descent/least_violation.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ship/ship_data_file.h"

namespace shipopt::detail {

namespace {

const std::string kVerdicts = std::string(SHIPOPT_FIXTURES) + "/verdicts/";

// The goal: the least violation within 1e-6 of an independent min–max solve.
constexpr double kViolationTol = 1e-6;

// An ASSERT cannot be used in a function that returns a value, so a failed load is recorded with
// its message and the caller still gets load.data.
ShipData shipOf(const std::string& name) {
  const ShipDataLoad load = loadShipDataFile(kVerdicts + name + ".toml");
  EXPECT_TRUE(load.ok) << load.message;
  return load.data;
}

struct Reference {
  std::string name;
  double violation = 0.0;
  Design design{};
};

// SciPy's answers, from least_violation.py beside the fixtures.
std::vector<Reference> references() {
  std::ifstream in(kVerdicts + "least_violation.txt");
  std::vector<Reference> all;
  Reference r;
  // A row is a name and five numbers; reading ends at the first field that does not parse, as at
  // end of file.
  while (in >> r.name >> r.violation >> r.design[0] >> r.design[1] >> r.design[2] >>
         r.design[3]) {
    all.push_back(r);
  }
  return all;
}

TEST(LeastViolation, EveryStartFindsSciPysLeastViolation) {
  const std::vector<Reference> all = references();
  // Without this count, an unopened or cut-short file would leave fewer rows to loop over, or
  // none, and the test could still pass.
  ASSERT_EQ(7u, all.size());
  const Design starts[] = {{264.0, 45.0, 23.2, 0.8214},
                           {250.0, 45.0, 20.0, 0.5},
                           {147.20486398724742, 28.32, 14.466513678392488, 0.8518696409732258},
                           {300.0, 50.0, 30.0, 0.95}};
  for (const Reference& reference : all) {
    const ShipModel model(shipOf(reference.name));
    for (const Design& start : starts) {
      SCOPED_TRACE(reference.name + " from " + std::to_string(start[0]));
      const LeastViolation found = leastViolationOf(model, start);
      ASSERT_TRUE(found.solved);
      EXPECT_NEAR(reference.violation, found.violation, kViolationTol);
      // One start alone comes to the same on these ships.
      const LeastViolation single = leastViolationFrom(model, start);
      ASSERT_TRUE(single.solved);
      EXPECT_NEAR(reference.violation, single.violation, kViolationTol);
    }
  }
}

}  // namespace

}  // namespace shipopt::detail
