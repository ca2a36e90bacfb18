#include "report/result_fields.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "descent/requirement_change.h"
#include "descent/run_result.h"
#include "report/run_record.h"
#include "ship/constraint_table.h"
#include "ship/ship_data_file.h"
#include "ship/ship_model.h"

namespace shipopt::detail {

namespace {

using Kind = ResultField::Kind;
using Shown = ResultField::Shown;

constexpr const char* kRefusedEnd = "refused";
constexpr const char* kDesignNames[] = {"design.length", "design.breadth", "design.depth",
                                        "design.block_coefficient"};

// Empty where not finite, as the CSV row leaves such a number.
void number(CellWriter& out, double value) {
  if (std::isfinite(value)) {
    out.number(value);
  } else {
    out.empty();
  }
}

std::vector<std::string> one(const char* name) { return {name}; }

std::vector<std::string> prefixed(const char* prefix, const std::vector<std::string>& keys) {
  std::vector<std::string> names;
  names.reserve(keys.size());
  for (const std::string& key : keys) names.push_back(prefix + key);
  return names;
}

std::vector<std::string> constraintNames(const char* prefix) {
  std::vector<std::string> names;
  for (int j = 0; j < kConstraintCount; ++j) names.push_back(prefix + std::string(constraintId(j)));
  return names;
}

// The year in service's figures by the document's names; a run that does not show the year
// (a study that does, a case that sets none of its figures) has them in its record alone.
double yearFigure(const Result& result, const char* name) {
  for (const Quantity& quantity : result.derived) {
    if (std::string_view(quantity.name) == name) return quantity.value;
  }
  const DerivedQuantities& derived = result.record->result.derived;
  if (std::string_view(name) == "power") return derived.power;
  for (const ServiceYearName& quantity : kServiceYearNames) {
    if (std::string_view(name) == quantity.name) return derived.year.*quantity.field;
  }
  return std::numeric_limits<double>::quiet_NaN();
}

// One of each key's derivatives, empty where the run has none.
void sensitivityCells(const Result& result, bool serviceYear, double shipopt::Sensitivity::*field,
                      CellWriter& out) {
  const std::size_t count = sensitivityKeys(serviceYear).size();
  const bool shown = result.sensitivities && result.sensitivities->why.empty() &&
                     result.sensitivities->entries.size() == count;
  for (std::size_t k = 0; k < count; ++k) {
    if (shown) {
      number(out, result.sensitivities->entries[k].*field);
    } else {
      out.empty();
    }
  }
}

const std::vector<ResultField> kFields = {
    {Kind::kWhole, Shown::kAlways, "", [](bool) { return one("status"); },
     [](const Result& r, bool, CellWriter& out) { out.whole(exitCode(r.status)); }},
    {Kind::kText, Shown::kAlways, "", [](bool) { return one("end"); },
     [](const Result& r, bool, CellWriter& out) {
       out.text(r.record ? runEndText(r.end) : kRefusedEnd);
     }},
    {Kind::kText, Shown::kAlways, "", [](bool) { return one("end_reason"); },
     [](const Result& r, bool, CellWriter& out) { out.text(r.record ? runEndName(r.end) : kRefusedEnd); }},
    {Kind::kText, Shown::kAlways, "", [](bool) { return one("message"); },
     [](const Result& r, bool, CellWriter& out) { out.text(r.message); }},
    {Kind::kTruth, Shown::kAlways, "", [](bool) { return one("converged"); },
     [](const Result& r, bool, CellWriter& out) { out.truth(r.converged); }},
    {Kind::kWhole, Shown::kAlways, "", [](bool) { return one("passes"); },
     [](const Result& r, bool, CellWriter& out) { out.whole(r.passes); }},
    {Kind::kWhole, Shown::kAlways, "",
     [](bool) {
       return std::vector<std::string>{"evaluations.objective", "evaluations.constraints",
                                       "evaluations.gradients"};
     },
     [](const Result& r, bool, CellWriter& out) {
       out.whole(r.evaluations.objective);
       out.whole(r.evaluations.constraints);
       out.whole(r.evaluations.gradients);
     }},
    {Kind::kNumber, Shown::kAlways, "m (Cb: a ratio)",
     [](bool) { return std::vector<std::string>(std::begin(kDesignNames), std::end(kDesignNames)); },
     [](const Result& r, bool, CellWriter& out) {
       for (double x : r.design) number(out, x);
     }},
    {Kind::kNumber, Shown::kAlways, "", [](bool) { return one("objective"); },
     [](const Result& r, bool, CellWriter& out) { number(out, r.objective); }},
    {Kind::kNumber, Shown::kAlways, "currency",
     [](bool) {
       return std::vector<std::string>{"building_cost.total", "building_cost.steel",
                                       "building_cost.outfit", "building_cost.machinery"};
     },
     [](const Result& r, bool, CellWriter& out) {
       number(out, r.buildingCost);
       number(out, r.steelCost);
       number(out, r.outfitCost);
       number(out, r.machineryCost);
     }},
    {Kind::kNumber, Shown::kAlways, "", [](bool) { return one("max_violation"); },
     [](const Result& r, bool, CellWriter& out) { number(out, r.maxViolation); }},
    // A constraint the problem leaves out has no value, and one that no subproblem has seen (a
    // run that ended before its first direction) no multiplier.
    {Kind::kNumber, Shown::kAlways, "", [](bool) { return constraintNames("g."); },
     [](const Result& r, bool, CellWriter& out) {
       for (std::size_t j = 0; j < static_cast<std::size_t>(kConstraintCount); ++j) {
         if (j < r.constraints.size()) {
           number(out, r.constraints[j]);
         } else {
           out.empty();
         }
       }
     }},
    {Kind::kNumber, Shown::kAlways, "", [](bool) { return constraintNames("u."); },
     [](const Result& r, bool, CellWriter& out) {
       const std::size_t known = std::min(r.constraints.size(), r.multipliers.size());
       for (std::size_t j = 0; j < static_cast<std::size_t>(kConstraintCount); ++j) {
         if (j < known) {
           number(out, r.multipliers[j]);
         } else {
           out.empty();
         }
       }
     }},
    {Kind::kNumber, Shown::kServiceYear, "as derived",
     [](bool) {
       std::vector<std::string> names{"derived.power"};
       for (const ServiceYearName& quantity : kServiceYearNames) {
         names.push_back(std::string("derived.") + quantity.name);
       }
       return names;
     },
     [](const Result& r, bool, CellWriter& out) {
       number(out, yearFigure(r, "power"));
       for (const ServiceYearName& quantity : kServiceYearNames) {
         number(out, yearFigure(r, quantity.name));
       }
     }},
    {Kind::kText, Shown::kServiceYear, "",
     [](bool) { return one("derived.cii_rating"); },
     [](const Result& r, bool, CellWriter& out) {
       out.text(r.ciiRating.empty() ? std::string(1, r.record->result.derived.ciiRating)
                                    : r.ciiRating);
     }},
    {Kind::kNumber, Shown::kSensitivities, "per unit of the key",
     [](bool serviceYear) { return prefixed("d_objective.", sensitivityKeys(serviceYear)); },
     [](const Result& r, bool serviceYear, CellWriter& out) {
       sensitivityCells(r, serviceYear, &shipopt::Sensitivity::objective, out);
     }},
    {Kind::kNumber, Shown::kSensitivities, "currency per unit of the key",
     [](bool serviceYear) { return prefixed("d_building_cost.", sensitivityKeys(serviceYear)); },
     [](const Result& r, bool serviceYear, CellWriter& out) {
       sensitivityCells(r, serviceYear, &shipopt::Sensitivity::buildingCost, out);
     }},
    // Last, so that every column before them stays where it was.
    {Kind::kNumber, Shown::kAlways, "as the key", [](bool) { return prefixed("changes.", changeKeys()); },
     [](const Result& r, bool, CellWriter& out) {
       for (const std::string& key : changeKeys()) {
         double to = std::numeric_limits<double>::quiet_NaN();
         if (r.verdict) {
           for (const Change& change : r.verdict->changes) {
             if (change.key == key) to = change.to;
           }
         }
         number(out, to);
       }
     }},
};

}  // namespace

const std::vector<ResultField>& resultFields() { return kFields; }

const std::vector<std::string>& changeKeys() {
  static const std::vector<std::string> keys = requirementChangeKeys();
  return keys;
}

const std::vector<std::string>& sensitivityKeys(bool serviceYear) {
  static const std::vector<std::string> ship = shipDataKeys(false);
  static const std::vector<std::string> withYear = shipDataKeys(true);
  return serviceYear ? withYear : ship;
}

bool isShown(const ResultField& field, bool sensitivities, bool serviceYear) {
  return field.shown == Shown::kAlways || (field.shown == Shown::kServiceYear && serviceYear) ||
         (field.shown == Shown::kSensitivities && sensitivities);
}

}  // namespace shipopt::detail
