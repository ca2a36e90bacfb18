/*
 * Builds a study from a case table, streamed CSV or a grid, and makes its cases on demand by row
 * number. The studyFrom functions hand over to StudyBuilder, whose methods fill the private fields
 * and end in finish, which adds the spread starts and checks that the rows can be numbered.
 * Afterwards caseAt splits a row into base case and start, and caseFrom makes the case from the
 * base case's fields.
 */
#include "study/study.h"

#include <limits>

namespace shipopt::detail {

namespace {

constexpr const char* kStartColumn = "start";

}  // namespace

struct StudyBuilder {
  // Expects baseCount_ and the other input columns to be set already: the start column must come
  // last, and the base count enters the overflow test.
  static StudyBuild finish(StudyBuild build, const StartSpread& spread) {
    Study& study = build.study;
    if (spread.starts < 0 || spread.starts > kMaxStarts) {
      build.ok = false;
      build.fault = StudyFault::kStartsOutOfRange;
      return build;
    }
    if (build.ok && spread.starts > 0) {
      study.starts_ = latinHypercube(spread.starts, spread.seed);
      study.inputColumns_.push_back(kStartColumn);
      // Dividing keeps the test itself from overflowing; once it passes, the product in size()
      // fits in size_t.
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
    // The names are copied before the next line moves the columns away.
    for (const CaseColumn& column : table.columns) study.inputColumns_.push_back(column.name);
    study.columns_ = std::move(table.columns);
    study.name_ = std::move(table.name);
    study.records_ = std::move(table.records);
    study.baseCount_ = study.records_.size();
    return finish(std::move(build), spread);
  }

  // The header makes the columns, and every record is read once, for the checks and the count.
  static StudyBuild fromStream(std::shared_ptr<const InputFile> file, std::string_view text,
                               const std::string& name, const ShipDataKeyCheck& isShipKey,
                               const StartSpread& spread) {
    StudyBuild build;
    build.study.file_ = std::move(file);
    build.study.text_ = text;
    build.study.name_ = name;
    const std::unique_ptr<CsvReader> reader = build.study.streamReader();
    // A refusal is a fresh build, so the half-filled study and its share of the file are dropped.
    const auto refused = [&](std::string message) {
      StudyBuild refusal;
      refusal.ok = false;
      refusal.message = std::move(message);
      return refusal;
    };
    // Just the header goes into this document, so caseTableFrom judges the columns without
    // records; the loop below reads on with the same reader and keeps nothing but the count.
    CsvDocument headed;
    if (!reader->readHeader(headed.header)) return refused(reader->message());
    CaseTable table = caseTableFrom(std::move(headed), name, isShipKey);
    if (!table.ok) return refused(table.message);
    std::size_t records = 0;
    CsvRecord record;
    for (CsvRead read; (read = reader->next(record)) != CsvRead::kEnd;) {
      if (read == CsvRead::kFault) return refused(reader->message());
      ++records;
    }
    Study& study = build.study;
    for (const CaseColumn& column : table.columns) study.inputColumns_.push_back(column.name);
    study.columns_ = std::move(table.columns);
    study.streamed_ = true;
    study.baseCount_ = records;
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
          build.fault = StudyFault::kAxisTwice;
          build.item = axis.column.name;
          return build;
        }
      }
      const auto count = static_cast<std::size_t>(axis.count);
      // Tested before multiplying, so that gridPointCount can form the same product below without
      // wrapping. An axis count must be at least 1, as it is the divisor here.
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
  const std::size_t base = row / startsPerBase();
  if (grid_) return caseFrom(gridPointFields(axes_, base), 0, row);
  return caseFrom(records_[base].fields, records_[base].line, row);
}

std::unique_ptr<CsvReader> Study::streamReader() const {
  return file_ ? std::make_unique<CsvReader>(file_, name_)
               : std::make_unique<CsvReader>(text_, name_);
}

Case Study::caseFrom(const std::vector<CsvField>& fields, int line, std::size_t row) const {
  Case c = caseFromFields(columns_, fields, row, name_);
  c.line = line;
  if (!starts_.empty()) {
    const std::size_t start = row % starts_.size();
    c.startIndex = static_cast<int>(start);
    c.unitStart = starts_[start];
    // Goes last, in step with the "start" column that finish appends to inputColumns_.
    c.inputs.push_back(std::to_string(start));
  }
  return c;
}

StudyBuild studyFromTable(CaseTable table, const StartSpread& spread) {
  return StudyBuilder::fromTable(std::move(table), spread);
}

StudyBuild studyFromCsvFile(const std::string& path, const StartSpread& spread,
                            const ShipDataKeyCheck& isShipKey) {
  StudyBuild build;
  std::string message;
  std::shared_ptr<const InputFile> file = InputFile::open(path, message);
  if (!file) {
    build.ok = false;
    build.message = message;
    return build;
  }
  return StudyBuilder::fromStream(std::move(file), {}, path, isShipKey, spread);
}

StudyBuild studyFromCsvText(std::string_view text, const std::string& name,
                            const StartSpread& spread, const ShipDataKeyCheck& isShipKey) {
  // The null file makes streamReader read the text instead.
  return StudyBuilder::fromStream(nullptr, text, name, isShipKey, spread);
}

StudyBuild studyFromGrid(std::vector<GridAxis> axes, const StartSpread& spread) {
  return StudyBuilder::fromGrid(std::move(axes), spread);
}

}  // namespace shipopt::detail
