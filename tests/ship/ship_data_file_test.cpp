/*
 * Checks how ship data are read from TOML text, written back as a template, set by key and refused
 * when they cannot describe a ship. Two lists hold the tests together: figuresOf gives the
 * record's numbers and kKeys their dotted names, index for index, so a new figure goes into both
 * at the same place. Tests of reading build the expected ShipData in C++ and compare it with the
 * one read through bitsOf. The laws, the currency and the serviceYear flag are not among those
 * numbers, so they have tests that compare them directly. Tests of refusal compare the message
 * text, so a change of wording, line number or named key fails them.
 */
#include "ship/ship_data_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "../e2e/run_support.h"

namespace shipopt::detail {
namespace {

// Every figure of the record, written out here rather than taken from the reader's key list,
// so that a key wired to the wrong field shows up.
std::vector<double> figuresOf(const ShipData& d) {
  // The order of the list returned below must match kKeys, because tests take the same index into
  // both. The bounds need more care: each lower end stands directly before its upper end, and the
  // round-trip test takes index i - 1 as the partner of an ".upper" key.
  const ReferenceShip& r = d.referenceShip;
  const Requirements& q = d.requirements;
  const DesignBounds& b = d.bounds;
  const Economics& e = d.economics;
  const Operation& o = d.operation;
  // The two machinery and Froude length laws, the currency and serviceYear are left out, so equal
  // lists do not mean equal records. A test that is about one of those has to compare it by name.
  return {r.length,
          r.breadth,
          r.depth,
          r.blockCoefficient,
          r.draught,
          r.waterDensity,
          r.deadweight,
          r.lightship,
          r.power,
          r.serviceSpeed,
          r.freeboard,
          r.capacity,
          r.steelWeight,
          r.outfitWeight,
          r.machineryWeight,
          r.steelCostRate,
          r.outfitCostRate,
          r.machineryCostRate,
          q.deadweight,
          q.capacity,
          q.serviceSpeed,
          q.draught,
          q.waterDensity,
          e.fuelPrice,
          e.sfocMain,
          e.sfocAuxiliary,
          e.auxiliaryFuel,
          e.interestRate,
          e.shipLife,
          e.runningCostCoefficient,
          e.portCostCoefficient,
          e.fuelMargin,
          o.roundTrip,
          o.operatingDays,
          o.handlingRate,
          o.portDays,
          o.reserveDays,
          o.storesCoefficient,
          o.serviceLoad,
          d.regulation.carbonFactor,
          d.regulation.ciiReduction,
          b.length.lower,
          b.length.upper,
          b.breadth.lower,
          b.breadth.upper,
          b.depth.lower,
          b.depth.upper,
          b.blockCoefficient.lower,
          b.blockCoefficient.upper};
}

// The dotted names of the figures above, in the same order.
const std::vector<std::string> kKeys = {
    "reference_ship.length",
    "reference_ship.breadth",
    "reference_ship.depth",
    "reference_ship.block_coefficient",
    "reference_ship.draught",
    "reference_ship.water_density",
    "reference_ship.deadweight",
    "reference_ship.lightship",
    "reference_ship.power",
    "reference_ship.service_speed",
    "reference_ship.freeboard",
    "reference_ship.capacity",
    "reference_ship.steel_weight",
    "reference_ship.outfit_weight",
    "reference_ship.machinery_weight",
    "reference_ship.steel_cost_rate",
    "reference_ship.outfit_cost_rate",
    "reference_ship.machinery_cost_rate",
    "requirements.deadweight",
    "requirements.capacity",
    "requirements.service_speed",
    "requirements.draught",
    "requirements.water_density",
    "economics.fuel_price",
    "economics.sfoc_main",
    "economics.sfoc_auxiliary",
    "economics.auxiliary_fuel",
    "economics.interest_rate",
    "economics.ship_life",
    "economics.running_cost_coefficient",
    "economics.port_cost_coefficient",
    "economics.fuel_margin",
    "operation.round_trip",
    "operation.operating_days",
    "operation.handling_rate",
    "operation.port_days",
    "operation.reserve_days",
    "operation.stores_coefficient",
    "operation.service_load",
    "regulation.carbon_factor",
    "regulation.cii_reduction",
    "bounds.length.lower",
    "bounds.length.upper",
    "bounds.breadth.lower",
    "bounds.breadth.upper",
    "bounds.depth.lower",
    "bounds.depth.upper",
    "bounds.block_coefficient.lower",
    "bounds.block_coefficient.upper",
};

// Gives each figure as its 64-bit pattern, in the order of figuresOf. Comparing doubles with ==
// would take 0.0 and -0.0 as equal and a NaN as unlike itself; comparing the patterns asks for the
// very same stored number in each place.
std::vector<std::uint64_t> bitsOf(const ShipData& data) {
  std::vector<std::uint64_t> bits;
  for (double figure : figuresOf(data)) {
    std::uint64_t word = 0;
    // Copying the bytes is the defined way to see a double's bits; reading it through a pointer to
    // an integer type would break the aliasing rules.
    std::memcpy(&word, &figure, sizeof word);
    bits.push_back(word);
  }
  return bits;
}

// Sets one figure by its key and fails the test if the key is refused. It returns void because
// ASSERT_TRUE needs that, and the assertion leaves this helper only: the calling test goes on with
// the figure unset. The value itself is not judged here, which lets the tests of shipDataProblem
// plant nan, infinities and negative numbers.
void set(ShipData& data, const std::string& key, double value) {
  std::string why;
  ASSERT_TRUE(setShipDataValue(data, key, value, why)) << why;
}

// The built-in ship in the file format, as a user reads it.
constexpr char kBuiltInTemplate[] =
    R"(# Ship data for shipopt --ship=FILE. Every key is optional: a missing key keeps its
# built-in value.

[reference_ship]                # the ship whose weights and costs the laws scale from
length = 264.0                  # m
breadth = 45.0                  # m
depth = 23.2                    # m
block_coefficient = 0.8214
draught = 16.9                  # m
water_density = 1.025           # t/m³, the water it floats in at that draught
deadweight = 150960.0           # t
lightship = 18269.0             # t
power = 17682.666666666668      # kW
service_speed = 13.5            # knots, the speed of that power
freeboard = 6.996               # m, least freeboard at the reference depth
capacity = 169380.0             # m³
steel_weight = 15289.0          # t
outfit_weight = 1694.0          # t
machinery_weight = 1281.0       # t
steel_cost_rate = 972.8         # per t
outfit_cost_rate = 20256.0      # per t
machinery_cost_rate = 7760.0    # per t

[requirements]                  # what the owner asks of the new ship
deadweight = 160000.0           # t
capacity = 179000.0             # m³
service_speed = 13.5            # knots
draught = 17.2                  # m, the design draught
water_density = 1.025           # t/m³, the water the design floats in

[bounds]                        # [lower, upper] of each design variable
length = [250.0, 284.0]         # m
breadth = [45.0, 45.0]          # m
depth = [20.0, 26.0]            # m
block_coefficient = [0.5, 0.9]

[model]                         # the laws that scale the reference ship to the design
machinery = "constant"          # "constant", "admiralty" (power ∝ displacement^(2/3) · speed³) or "admiralty-fitted" (that over a + b Fn, fitted to Cb)
froude_length = "reference"     # "reference" or "design": the length of the Cb limit's Froude number

[economics]                     # what the costs are counted in, and the prices of a year in service
fuel_price = 600.0              # per t of fuel
sfoc_main = 190.0               # g/kWh, the main engine's fuel consumption
sfoc_auxiliary = 215.0          # g/kWh, the auxiliary engines'
auxiliary_fuel = 0.2            # t/day, at sea and in port
interest_rate = 0.08            # (a year, of the capital charge)
ship_life = 20.0                # years, of the capital charge
running_cost_coefficient = 40000.0  # per year per t^0.3 of deadweight, for crew, repairs and insurance
port_cost_coefficient = 6.3     # per round trip per t^0.8 of deadweight
fuel_margin = 1.05              # (fuel bought over fuel burnt)
currency = "USD"                # the reference ship's cost rates' currency, and every cost's

[operation]                     # how the ship is worked: one round trip, out and home
round_trip = 7200.0             # nm, at sea per round trip
operating_days = 350.0          # days, a year
handling_rate = 40000.0         # t/day, loading and discharging each
port_days = 1.0                 # days, in port per round trip besides cargo handling
reserve_days = 5.0              # days, of fuel carried beyond the sea days
stores_coefficient = 2.0        # t per √t of deadweight, of crew, stores and water
service_load = 1.0              # (the share of the installed power used at sea)

[regulation]                    # what the emissions figures are counted by
carbon_factor = 3.114           # t CO₂ per t of fuel
cii_reduction = 11.0            # %, the required CII's reduction in the year rated
)";

// The comparison is byte for byte, so the template's comments, spacing and table order count as
// much as its numbers. The form without an argument must give the same text as the one given a
// default ShipData, so a changed default has to be changed in the text above too.
TEST(ShipDataTemplate, BuiltInShipReadsAsItsDocumentedForm) {
  EXPECT_EQ(kBuiltInTemplate, shipDataTemplate());
  EXPECT_EQ(kBuiltInTemplate, shipDataTemplate(ShipData{}));
}

// Writes each record as a template, reads the text again and compares the bits. One digit too few
// shows at once: 0.1 + 0.2 written as 0.3 reads back as a neighbouring double, not the one stored.
TEST(ShipDataTemplate, ReadsBackToTheSameBits) {
  struct Case {
    std::string name;
    ShipData data;
  };
  // The records come in three kinds: the built-in ship, one awkward value in all figures at once,
  // and random values that differ from figure to figure. The last kind also shows two keys written
  // in each other's place, which equal values would hide.
  std::vector<Case> cases = {{"built-in", ShipData{}}};
  // Values whose shortest text needs 17 digits, an exponent, or is a subnormal.
  const double awkward[] = {0.1 + 0.2,
                            1.0 / 3,
                            2.0 / 3,
                            5e-324,
                            DBL_MIN,
                            DBL_MAX,
                            1e21,
                            1e-7,
                            123456789012345678.0,
                            9007199254740993.0,
                            17682.666666666668};
  // The comparison is with the double the compiler stored, not with the literal's digits.
  // 9007199254740993 is 2^53 + 1, halfway between two doubles, and is held as 9007199254740992;
  // that is the number which has to come back.
  for (double value : awkward) {
    // The name is only a label for a failure: std::to_string writes six decimals, so 1e-7 and
    // 5e-324 both appear as 0.000000.
    Case c{"every figure " + std::to_string(value), ShipData{}};
    // Both ends of a bound get the same value. Equal ends count as in order, so no pair is refused
    // here.
    for (const std::string& key : kKeys) set(c.data, key, value);
    cases.push_back(c);
  }
  // Random positive finite doubles over the whole exponent range; a fixed seed keeps the
  // run reproducible.
  std::mt19937_64 random(20240611);
  for (int trial = 0; trial < 200; ++trial) {
    Case c{"random data " + std::to_string(trial), ShipData{}};
    std::vector<double> values;
    // Draws until there is one usable value for each key, so a rejected draw costs another turn
    // and leaves no gap in the list.
    while (values.size() < kKeys.size()) {
      // Clearing the top bit makes the sign positive. The other 63 bits stay random, exponent
      // included, so tiny and huge values are about as frequent as middling ones. Zero, infinity
      // and NaN can still come up, and the test below drops them.
      const std::uint64_t word = random() & ~(std::uint64_t{1} << 63);
      double value = 0.0;
      std::memcpy(&value, &word, sizeof value);
      if (std::isfinite(value) && value > 0) values.push_back(value);
    }
    // Goes through the keys in order, so a pair's lower end has already been set, with its raw
    // value, when its upper end is reached. The upper end's turn then settles both. With 7 drawn
    // for the lower and 3 for the upper, the lower is first set to 7, then the upper to max(3, 7)
    // = 7 and the lower again to min(3, 7) = 3.
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
      const bool upper =
          kKeys[i].size() > 6 && kKeys[i].compare(kKeys[i].size() - 6, 6, ".upper") == 0;
      // A bound pair must be in order to be accepted.
      set(c.data, kKeys[i], upper ? std::max(values[i], values[i - 1]) : values[i]);
      // Without this second write the lower end would keep its raw draw, and a pair drawn in
      // falling order would be left with two equal ends instead of its two values. Index i - 1
      // exists because no ".upper" key comes first in kKeys.
      if (upper) set(c.data, kKeys[i - 1], std::min(values[i], values[i - 1]));
    }
    cases.push_back(c);
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = shipDataTemplate(c.data);
    // Figures over the whole range of doubles overflow the model together, which a run's
    // reader refuses; the numbers themselves must read back all the same.
    const ShipDataLoad load = parseShipDataFigures(text, "template.toml");
    // Stops at the first text that is refused, since its data would be no use to the comparison
    // below; the text is printed so that the offending figure can be found.
    ASSERT_TRUE(load.ok) << load.message << "\n" << text;
    EXPECT_EQ(bitsOf(c.data), bitsOf(load.data)) << text;
  }
}

