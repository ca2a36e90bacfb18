/*
 * One table describes the columns of a result row, and the functions around it turn a run into the
 * row's cells. Each entry pairs a function that makes the column names with one that reads the
 * values in the same order into a CellWriter, so header and cells line up as long as the two agree
 * in count and order. ResultField::cells builds the source from a public result and either calls
 * the reader or, for a refused case, writes as many empty cells as width gives. An entry's
 * position in the table carries meaning, because cells and width work it out from the entry's
 * address.
 */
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

// Stands in both the end and the end_reason cell when there is no run to take a RunEnd from.
constexpr const char* kRefusedEnd = "refused";
// In the order of the elements of the run's design, which the reader walks without looking at
// these names.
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

// Keeps the order of the keys: with prefix "changes." the key at position k names column k of the
// field, which is how the readers pair cells with names.
std::vector<std::string> prefixed(const char* prefix, const std::vector<std::string>& keys) {
  std::vector<std::string> names;
  names.reserve(keys.size());
  for (const std::string& key : keys) names.push_back(prefix + key);
  return names;
}

// Names all kConstraintCount constraints, whatever a run's own constraintCount is, so the columns
// are the same for all rows and the readers pad the rest with empty cells.
std::vector<std::string> constraintNames(const char* prefix) {
  std::vector<std::string> names;
  for (int j = 0; j < kConstraintCount; ++j) names.push_back(prefix + std::string(constraintId(j)));
  return names;
}

// One of each key's derivatives, empty where the run has none.
void sensitivityCells(const OptimizeResult& run, bool serviceYear, double Sensitivity::*field,
                      CellWriter& out) {
  const std::size_t count = sensitivityKeys(serviceYear).size();
  // Entries are matched to keys by position alone, so the sizes must be equal. A run whose entries
  // were made for the other key list, with a different count, gets empty cells instead of values
  // under the wrong names.
  const bool shown = run.sensitivities && run.sensitivities->ok() &&
                     run.sensitivities->entries.size() == count;
  for (std::size_t k = 0; k < count; ++k) {
    if (shown) {
      number(out, run.sensitivities->entries[k].*field);
    } else {
      out.empty();
    }
  }
}

