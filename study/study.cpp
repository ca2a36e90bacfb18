/*
 * Turns a case table or a set of grid axes into a study, and makes any one of its cases again from
 * the row number alone. Both entry functions go through StudyBuilder, which fills the study's
 * private fields and ends in finish, where the spread starts are added. A build that fails comes
 * back with ok false and a message, and its study may be only partly filled. caseAt changes
 * nothing in the study.
 */
#include "study/study.h"

#include <limits>

namespace shipopt::detail {

namespace {

constexpr const char* kStartColumn = "start";

}  // namespace

struct StudyBuilder {
  static StudyBuild finish(StudyBuild build, const StartSpread& spread) {
    Study& study = build.study;
    if (spread.starts < 0 || spread.starts > kMaxStarts) {
      build.ok = false;
      build.message = "--starts must be from 0 to " + std::to_string(kMaxStarts);
      return build;
    }
    if (build.ok && spread.starts > 0) {
      study.starts_ = latinHypercube(spread.starts, spread.seed);
      study.inputColumns_.push_back(kStartColumn);
      // Study::size() multiplies these two counts, so the product must fit in size_t. Dividing the
      // maximum tests that without overflowing in the test itself.
      if (study.baseCount_ > std::numeric_limits<std::size_t>::max() / study.starts_.size()) {
        build.ok = false;
        build.message = "the study has too many cases to number";
      }
    }
    return build;
  }

  static StudyBuild fromTable(CaseTable table, const StartSpread& spread) {
    StudyBuild build;
    if (!table.ok) {
      build.ok = false;
      build.message = table.message;
      return build;
    }
    Study& study = build.study;
    // The names are copied out before the table's columns are moved away on the next statement.
    for (const CaseColumn& column : table.columns) study.inputColumns_.push_back(column.name);
    study.columns_ = std::move(table.columns);
    study.name_ = std::move(table.name);
    study.records_ = std::move(table.records);
    study.baseCount_ = study.records_.size();
    return finish(std::move(build), spread);
  }

  static StudyBuild fromGrid(std::vector<GridAxis> axes, const StartSpread& spread) {
    StudyBuild build;
    Study& study = build.study;
    std::size_t points = 1;
    for (const GridAxis& axis : axes) {
      for (const CaseColumn& seen : study.columns_) {
        if (seen.name == axis.column.name) {
          build.ok = false;
          build.message = "--grid " + axis.column.name + " given twice";
          return build;
        }
      }
      const auto count = static_cast<std::size_t>(axis.count);
      // Tested before the multiplication, which would otherwise wrap silently. The running product
      // serves this test alone, as baseCount_ comes from gridPointCount.
      if (points > std::numeric_limits<std::size_t>::max() / count) {
        build.ok = false;
        build.message = "the grid has too many points to number";
        return build;
      }
      points *= count;
      study.columns_.push_back(axis.column);
      study.inputColumns_.push_back(axis.column.name);
    }
    study.name_ = "--grid";
    study.grid_ = true;
    study.axes_ = std::move(axes);
    study.baseCount_ = gridPointCount(study.axes_);
    return finish(std::move(build), spread);
  }
};

Case Study::caseAt(std::size_t row) const {
  // With 3 starts, row 7 is base case 7 / 3 = 2 and start 7 % 3 = 1. Without spread starts the
  // divisor is 1 and the row is the base case.
  const std::size_t base = row / startsPerBase();
  Case c = !grid_ ? caseFromFields(columns_, records_[base].fields, row, name_)
                  : caseFromFields(columns_, gridPointFields(axes_, base), row, name_);
  if (!grid_) c.line = records_[base].line;
  if (!starts_.empty()) {
    const std::size_t start = row % starts_.size();
    c.startIndex = static_cast<int>(start);
    c.unitStart = starts_[start];
    // Goes last, as finish adds the start column after all the others.
    c.inputs.push_back(std::to_string(start));
  }
  return c;
}

StudyBuild studyFromTable(CaseTable table, const StartSpread& spread) {
  return StudyBuilder::fromTable(std::move(table), spread);
}

StudyBuild studyFromGrid(std::vector<GridAxis> axes, const StartSpread& spread) {
  return StudyBuilder::fromGrid(std::move(axes), spread);
}

}  // namespace shipopt::detail