// A key that is not given keeps its built-in value, and so does a table that is opened and left
// empty. No text at all is therefore a valid file, not an error.
TEST(ShipDataFile, EmptyFileIsTheBuiltInShip) {
  for (const char* text : {"", "# nothing but a comment\n", "[requirements]\n[bounds]\n"}) {
    SCOPED_TRACE(text);
    const ShipDataLoad load = parseShipData(text, "empty.toml");
    ASSERT_TRUE(load.ok) << load.message;
    EXPECT_EQ(bitsOf(ShipData{}), bitsOf(load.data));
  }
}

// Goes through a file on disk, where the neighbouring tests pass text. The expected record starts
// as the built-in ship and changes only the keys the file sets, so the comparison also catches a
// figure that moved without being asked for.
TEST(ShipDataFile, ChangedShipSetsItsKeysAndKeepsTheRest) {
  const ShipDataLoad load =
      loadShipDataFile(std::string(SHIPOPT_FIXTURES) + "/changed-ship/ship.toml");
  ASSERT_TRUE(load.ok) << load.message;
  ShipData expected;
  expected.referenceShip.steelCostRate = 1000.0;
  expected.requirements.deadweight = 120000.0;
  expected.requirements.capacity = 140000.0;
  expected.requirements.serviceSpeed = 14.5;
  expected.bounds.length = {200.0, 225.0};
  expected.bounds.breadth = {34.0, 44.0};
  expected.bounds.depth = {18.0, 26.0};
  EXPECT_EQ(bitsOf(expected), bitsOf(load.data));
}