// The first kRefusalFields entries are also read for a refused case, so their readers must cope
// with a null run; the later ones dereference it unchecked. A new entry therefore goes after those
// four, and its reader must write exactly as many cells as its names function returns.
const std::vector<ResultField> kFields = {
    {Kind::kWhole, Shown::kAlways, "", "", [](bool) { return one("status"); },
     [](const FieldSource& s, bool, CellWriter& out) { out.whole(s.status); }},
    {Kind::kText, Shown::kAlways, "", "", [](bool) { return one("end"); },
     [](const FieldSource& s, bool, CellWriter& out) {
       out.text(s.run ? runEndText(s.run->end) : kRefusedEnd);
     }},
    {Kind::kText, Shown::kAlways, "", "", [](bool) { return one("end_reason"); },
     [](const FieldSource& s, bool, CellWriter& out) {
       out.text(s.run ? runEndName(s.run->end) : kRefusedEnd);
     }},
    {Kind::kText, Shown::kAlways, "", "", [](bool) { return one("message"); },
     [](const FieldSource& s, bool, CellWriter& out) { out.text(s.message); }},
    {Kind::kTruth, Shown::kAlways, "", "", [](bool) { return one("converged"); },
     [](const FieldSource& s, bool, CellWriter& out) { out.truth(s.run->converged); }},
    {Kind::kWhole, Shown::kAlways, "", "", [](bool) { return one("passes"); },
     [](const FieldSource& s, bool, CellWriter& out) { out.whole(s.run->passes); }},
    {Kind::kWhole, Shown::kAlways, "", "",
     [](bool) {
       return std::vector<std::string>{"evaluations.objective", "evaluations.constraints",
                                       "evaluations.gradients"};
     },
     [](const FieldSource& s, bool, CellWriter& out) {
       out.whole(s.run->evaluations.objective);
       out.whole(s.run->evaluations.constraints);
       out.whole(s.run->evaluations.gradients);
     }},
    {Kind::kNumber, Shown::kAlways, "m (Cb: a ratio)", "",
     [](bool) { return std::vector<std::string>(std::begin(kDesignNames), std::end(kDesignNames)); },
     [](const FieldSource& s, bool, CellWriter& out) {
       for (double x : s.run->design) number(out, x);
     }},
    {Kind::kNumber, Shown::kAlways, "", "", [](bool) { return one("objective"); },
     [](const FieldSource& s, bool, CellWriter& out) { number(out, s.run->objective); }},
    {Kind::kNumber, Shown::kAlways, "currency", "",
     [](bool) {
       return std::vector<std::string>{"building_cost.total", "building_cost.steel",
                                       "building_cost.outfit", "building_cost.machinery"};
     },
     [](const FieldSource& s, bool, CellWriter& out) {
       number(out, s.run->cost.building());
       number(out, s.run->cost.steel);
       number(out, s.run->cost.outfit);
       number(out, s.run->cost.machinery);
     }},
    {Kind::kNumber, Shown::kAlways, "", "", [](bool) { return one("max_violation"); },
     [](const FieldSource& s, bool, CellWriter& out) {
       // A NaN among the problem's constraints makes this violation NaN too, and the cell is then
       // left empty.
       number(out, reportedViolation(s.run->constraints, s.run->constraintCount));
     }},
    // A constraint the problem leaves out has no value, and one that no subproblem has seen (a
    // run that ended before its first direction) no multiplier.
    {Kind::kNumber, Shown::kAlways, "", "constraints[id=%].value",
     [](bool) { return constraintNames("g."); },
     [](const FieldSource& s, bool, CellWriter& out) {
       for (int j = 0; j < kConstraintCount; ++j) {
         if (j < s.run->constraintCount) {
           number(out, s.run->constraints[j]);
         } else {
           out.empty();
         }
       }
     }},
    {Kind::kNumber, Shown::kAlways, "", "constraints[id=%].multiplier",
     [](bool) { return constraintNames("u."); },
     [](const FieldSource& s, bool, CellWriter& out) {
       // The smaller of the two counts bounds the index: with constraintCount 9 and no multipliers
       // yet, known is 0 and all the u. cells stay empty, though the nine g. cells are read.
       const int known =
           std::min(s.run->constraintCount, static_cast<int>(s.run->multipliers.size()));
       for (int j = 0; j < kConstraintCount; ++j) {
         if (j < known) {
           number(out, s.run->multipliers[j]);
         } else {
           out.empty();
         }
       }
     }},
    {Kind::kNumber, Shown::kServiceYear, "as derived", "",
     [](bool) {
       std::vector<std::string> names{"derived.power"};
       for (const ServiceYearName& quantity : kServiceYearNames) {
         names.push_back(std::string("derived.") + quantity.name);
       }
       return names;
     },
     [](const FieldSource& s, bool, CellWriter& out) {
       // Power comes first and then the table's quantities, the order in which the names were
       // made; both loops walk kServiceYearNames, so a quantity added there gets its name and its
       // cell together.
       number(out, s.run->derived.power);
       for (const ServiceYearName& quantity : kServiceYearNames) {
         number(out, s.run->derived.year.*quantity.field);
       }
     }},
    {Kind::kText, Shown::kServiceYear, "", "",
     [](bool) { return one("derived.cii_rating"); },
     [](const FieldSource& s, bool, CellWriter& out) {
       // The rating is a single char with no terminator, so the view is given its length of 1.
       out.text(std::string_view(&s.run->derived.ciiRating, 1));
     }},
    {Kind::kNumber, Shown::kSensitivities, "per unit of the key", "sensitivities.%.objective",
     [](bool serviceYear) { return prefixed("d_objective.", sensitivityKeys(serviceYear)); },
     [](const FieldSource& s, bool serviceYear, CellWriter& out) {
       sensitivityCells(*s.run, serviceYear, &Sensitivity::objective, out);
     }},
    {Kind::kNumber, Shown::kSensitivities, "currency per unit of the key",
     "sensitivities.%.building_cost",
     [](bool serviceYear) { return prefixed("d_building_cost.", sensitivityKeys(serviceYear)); },
     [](const FieldSource& s, bool serviceYear, CellWriter& out) {
       sensitivityCells(*s.run, serviceYear, &Sensitivity::buildingCost, out);
     }},
    // Last, so that every column before them stays where it was. Empty where the run has no
    // verdict, or no value of the key alone will do.
    {Kind::kNumber, Shown::kAlways, "as the key", "verdict.changes[key=%].to",
     [](bool) { return prefixed("changes.", changeKeys()); },
     [](const FieldSource& s, bool, CellWriter& out) {
       for (const std::string& key : changeKeys()) {
         // NaN marks a key with no change to report, and number() turns it into an empty cell.
         // Should a key occur twice among the changes, the later one wins.
         double to = std::numeric_limits<double>::quiet_NaN();
         if (s.run->verdict) {
           for (const RequirementChange& change : s.run->verdict->changes) {
             if (change.key == key) to = change.to;
           }
         }
         number(out, to);
       }
     }},
};

}  // namespace

