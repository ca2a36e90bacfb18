/*
 * Prints a run's summary as plain text, section after section, straight to the given stream.
 * Numbers pass through `printed`, and table lines are laid out with snprintf in fixed buffers so
 * that their columns align. Constraints and equalities come from one resultView, which
 * publicResult also uses, so both take their active and violated marks from the same place.
 * Sections for the year in service, equalities, polish and sensitivities appear only when there is
 * something to show or the caller asks.
 */
#include "report/run_report.h"

#include <cstdio>
#include <string>
#include <vector>

#include "report/result_view.h"
#include "ship/constraint_table.h"
#include "ship/ship_data_file.h"

namespace shipopt::detail {

namespace {

// Adding +0 turns -0 into +0 and changes nothing else: a zero is printed without a sign.
std::string printed(const char* format, double value) {
  // `format` must take exactly one double. The size passed to snprintf bounds the write, so a
  // longer text is cut at 63 characters.
  char text[64];
  std::snprintf(text, sizeof text, format, value + 0.0);
  return text;
}

// "  elastic:       passes 1, 2\n", or nothing when no pass is marked so.
template <typename Marked>
std::string passList(const char* label, const char* what, const OptimizeResult& result,
                     Marked marked) {
  std::string numbers;
  int count = 0;
  for (const PassRecord& record : result.history) {
    if (!marked(record)) continue;
    // The comma goes before every number but the first: passes 3 and 7 give "3, 7", and the count
    // of 2 then selects "passes ".
    numbers += (count++ == 0 ? "" : ", ") + std::to_string(record.pass);
  }
  // The empty string lets the caller chain both lists unconditionally; an unmarked list leaves no
  // line behind.
  if (count == 0) return "";
  return std::string(label) + what + (count == 1 ? "pass " : "passes ") + numbers + "\n";
}

// "building cost per t of requirements.deadweight: …", one line a figure.
void writeSensitivities(const Sensitivities& sensitivities, std::ostream& out) {
  if (!sensitivities.ok()) {
    out << "  sensitivities: none: " << sensitivities.why << "\n";
    return;
  }
  out << "  sensitivities (the active set held; the building cost along the optimum):\n";
  if (sensitivities.degenerate) {
    out << "    the active set is degenerate (a multiplier within 1e-9 of 0, or dependent "
           "active normals): one-sided values differ from these\n";
  }
  for (const Sensitivity& s : sensitivities.entries) {
    // "per t of …", "per knot of …"; a rate ("per t") or a ratio is counted in units.
    const std::string unit = shipDataUnit(s.key);
    // rfind from position 0 can match only at the very start, so this is a prefix test.
    const bool units = unit.empty() || unit.rfind("per ", 0) == 0;
    // These three units lose their last letter, "knots" giving "per knot of"; another unit such as
    // "t" is used as it stands.
    const bool plural = unit == "knots" || unit == "years" || unit == "days";
    const std::string per = units ? "unit" : plural ? unit.substr(0, unit.size() - 1) : unit;
    out << "    building cost per " << per << " of " << s.key << ": "
        << printed("%.6e", s.buildingCost) << "\n";
  }
}

// A cost a year in the currency, the freight rate in the currency per tonne of cargo.
void writeServiceYear(const DerivedQuantities& derived, const std::string& currency,
                      std::ostream& out) {
  for (const ServiceYearName& quantity : kServiceYearNames) {
    std::string unit = quantity.unit;
    // kCurrencyUnit stands in the table for the ship data's own currency. With "EUR" the freight
    // rate's row reads "EUR/t" and the other money rows "EUR a year"; the row is recognised by its
    // member pointer, not its name.
    if (unit == kCurrencyUnit) {
      unit = quantity.field == &ServiceYearOf<double>::freightRate ? currency + "/t"
                                                                   : currency + " a year";
    }
    char line[160];
    std::snprintf(line, sizeof line, "    %-22s %s %s\n", quantity.name,
                  printed("%.4f", derived.year.*quantity.field).c_str(), unit.c_str());
    out << line;
  }
  // 23 is the "%-22s " column of the lines above, its blank included. The name must not be longer
  // than that: the unsigned subtraction would wrap round and the string constructor throw.
  out << "    " << kCiiRatingName << std::string(23 - std::string(kCiiRatingName).size(), ' ')
      << derived.ciiRating << "\n";
}

}  // namespace

void writeRunReport(const OptimizeResult& result, const ShipData& ship,
                    const std::string& shipName, std::ostream& out, bool serviceYear) {
  // Read by position: 0 to 3 are printed as L, B, D and Cb, the order in which the bound
  // constraints also run.
  const Design& x = result.design;
  out << "\nRun report\n"
      << "  end:           " << runEndText(result.end) << ": " << result.message << "\n"
      << "  ship data:     " << shipName << "\n"
      << "  passes:        " << result.passes << "\n"
      << passList("  elastic:       ", "", result, [](const PassRecord& r) { return r.elastic; })
      << passList("  metric:        ", "restarted at ", result,
                  [](const PassRecord& r) { return r.metricRestarted; })
      << "  evaluations:   " << result.evaluations.objective << " objective, "
      << result.evaluations.constraints << " constraint vector, " << result.evaluations.gradients
      << " gradient points\n"
      << "  design:        L " << printed("%.6f", x[0]) << ", B " << printed("%.6f", x[1])
      << ", D " << printed("%.6f", x[2]) << ", Cb " << printed("%.7f", x[3]) << "\n"
      << "  objective:     " << printed("%.10f", result.objective) << "\n"
      << "  building cost: " << printed("%.4f", result.cost.building()) << "\n"
      << "    steel:       " << printed("%.4f", result.cost.steel) << "\n"
      << "    outfit:      " << printed("%.4f", result.cost.outfit) << "\n"
      << "    machinery:   " << printed("%.4f", result.cost.machinery) << "\n"
      << "  derived:\n";
  for (const DerivedQuantityName& quantity : kDerivedQuantityNames) {
    // An empty unit marks a ratio, which gets six decimals instead of four and no blank after the
    // number. The unit must not be null, as its first character is read.
    const bool ratio = quantity.unit[0] == '\0';
    char line[120];
    std::snprintf(line, sizeof line, "    %-22s %s%s%s\n", quantity.name,
                  printed(ratio ? "%.6f" : "%.4f", result.derived.*quantity.field).c_str(),
                  ratio ? "" : " ", quantity.unit);
    out << line;
  }
  // The caller's flag decides here, whereas publicResult asks showsServiceYear.
  if (serviceYear) writeServiceYear(result.derived, ship.economics.currency, out);
  out << "  constraints (g <= 0 holds; active within " << printed("%g", kActiveTolerance)
      << " of 0;\n    u: the multiplier of the last subproblem, the shadow price):\n";
  const ResultView view = resultView(result, ship);
  for (int j = 0; j < view.constraintCount; ++j) {
    const ConstraintState& state = view.constraints[j];
    // Violated is tested first, so a constraint with both flags set is marked as violated.
    const char* mark = state.violated ? "  violated" : (state.active ? "  active" : "");
    // An unknown multiplier is printed as "none", where publicResult stores NaN.
    const std::string u = state.known ? printed("%.6e", state.multiplier) : "none";
    // At the stated column widths a violated line takes about 117 characters. If a column grows,
    // check this size: snprintf would cut the end of the line, newline included.
    char line[240];
    std::snprintf(line, sizeof line, "    g[%2d] %-23s %-42s %s  u %-12s%s\n", j,
                  constraintId(j), constraintName(ship, j).c_str(),
                  printed("%+.6e", state.value).c_str(), u.c_str(), mark);
    out << line;
  }
  if (!view.equalities.empty()) {
    out << "  equalities (net multiplier u[a] - u[b] of g[a] = 0):\n";
  }
  for (const EqualityState& equality : view.equalities) {
    // Printed with its sign because a difference can go either way: u[a] = 1 and u[b] = 3 give
    // -2.000000e+00.
    const std::string net = equality.known ? printed("%+.6e", equality.multiplier) : "none";
    char line[160];
    std::snprintf(line, sizeof line, "    g[%2d], g[%2d] %-34s %s\n", equality.pair.first,
                  equality.pair.second, equality.pair.name.c_str(), net.c_str());
    out << line;
  }
  out << "  stationarity:  |grad f + sum u grad g| / |grad f| = "
      << printed("%.3e", result.stationarityResidual) << "\n";
  if (result.polish) {
    // A refused polish is reported too, with its steps, violations and reason. Only a count of 1
    // takes the singular, so 0 reads "0 Newton steps".
    const PolishSummary& polish = *result.polish;
    out << "  polish:        " << (polish.polished ? "polished" : "refused") << " after "
        << polish.newtonSteps << (polish.newtonSteps == 1 ? " Newton step" : " Newton steps")
        << " (largest violation " << printed("%.3e", polish.violationBefore) << " before, "
        << printed("%.3e", polish.violationAfter) << " after): " << polish.reason << "\n";
  }
  // Without sensitivities the section is left out; with ones that are not ok() a single line gives
  // the reason.
  if (result.sensitivities) writeSensitivities(*result.sensitivities, out);
  // Empties the stream's buffer, so the report keeps its place before text written later by
  // another route.
  out << std::flush;
}

}  // namespace shipopt::detail