// The same figures may be written in several TOML forms: a dotted key ahead of the first table
// header, an inline table, and an array over several lines with a trailing comma. Integers are
// taken as numbers too, even beside a decimal, as in the pair 18 and 25.5.
TEST(ShipDataFile, AcceptsIntegersDottedKeysAndInlineTables) {
  const ShipDataLoad load = parseShipData(
      "requirements.deadweight = 120000\n"
      "reference_ship = { power = 17000, draught = 1.69e1 }\n"
      "[bounds]\n"
      "depth = [\n  18,\n  25.5,\n]\n",
      "forms.toml");
  ASSERT_TRUE(load.ok) << load.message;
  ShipData expected;
  expected.requirements.deadweight = 120000.0;
  expected.referenceShip.power = 17000.0;
  expected.referenceShip.draught = 16.9;
  expected.bounds.depth = {18.0, 25.5};
  EXPECT_EQ(bitsOf(expected), bitsOf(load.data));
}

// One text to be refused and the message it must give. With libraryWording set, message is only
// the beginning of what is expected; left out, it is false and the whole message has to match.
struct BadFile {
  std::string name;
  std::string text;
  std::string message;
  // The syntax errors end in the TOML library's own description, which is its wording, not
  // ours: only what comes before it is compared.
  bool libraryWording = false;
};