const std::vector<ResultField>& resultFields() { return kFields; }

void ResultField::cells(const Result& result, bool serviceYear, CellWriter& out) const {
  // The source borrows the run and the message from the result, so it is good for this call and no
  // longer.
  const FieldSource source{result.record ? &result.record->result : nullptr,
                           exitCode(result.status), result.message};
  // Subtracting the table's start from this gives the entry's index: message, at 3, is still read
  // for a refused case, while converged, at 4, is not.
  const bool refusal = static_cast<std::size_t>(this - kFields.data()) < kRefusalFields;
  if (source.run != nullptr || refusal) {
    read(source, serviceYear, out);
  } else {
    // Padding by the field's full width keeps the columns after it in place: a refused case gets
    // four empty cells for building_cost.
    for (std::size_t n = width(serviceYear); n > 0; --n) out.empty();
  }
}

std::size_t ResultField::width(bool serviceYear) const {
  // Each field's count with and without the year in service, counted once: the keys it
  // depends on are fixed by the program.
  static const std::vector<std::size_t> widths = [] {
    std::vector<std::size_t> counts;
    for (const ResultField& field : kFields) {
      counts.push_back(field.names(false).size());
      counts.push_back(field.names(true).size());
    }
    return counts;
  }();
  // Entry i owns slots 2i and 2i + 1, without and with the year in service: the evaluations entry,
  // at index 6, has slots 12 and 13, both holding 3.
  return widths[2 * static_cast<std::size_t>(this - kFields.data()) + (serviceYear ? 1 : 0)];
}

const std::vector<std::string>& changeKeys() {
  static const std::vector<std::string> keys = requirementChangeKeys();
  return keys;
}

const std::vector<std::string>& sensitivityKeys(bool serviceYear) {
  // Both lists are made at the first call, whichever is asked for, and live until the program
  // ends, so the returned reference stays valid.
  static const std::vector<std::string> ship = shipDataKeys(false);
  static const std::vector<std::string> withYear = shipDataKeys(true);
  return serviceYear ? withYear : ship;
}

// Callers must apply this themselves, to the header and the rows alike, since cells() writes a
// field's cells without asking whether it is shown.
bool isShown(const ResultField& field, bool sensitivities, bool serviceYear) {
  return field.shown == Shown::kAlways || (field.shown == Shown::kServiceYear && serviceYear) ||
         (field.shown == Shown::kSensitivities && sensitivities);
}

}  // namespace shipopt::detail
