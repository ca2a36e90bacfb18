// Ship data set key by key, as a caller without a file (the Python module's ship dicts) gives
// them: each key and value is taken, or refused, in the words the file's reader uses for the
// same key and value, without the file's line.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "format/closest_name.h"
#include "format/printable_text.h"
#include "ship/ship_data_keys.h"
#include "shipopt/ship_data.h"

namespace shipopt {

namespace {

using namespace detail;  // the key table's own terms

// What a key names: its table and the rest, "requirements" and "deadweight".
struct KeyParts {
  std::string_view table;
  std::string_view name;
};

KeyParts partsOf(std::string_view key) {
  const std::size_t dot = key.find('.');
  if (dot == std::string_view::npos) return {key, {}};
  return {key.substr(0, dot), key.substr(dot + 1)};
}

std::optional<Error> refused(std::string why) { return Error{std::move(why)}; }

// The reader's words for a key that no table has, or a table that is none; `table`: the key
// names a table of its own ([requirements.extra]).
std::optional<Error> unknownKey(std::string_view key, bool table) {
  const KeyParts parts = partsOf(key);
  if (!isShipDataTable(parts.table)) {
    return refused("unknown table [" + echoedItem(parts.table) + "]");
  }
  return refused((table ? "unknown table [" + echoedItem(key) + "]"
                        : "unknown key " + echoedItem(key)) +
                 didYouMean(key, fileKeys(), ""));
}

// What a key takes, for a value of another kind: "must be a number, not a string".
std::optional<Error> wrongKind(std::string_view key, const char* kind) {
  const KeyParts parts = partsOf(key);
  if (findNumberKey(parts.table, parts.name) != nullptr) {
    return refused(std::string(key) + " must be a number, not " + kind);
  }
  if (parts.table == kBoundsTable && findBoundKey(parts.name) != nullptr) {
    return refused(std::string(key) + " must be [lower, upper], two numbers");
  }
  if (const ChoiceKey* choice = findChoiceKey(parts.table, parts.name)) {
    return refused(std::string(key) + " must be " + choiceWords(*choice) + ", not " + kind);
  }
  if (findTextKey(parts.table, parts.name) != nullptr) {
    return refused(std::string(key) + " must be a string, not " + kind);
  }
  return unknownKey(key, std::string_view(kind) == "a table");
}

}  // namespace

std::optional<Error> useShipDataTable(ShipData& ship, std::string_view table) {
  // A table within a table stands where a key of the outer one would.
  if (table.find('.') != std::string_view::npos) return wrongKind(table, "a table");
  if (!isShipDataTable(table)) return refused("unknown table [" + echoedItem(table) + "]");
  // The year's tables ask for it even when they leave every figure as it is.
  if (table == kOperationTable || table == kRegulationTable) ship.serviceYear = true;
  return std::nullopt;
}

std::optional<Error> setShipDataValue(ShipData& ship, std::string_view key, double value) {
  const KeyParts parts = partsOf(key);
  const NumberKey* number = findNumberKey(parts.table, parts.name);
  if (number == nullptr) return wrongKind(key, "a number");
  std::string why = valueProblem(key, value);
  if (!why.empty()) return refused(std::move(why));
  number->field(ship) = value;
  if (isServiceYearKey(parts.table)) ship.serviceYear = true;
  return std::nullopt;
}

std::optional<Error> setShipDataValue(ShipData& ship, std::string_view key, std::string_view text) {
  const KeyParts parts = partsOf(key);
  if (const ChoiceKey* choice = findChoiceKey(parts.table, parts.name)) {
    const int index = choiceIndex(*choice, text);
    if (index < 0) {
      return refused(std::string(key) + " must be " + choiceWords(*choice) + ", not \"" +
                     echoedItem(text) + "\"");
    }
    choice->set(ship, index);
    return std::nullopt;
  }
  const TextKey* named = findTextKey(parts.table, parts.name);
  if (named == nullptr) return wrongKind(key, "a string");
  std::string why = textProblem(key, text);
  if (!why.empty()) return refused(std::move(why));
  named->field(ship) = std::string(text);
  return std::nullopt;
}

std::optional<Error> setShipDataValue(ShipData&, std::string_view key, bool) {
  return wrongKind(key, "a boolean");
}

std::optional<Error> setShipDataValue(ShipData& ship, std::string_view key,
                                      const std::vector<double>& values) {
  const KeyParts parts = partsOf(key);
  const BoundKey* bound = parts.table == kBoundsTable ? findBoundKey(parts.name) : nullptr;
  if (bound == nullptr) return wrongKind(key, "an array");
  if (values.size() != 2) return wrongKind(key, "an array");
  const Bound read{values[0], values[1]};
  for (const auto& [end, value] : {std::pair{kLowerSuffix, read.lower},
                                   std::pair{kUpperSuffix, read.upper}}) {
    std::string why = valueProblem(std::string(key) + "." + std::string(end), value);
    if (!why.empty()) return refused(std::move(why));
  }
  std::string why = boundOrderProblem(parts.name, read);
  if (!why.empty()) return refused(std::move(why));
  bound->field(ship) = read;
  return std::nullopt;
}

}  // namespace shipopt