// A message starts with the file's name and the line of the fault, then names the key or table.
// The hint after "did you mean" has two sources: a near spelling, as deadwieght gives deadweight,
// and the same name in other tables, as a bare deadweight gives both tables that have one.
TEST(ShipDataFile, RefusesBadDataNamingFileLineAndKey) {
  // Lines are counted from 1, in the text as written. The bad lower bound on its own line is
  // reported at 3, after [bounds] and "length = [", while a pair in the wrong order is reported at
  // the line of its key. Columns count from 1 as well: "deadweight = " fills 13 of them, so the
  // missing value is at 2:14.
  const BadFile cases[] = {
      {"value missing", "[requirements]\ndeadweight = \n", "my.toml:2:14: not TOML: ", true},
      {"key given twice", "[requirements]\ndeadweight = 1.0\ndeadweight = 2.0\n",
       "my.toml:3:", true},
      {"table given twice", "[bounds]\n[requirements]\n[bounds]\n", "my.toml:3:", true},
      {"number out of range", "[requirements]\ndeadweight = 1e400\n", "my.toml:2:", true},
      {"misspelt table", "[requirement]\ndeadweight = 120000.0\n",
       "my.toml:1: unknown table [requirement]; did you mean [requirements]?"},
      {"misspelt key", "[requirements]\n\ndeadwieght = 120000.0\n",
       "my.toml:3: unknown key requirements.deadwieght; did you mean requirements.deadweight?"},
      {"key outside the tables", "deadweight = 120000.0\n", "my.toml:1: unknown key deadweight; did you mean reference_ship.deadweight or requirements.deadweight?"},
      {"table inside a table", "[requirements.extra]\ndeadweight = 1.0\n",
       "my.toml:1: unknown table [requirements.extra]"},
      {"unknown bound", "[bounds]\ndraught = [16.0, 18.0]\n",
       "my.toml:2: unknown key bounds.draught; did you mean reference_ship.draught or requirements.draught?"},
      {"table given as a number", "requirements = 3\n",
       "my.toml:1: requirements must be a table, not a number"},
      {"table given as an array of tables", "[[bounds]]\n",
       "my.toml:1: bounds must be a table, not an array"},
      {"string", "[requirements]\ndeadweight = \"120000\"\n",
       "my.toml:2: requirements.deadweight must be a number, not a string"},
      {"boolean", "[reference_ship]\nlength = true\n",
       "my.toml:2: reference_ship.length must be a number, not a boolean"},
      {"date", "[reference_ship]\nlength = 1979-05-27\n",
       "my.toml:2: reference_ship.length must be a number, not a date"},
      {"array for a number", "[requirements]\ndraught = [17.2]\n",
       "my.toml:2: requirements.draught must be a number, not an array"},
      {"table for a number", "[reference_ship.length]\n",
       "my.toml:1: reference_ship.length must be a number, not a table"},
      {"bound as a number", "[bounds]\nlength = 250.0\n",
       "my.toml:2: bounds.length must be [lower, upper], two numbers"},
      {"bound of one number", "[bounds]\nlength = [250.0]\n",
       "my.toml:2: bounds.length must be [lower, upper], two numbers"},
      {"bound of three numbers", "[bounds]\nlength = [250.0, 260.0, 284.0]\n",
       "my.toml:2: bounds.length must be [lower, upper], two numbers"},
      {"bound holding a string", "[bounds]\ndepth = [20.0, \"26\"]\n",
       "my.toml:2: bounds.depth must be [lower, upper], two numbers"},
      {"empty bound", "[bounds]\ndepth = []\n",
       "my.toml:2: bounds.depth must be [lower, upper], two numbers"},
      {"not a number", "[requirements]\nservice_speed = nan\n",
       "my.toml:2: requirements.service_speed must be finite, not nan"},
      {"infinite", "[reference_ship]\npower = inf\n",
       "my.toml:2: reference_ship.power must be finite, not inf"},
      {"zero", "[requirements]\nwater_density = 0.0\n",
       "my.toml:2: requirements.water_density must be positive, not 0"},
      {"negative zero", "[requirements]\nwater_density = -0.0\n",
       "my.toml:2: requirements.water_density must be positive, not -0"},
      {"reference ship's water negative", "[reference_ship]\nwater_density = -1.0\n",
       "my.toml:2: reference_ship.water_density must be positive, not -1"},
      {"reference ship's water as a string", "[reference_ship]\nwater_density = \"sea\"\n",
       "my.toml:2: reference_ship.water_density must be a number, not a string"},
      {"negative integer", "[requirements]\ndeadweight = -5\n",
       "my.toml:2: requirements.deadweight must be positive, not -5"},
      {"negative lower bound on its own line", "[bounds]\nlength = [\n  -250.5,\n  284.0,\n]\n",
       "my.toml:3: bounds.length.lower must be positive, not -250.5"},
      {"infinite upper bound", "[bounds]\nlength = [250.0, -inf]\n",
       "my.toml:2: bounds.length.upper must be finite, not -inf"},
      {"lower bound above upper", "[bounds]\n\ndepth = [27.0, 26.0]\n",
       "my.toml:3: bounds.depth has its lower bound 27 above its upper bound 26"},
      // Tables are stored by name, [bounds] before [requirements]: the first fault in the file
      // must still be the one reported.
      {"first fault in the file", "[requirements]\ndeadweight = 0.0\n[bounds]\nlength = 1.0\n",
       "my.toml:2: requirements.deadweight must be positive, not 0"},
      {"unknown law", "[model]\nmachinery = \"cubic\"\n",
       "my.toml:2: model.machinery must be \"constant\", \"admiralty\" or \"admiralty-fitted\", not \"cubic\""},
      {"law in another case", "[model]\nfroude_length = \"Design\"\n",
       "my.toml:2: model.froude_length must be \"reference\" or \"design\", not \"Design\""},
      {"law as a number", "[model]\nmachinery = 1\n",
       "my.toml:2: model.machinery must be \"constant\", \"admiralty\" or \"admiralty-fitted\", not a number"},
      {"unknown model key", "[model]\nhull = \"round\"\n", "my.toml:2: unknown key model.hull"},
      {"model as a string", "model = \"admiralty\"\n",
       "my.toml:1: model must be a table, not a string"},
      {"empty currency", "[economics]\ncurrency = \"\"\n",
       "my.toml:2: economics.currency must name something, not be empty"},
      {"currency as a number", "[economics]\ncurrency = 840\n",
       "my.toml:2: economics.currency must be a string, not a number"},
      {"currency over two lines", "[economics]\ncurrency = \"US\\nD\"\n",
       "my.toml:2: economics.currency must be one line of printable text"},
      {"unknown economics key", "[economics]\ncurency = \"EUR\"\n",
       "my.toml:2: unknown key economics.curency; did you mean economics.currency?"},
      {"first fault within a table",
       "[reference_ship]\npower = -1.0\nlength = -2.0\ncapacity = \"x\"\n",
       "my.toml:2: reference_ship.power must be positive, not -1"},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    const ShipDataLoad load = parseShipData(c.text, "my.toml");
    EXPECT_FALSE(load.ok);
    // Only the beginning is compared here. substr stops at the end of a message that is too short,
    // so such a message fails the comparison and does not throw.
    if (c.libraryWording) {
      EXPECT_EQ(c.message, load.message.substr(0, c.message.size())) << load.message;
      // Some of these cases give no more than file and line as their beginning. Looking for this
      // phrase as well makes sure the text was refused as TOML and not later, by the checks of
      // keys and values.
      EXPECT_NE(std::string::npos, load.message.find("not TOML: ")) << load.message;
    } else {
      EXPECT_EQ(c.message, load.message);
    }
    // A refused load must hold the built-in figures and nothing it read before the fault. In the
    // case of the key given twice, the first deadweight, 1.0, must not remain in the data.
    EXPECT_EQ(bitsOf(ShipData{}), bitsOf(load.data));
  }
}

// Reads each law from text, writes the data as a template and reads that again. The laws are
// enumerations that bitsOf does not cover, so they are compared by member after both readings.
TEST(ShipDataFile, ModelLawsReadAndWriteBack) {
  struct Case {
    const char* text;
    MachineryLaw machinery;
    FroudeLength froudeLength;
  };
  // Naming the default laws must give the same as naming none, which the first and last cases
  // show. The cases that set one law also check that the other stays at its default.
  const Case cases[] = {
      {"", MachineryLaw::kConstant, FroudeLength::kReference},
      {"[model]\nmachinery = \"admiralty\"\n", MachineryLaw::kAdmiralty,
       FroudeLength::kReference},
      {"[model]\nfroude_length = \"design\"\n", MachineryLaw::kConstant, FroudeLength::kDesign},
      {"[model]\nmachinery = \"admiralty-fitted\"\n", MachineryLaw::kAdmiraltyFitted,
       FroudeLength::kReference},
      {"model.machinery = \"admiralty\"\nmodel.froude_length = \"design\"\n",
       MachineryLaw::kAdmiralty, FroudeLength::kDesign},
      {"[model]\nmachinery = \"constant\"\nfroude_length = \"reference\"\n",
       MachineryLaw::kConstant, FroudeLength::kReference},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ShipDataLoad load = parseShipData(c.text, "laws.toml");
    ASSERT_TRUE(load.ok) << load.message;
    EXPECT_EQ(c.machinery, load.data.model.machinery);
    EXPECT_EQ(c.froudeLength, load.data.model.froudeLength);
    // Choosing a law changes no figure: the numbers stay those of the built-in ship.
    EXPECT_EQ(bitsOf(ShipData{}), bitsOf(load.data));
    // The template of the read data names the same laws.
    const ShipDataLoad again = parseShipData(shipDataTemplate(load.data), "template.toml");
    ASSERT_TRUE(again.ok) << again.message;
    EXPECT_EQ(c.machinery, again.data.model.machinery);
    EXPECT_EQ(c.froudeLength, again.data.model.froudeLength);
  }
}

// Takes the opposite way from the law test: the currency is set in the record first, then written
// and read once.
TEST(ShipDataFile, CurrencyReadsAndWritesBack) {
  // The last name contains double quotes and a backslash, which the template has to write so that
  // TOML gives them back unchanged. The euro sign shows that text outside ASCII passes as
  // printable.
  for (const char* currency : {"USD", "EUR", "KRW", "\u20ac", "say \"yen\" \\ 100"}) {
    SCOPED_TRACE(currency);
    ShipData data;
    data.economics.currency = currency;
    const ShipDataLoad load = parseShipData(shipDataTemplate(data), "template.toml");
    ASSERT_TRUE(load.ok) << load.message;
    EXPECT_EQ(currency, load.data.economics.currency);
  }
  EXPECT_EQ("USD", ShipData{}.economics.currency);
}

// The two refusals arise at different steps, and the wording tells them apart. A missing file
// fails when it is opened. On Linux a directory can be opened for reading and fails only at the
// first read, hence "cannot read".
TEST(ShipDataFile, RefusesAFileThatCannotBeRead) {
  const std::string dir = makeTemporaryDirectory();
  const ShipDataLoad missing = loadShipDataFile(dir + "/missing.toml");
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ("cannot open " + dir + "/missing.toml: No such file or directory", missing.message);
  const ShipDataLoad directory = loadShipDataFile(dir);
  EXPECT_FALSE(directory.ok);
  EXPECT_EQ("cannot read " + dir + ": Is a directory", directory.message);
  // rmdir removes only an empty directory. That holds here, because trying to read the missing
  // file creates nothing.
  rmdir(dir.c_str());
}

// The text has a fault on purpose, so that the message shows which name the loader reports: the
// path just as it was passed in. Parsing the same text under that path must then give the same
// message.
TEST(ShipDataFile, FileAndTextReadTheSame) {
  const std::string dir = makeTemporaryDirectory();
  const std::string path = dir + "/ship.toml";
  const std::string text = "[requirements]\ndeadweight = -1.0\n";
  writeFileBytes(path, text);
  EXPECT_EQ(parseShipData(text, path).message, loadShipDataFile(path).message);
  EXPECT_EQ(path + ":2: requirements.deadweight must be positive, not -1",
            loadShipDataFile(path).message);
  // The file has to go before its directory, since rmdir refuses one that is not empty. The checks
  // above are EXPECT and not ASSERT, so a failure still reaches this clean-up.
  std::remove(path.c_str());
  rmdir(dir.c_str());
}

// Comparing whole vectors checks number, spelling and order at once. The bounds stand last in this
// list, although the template writes their table before [economics].
TEST(ShipDataKeys, NameEveryFigureInTemplateOrder) { EXPECT_EQ(kKeys, shipDataKeys()); }

// Each turn starts from a fresh built-in ship and expects a change at index i alone, so a key
// wired to another field, or to two, fails. The values 1000 + i are equal to no built-in figure,
// so a key that sets nothing fails too. The setter does not check order: bounds.length.lower, at
// index 41, becomes 1041 above an upper end of 284.
TEST(ShipDataKeys, EachKeySetsItsOwnFigureOnly) {
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    SCOPED_TRACE(kKeys[i]);
    ShipData data;
    std::vector<double> expected = figuresOf(data);
    expected[i] = 1000.0 + i;
    std::string why;
    EXPECT_TRUE(setShipDataValue(data, kKeys[i], 1000.0 + i, why));
    EXPECT_EQ(expected, figuresOf(data));
  }
}

// A key must match in full, case and spaces included. A table's name, a bare figure name and a
// bound without its end are all refused, the last because it stands for two numbers. After a
// refusal the reason is in why and the record is as it was.
TEST(ShipDataKeys, UnknownKeysChangeNothing) {
  for (const char* key :
       {"", "requirements", "deadweight", "requirements.", "bounds.length", "bounds.length.middle",
        "bounds.draught.lower", "reference_ship.length.lower", "requirements.deadweight.upper",
        "Requirements.deadweight", "requirements.deadweight "}) {
    SCOPED_TRACE(key);
    ShipData data;
    std::string why;
    EXPECT_FALSE(setShipDataValue(data, key, 1.0, why));
    EXPECT_EQ("unknown ship data key '" + std::string(key) + "'", why);
    EXPECT_EQ(bitsOf(ShipData{}), bitsOf(data));
  }
}

// An empty answer means that the data are accepted. Otherwise one problem is named: a figure that
// is not finite or not positive, a pair out of order, or a figure that makes some result of the
// model overflow or lose its meaning within the bounds.
TEST(ShipDataProblem, NamesTheFirstFigureThatCannotDescribeAShip) {
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, double>> changes;
    std::string problem;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // Depth bounds of 26 and 26 are accepted, since a pair is refused only when the lower end is
  // greater, as 284.5 is above 284. With two faults, the order of the keys decides and not the
  // order of the changes: the draught is reported although the depth bound was changed first.
  // Where two figures are to blame, the ratio to the built-in value separates them: 1e308 is about
  // 5.5e303 times the lightship but only 6.6e302 times the deadweight.
  const Case cases[] = {
      {"built-in", {}, ""},
      {"fixed breadth is a bound pair in order", {{"bounds.depth.lower", 26.0}}, ""},
      {"not a number",
       {{"reference_ship.power", std::numeric_limits<double>::quiet_NaN()}},
       "reference_ship.power must be finite, not nan"},
      {"infinite",
       {{"requirements.capacity", inf}},
       "requirements.capacity must be finite, not inf"},
      {"zero",
       {{"reference_ship.steel_cost_rate", 0.0}},
       "reference_ship.steel_cost_rate must be positive, not 0"},
      {"negative",
       {{"requirements.service_speed", -14.5}},
       "requirements.service_speed must be positive, not -14.5"},
      {"negative bound",
       {{"bounds.block_coefficient.lower", -0.5}},
       "bounds.block_coefficient.lower must be positive, not -0.5"},
      {"lower above upper",
       {{"bounds.length.lower", 284.5}},
       "bounds.length has its lower bound 284.5 above its upper bound 284"},
      {"the earlier key first",
       {{"bounds.depth.upper", -1.0}, {"requirements.draught", 0.0}},
       "requirements.draught must be positive, not 0"},
      // Figures finite and positive each, whose products are not. 250^1.6 · 1e308 · 0.0299
      // · 65 is past the largest double at every corner of the bounds, the first shown.
      {"a steel cost rate that overflows the steel cost",
       {{"reference_ship.steel_cost_rate", 1e308}},
       "reference_ship.steel_cost_rate 1e+308 is too large: the steel cost is not finite at "
       "the design (L, B, D, Cb) = (250, 45, 20, 0.5) within the bounds"},
      // 1e-320 / (264^1.6 · 68.2) rounds to a steel weight coefficient of 0, and the cost
      // ratio divides by the steel cost.
      {"a steel weight that underflows the steel cost",
       {{"reference_ship.steel_weight", 1e-320}},
       "reference_ship.steel_weight 1e-320 is too small: the objective is not finite at the "
       "design (L, B, D, Cb) = (250, 45, 20, 0.5) within the bounds"},
      // V³ = 1e360 overflows in the weight balance, whose machinery term is V³ times the
      // coefficient taken from the design, inf · 0.
      {"a speed whose cube overflows", {{"requirements.service_speed", 1e120}},
       "requirements.service_speed 1e+120 is too large: the weight balance is not finite at "
       "the design (L, B, D, Cb) = (250, 45, 20, 0.5) within the bounds"},
      // Deadweight plus lightship, 2e308, overflows the displacement factor; the weight
      // balance is then weights / inf − 1 = −1, finite and false. Either built-in figure
      // mends it, and the lightship is the farther from its own (18269 against 150960).
      {"a displacement that overflows though the balance does not",
       {{"reference_ship.deadweight", 1e308}, {"reference_ship.lightship", 1e308}},
       "reference_ship.lightship 1e+308 is too large: the displacement is not finite at the "
       "design (L, B, D, Cb) = (250, 45, 20, 0.5) within the bounds"},
      // The built-in upper bound mends the steel cost; the built-in lower one does not.
      {"of two bounds, the one that mends alone",
       {{"bounds.length.lower", 1e-300}, {"bounds.length.upper", 1e300}},
       "bounds.length.upper 1e+300 is too large: the steel cost is not finite at the design "
       "(L, B, D, Cb) = (1e+300, 45, 20, 0.5) within the bounds"},
      // Either built-in figure mends the product 1e200 · 1e200 / 5.2e5; the rate is the
      // farther from its own (972.8 against 15289).
      {"of two that each mend, the farther from the built-in ship",
       {{"reference_ship.steel_weight", 1e200}, {"reference_ship.steel_cost_rate", 1e200}},
       "reference_ship.steel_cost_rate 1e+200 is too large: the steel cost is not finite at "
       "the design (L, B, D, Cb) = (250, 45, 20, 0.5) within the bounds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShipData data;
    // The changes are applied in the order listed, without a check in between, so the record may
    // pass through states that would be refused before shipDataProblem sees the final one.
    for (const auto& [key, value] : c.changes) set(data, key, value);
    EXPECT_EQ(c.problem, shipDataProblem(data));
  }
}

}  // namespace
// A key's unit is the first part of its comment in the template, and both ends of a bound take the
// unit of their pair's line. An empty answer has several meanings: a figure without a unit, the
// name of a pair, or a name that is no ship data key. A caller cannot tell these apart from the
// answer alone.
TEST(ShipDataKeys, UnitsAreThoseTheTemplateWrites) {
  const struct {
    const char* key;
    const char* unit;
  } cases[] = {
      {"requirements.deadweight", "t"},
      {"requirements.service_speed", "knots"},
      {"requirements.draught", "m"},  // the template's comment goes on after the unit
      {"reference_ship.capacity", "m³"},
      {"reference_ship.steel_cost_rate", "per t"},
      {"reference_ship.block_coefficient", ""},
      {"bounds.depth.upper", "m"},
      {"bounds.block_coefficient.lower", ""},
      {"operation.round_trip", "nm"},
      {"economics.ship_life", "years"},
      {"economics.fuel_margin", ""},  // a ratio, whose comment says what it is in parentheses
      {"bounds.depth", ""},
      {"requirements.deadwieght", ""},
      {"gamma", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(c.unit, shipDataUnit(c.key));
  }
}

}  // namespace shipopt::detail

namespace shipopt::detail {
namespace {

// A file asks for the year in service by holding [operation] or [regulation], even empty, or
// a figure of [economics]; the currency alone names every run's costs and asks for nothing.
TEST(ShipDataFile, YearInServiceIsAskedByItsTablesAndFigures) {
  // An empty [operation] sets the flag although it changes no figure, so the flag cannot be worked
  // out afterwards by comparing figures with the built-in ones. The dotted key in the last case
  // opens its table without a header and counts the same.
  const struct {
    const char* text;
    bool serviceYear;
  } cases[] = {
      {"", false},
      {"[economics]\ncurrency = \"EUR\"\n", false},
      {"[model]\nmachinery = \"admiralty-fitted\"\n", false},
      {"[operation]\n", true},
      {"[regulation]\n", true},
      {"[economics]\nfuel_price = 450.0\ncurrency = \"EUR\"\n", true},
      {"operation.round_trip = 9000\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const ShipDataLoad load = parseShipData(c.text, "year.toml");
    ASSERT_TRUE(load.ok) << load.message;
    EXPECT_EQ(c.serviceYear, load.data.serviceYear);
  }
  // Setting figures by key follows the same rule as reading a file. A requirement leaves the flag
  // off, while a figure of [economics] turns it on and is stored as well.
  ShipData data;
  std::string why;
  ASSERT_TRUE(setShipDataValue(data, "requirements.deadweight", 150000.0, why));
  EXPECT_FALSE(data.serviceYear);
  ASSERT_TRUE(setShipDataValue(data, "economics.fuel_price", 800.0, why));
  EXPECT_TRUE(data.serviceYear);
  EXPECT_EQ(800.0, data.economics.fuelPrice);
}

TEST(ShipDataFile, RefusesBadYearInServiceFiguresByName) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"[operation]\nround_trip = -7200.0\n",
       "owner.toml:2: operation.round_trip must be positive, not -7200"},
      {"[economics]\ncurrency = \"EUR\"\nfuel_price = \"cheap\"\n",
       "owner.toml:3: economics.fuel_price must be a number, not a string"},
      {"[economics]\nfuel_prise = 600.0\n",
       "owner.toml:2: unknown key economics.fuel_prise; did you mean economics.fuel_price?"},
      {"[regulation]\ncarbon_factor = 0\n",
       "owner.toml:2: regulation.carbon_factor must be positive, not 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const ShipDataLoad load = parseShipData(c.text, "owner.toml");
    EXPECT_FALSE(load.ok);
    EXPECT_EQ(c.message, load.message);
  }
}

}  // namespace
}  // namespace shipopt::detail

namespace shipopt::detail {
namespace {

// A year that cannot be counted is refused by the figure that breaks it, as the ship's are;
// the classic data never reach these checks.
TEST(ShipDataFile, RefusesAYearInServiceThatIsNotFinite) {
  // The rate is finite and positive, so it passes when checked alone. The usual capital recovery
  // factor, i (1 + i)^n / ((1 + i)^n - 1), breaks down with it: 1 + 1e-300 rounds to 1, the
  // divisor becomes 0 and the factor infinite. The message still carries the line of the key that
  // is to blame.
  const ShipDataLoad load =
      parseShipData("[economics]\ninterest_rate = 1e-300\n", "owner.toml");
  EXPECT_FALSE(load.ok);
  EXPECT_EQ("owner.toml:2: economics.interest_rate 1e-300 is too small: the capital recovery "
            "factor is not finite at the design (L, B, D, Cb) = (250, 45, 20, 0.5) within the "
            "bounds",
            load.message);
}

}  // namespace
}  // namespace shipopt::detail
