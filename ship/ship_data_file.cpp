/*
 * Turns TOML text into ship data and ship data back into a commented template, both by walking the
 * key tables of ship/ship_data_keys.h. A load reads the file, checks its nesting, parses it, lets
 * Reader copy the entries over the built-in values and then checks that the model stays finite.
 * Reader gathers its refusals instead of stopping, and the one earliest in the file becomes the
 * message. The functions at the end list, set, describe and check figures by dotted key for
 * callers that hold a ShipData and no file.
 */
#include "ship/ship_data_file.h"

#include <toml++/toml.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "files/input_file.h"
#include "ship/constants.h"
#include "ship/model_range.h"
#include "format/closest_name.h"
#include "format/printable_text.h"
#include "ship/ship_data_keys.h"
#include "ship/toml_nesting.h"

namespace shipopt::detail {
namespace {

// The template writes each comment from this column, or two spaces after a longer line.
constexpr std::size_t kCommentColumn = 32;
constexpr std::size_t kMinCommentGap = 2;

std::string dotted(std::string_view table, std::string_view name) {
  return std::string(table) + "." + std::string(name);
}

// Words for the "must be ..., not ..." messages. Integers and floats share the default, since a
// figure may be written as either.
const char* kindOf(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::table:
      return "a table";
    case toml::node_type::array:
      return "an array";
    case toml::node_type::string:
      return "a string";
    case toml::node_type::boolean:
      return "a boolean";
    case toml::node_type::date:
      return "a date";
    case toml::node_type::time:
      return "a time";
    case toml::node_type::date_time:
      return "a date-time";
    default:
      return "a number";
  }
}

// A number of the file as a double; integers are reals written without a point.
bool numberOf(const toml::node& node, double& value) {
  // `value` is written only when the node is a number, so a caller must test the result before
  // using it. An integer beyond 2^53 may be rounded on its way to a double.
  if (const auto* real = node.as_floating_point()) {
    value = real->get();
    return true;
  }
  if (const auto* integer = node.as_integer()) {
    value = static_cast<double>(integer->get());
    return true;
  }
  return false;
}

// One fault and where it begins in the file; the position is what readShipData orders the refusals
// by.
struct Refusal {
  toml::source_position at;
  std::string why;
};

// Reads the tables into `data`, noting every refusal; the caller reports the first in the file.
class Reader {
 public:
  // Both references are kept, so the data and the list must outlive the reader. Entries that the
  // file leaves out keep what `data` held before.
  Reader(ShipData& data, std::vector<Refusal>& refusals) : data_(data), refusals_(refusals) {}

  // Where the file sets each dotted key it sets.
  const std::map<std::string, toml::source_position>& places() const { return places_; }

  // Goes on after a refusal, so that one pass finds the faults of every table. A toml::table
  // iterates by key and not by place in the file, which is why the first refusal noted need not be
  // the first in the file.
  void readDocument(const toml::table& root) {
    for (const auto& [key, node] : root) {
      const std::string_view name = key.str();
      if (!isShipDataTable(name)) {
        refuseUnknown(key, node, std::string(name));
      } else if (!node.is_table()) {
        // A wrong value is refused at the value's own position, an unknown name at its key's.
        refuse(node.source(), std::string(name) + " must be a table, not " + kindOf(node));
      } else if (name == kBoundsTable) {
        readBounds(*node.as_table());
      } else if (name == kModelTable) {
        readChoices(name, *node.as_table());
      } else if (name == kEconomicsTable) {
        // This table mixes strings with numbers; readTexts hands the numbers on to readNumber.
        readTexts(name, *node.as_table());
      } else {
        // An [operation] or [regulation] table asks for the year in service even when it
        // leaves every figure at its built-in value.
        if (name == kOperationTable || name == kRegulationTable) data_.serviceYear = true;
        readNumbers(name, *node.as_table());
      }
    }
  }

 private:
  void refuse(const toml::source_region& where, std::string why) {
    refusals_.push_back({where.begin, std::move(why)});
  }

  // A misspelt name must not fall back to the built-in value unnoticed.
  void refuseUnknown(const toml::key& key, const toml::node& node, const std::string& name) {
    // A table with no dot in its name stands at the top level, so it is compared with the table
    // names alone, brackets included on both sides. A stray top-level value or a name inside a
    // table goes on to the comparison with the file's keys.
    if (node.is_table() && name.find('.') == std::string::npos) {
      std::vector<std::string> tables;
      for (const TableKey& table : tableKeys()) tables.push_back("[" + std::string(table.name) + "]");
      refuse(key.source(),
             "unknown table [" + echoedItem(name) + "]" + didYouMean("[" + name + "]", tables, ""));
      return;
    }
    // As the file writes them: a bound is one key, [lower, upper].
    refuse(key.source(), (node.is_table() ? "unknown table [" + echoedItem(name) + "]"
                                           : "unknown key " + echoedItem(name)) +
                             didYouMean(name, fileKeys(), ""));
  }

  void readNumbers(std::string_view table, const toml::table& entries) {
    for (const auto& [key, node] : entries) readNumber(table, key, node);
  }

  // Also called by readTexts for a single entry. The figure is stored only after its name, type
  // and value have passed, so a refused one leaves the earlier value in place.
  void readNumber(std::string_view table, const toml::key& key, const toml::node& node) {
    const NumberKey* number = findNumberKey(table, key.str());
    const std::string name = dotted(table, key.str());
    if (number == nullptr) {
      refuseUnknown(key, node, name);
      return;
    }
    double value = 0.0;
    if (!numberOf(node, value)) {
      refuse(node.source(), name + " must be a number, not " + kindOf(node));
      return;
    }
    if (!checkValue(node, name, value)) return;
    number->field(data_) = value;
    // readDocument sets the flag for two tables by their presence. A number that arrives through
    // readTexts can set it only here, so a string alone in that table does not ask for the year.
    if (isServiceYearKey(table)) data_.serviceYear = true;
    places_[name] = node.source().begin;
  }

  // A pair is stored whole or not at all: both numbers and their order must pass before either end
  // reaches the data.
  void readBounds(const toml::table& entries) {
    for (const auto& [key, node] : entries) {
      const BoundKey* bound = findBoundKey(key.str());
      const std::string name = dotted(kBoundsTable, key.str());
      if (bound == nullptr) {
        refuseUnknown(key, node, name);
        continue;
      }
      const toml::array* pair = node.as_array();
      Bound read{0.0, 0.0};
      // The order of these tests matters: the elements are indexed only once the node is known to
      // be an array of exactly two.
      if (pair == nullptr || pair->size() != 2 || !numberOf((*pair)[0], read.lower) ||
          !numberOf((*pair)[1], read.upper)) {
        refuse(node.source(), name + " must be [lower, upper], two numbers");
        continue;
      }
      // Both ends are checked before either result is tested, so two bad ends give two refusals.
      // The order of the ends is looked at only when each is a valid figure.
      const bool lowerOk = checkValue((*pair)[0], dotted(name, kLowerSuffix), read.lower);
      const bool upperOk = checkValue((*pair)[1], dotted(name, kUpperSuffix), read.upper);
      if (!lowerOk || !upperOk) continue;
      const std::string order = boundOrderProblem(key.str(), read);
      if (!order.empty()) {
        refuse(node.source(), order);
        continue;
      }
      bound->field(data_) = read;
      // The ends are recorded separately because the range check blames a single end, not the
      // pair.
      places_[dotted(name, kLowerSuffix)] = (*pair)[0].source().begin;
      places_[dotted(name, kUpperSuffix)] = (*pair)[1].source().begin;
    }
  }

  void readChoices(std::string_view table, const toml::table& entries) {
    for (const auto& [key, node] : entries) {
      const ChoiceKey* choice = findChoiceKey(table, key.str());
      const std::string name = dotted(table, key.str());
      if (choice == nullptr) {
        refuseUnknown(key, node, name);
        continue;
      }
      const auto* word = node.as_string();
      // A value that is no string takes -1 and so shares the refusal of a word outside the list;
      // the message then names its kind instead of quoting it.
      const int index = word == nullptr ? -1 : choiceIndex(*choice, word->get());
      if (index < 0) {
        refuse(node.source(),
               name + " must be " + choiceWords(*choice) + ", not " +
                   (word == nullptr ? kindOf(node) : "\"" + echoedItem(word->get()) + "\""));
        continue;
      }
      choice->set(data_, index);
    }
  }

  void readTexts(std::string_view table, const toml::table& entries) {
    for (const auto& [key, node] : entries) {
      const TextKey* text = findTextKey(table, key.str());
      const std::string name = dotted(table, key.str());
      // The text keys are searched first and the number keys second; only a name in neither list
      // is unknown.
      if (text == nullptr && findNumberKey(table, key.str()) != nullptr) {
        readNumber(table, key, node);
        continue;
      }
      if (text == nullptr) {
        refuseUnknown(key, node, name);
        continue;
      }
      const auto* value = node.as_string();
      if (value == nullptr) {
        refuse(node.source(), name + " must be a string, not " + kindOf(node));
        continue;
      }
      std::string why = textProblem(name, value->get());
      if (!why.empty()) {
        refuse(node.source(), std::move(why));
        continue;
      }
      text->field(data_) = value->get();
    }
  }

  // Returns true when the value may be stored; otherwise the refusal is already noted and the
  // caller only has to skip the entry.
  bool checkValue(const toml::node& node, const std::string& name, double value) {
    std::string why = valueProblem(name, value);
    if (why.empty()) return true;
    refuse(node.source(), std::move(why));
    return false;
  }

  ShipData& data_;
  std::vector<Refusal>& refusals_;
  // Holds numbers and the ends of bounds, under the same dotted names that modelRangeFault blames.
  // Choices and texts are not recorded, as that check blames figures only.
  std::map<std::string, toml::source_position> places_;
};

// "key = value" padded to the comment column, then the comment, if any.
void appendLine(std::string& out, const std::string& line, std::string_view comment) {
  out += line;
  if (!comment.empty()) {
    // A line of 20 characters gets 32 - 20 = 12 spaces. One of 40 is clamped to 32, which leaves
    // 0, and the minimum gap makes it 2. Without the clamp the unsigned subtraction would wrap to
    // a huge count.
    out.append(std::max(kMinCommentGap, kCommentColumn - std::min(kCommentColumn, line.size())),
               ' ');
    out += "# ";
    out += comment;
  }
  out += '\n';
}

// A double as a TOML float: a whole number keeps its ".0" so the file reads as reals.
std::string floatText(double value) {
  // Text of digits and a minus sign alone, such as 32, becomes 32.0; a point or an exponent
  // already marks a float and is left as it is.
  std::string text = roundTripText(value);
  if (text.find_first_not_of("-0123456789") == std::string::npos) text += ".0";
  return text;
}

// A TOML basic string: quotes and backslashes escaped, the rest as it is (no control
// characters reach here: textProblem refuses them).
std::string tomlString(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// Each stage returns at its first failure with `ok` false and a message that starts with `name`.
// `checkRange` decides only whether the finished data are also tried in the model; every single
// entry is checked either way.
ShipDataLoad readShipData(std::string_view text, const std::string& name, bool checkRange) {
  ShipDataLoad load;
  // Runs on the raw text, before the parser sees it. The result is the offending line, or 0 when
  // the nesting is within the limit.
  if (const int line = lineNestedDeeperThan(text)) {
    load.ok = false;
    load.message = name + ":" + std::to_string(line) +
                   ": tables, keys and arrays nest deeper than " + std::to_string(kMaxTomlNesting) +
                   " levels";
    return load;
  }
  toml::table root;
  try {
    root = toml::parse(text, name);
  } catch (const toml::parse_error& error) {
    const toml::source_position at = error.source().begin;
    load.ok = false;
    load.message = name + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) +
                   ": not TOML: " + std::string(error.description());
    return load;
  }

  ShipData data;
  std::vector<Refusal> refusals;
  Reader reader(data, refusals);
  reader.readDocument(root);
  // A refused figure has left its built-in value in `data`, so with refusals pending the model
  // would be tried on a ship the file does not describe.
  if (refusals.empty() && checkRange) {
    // Figures each fine alone may still overflow together; the blamed one is set in the file.
    const ModelRangeFault range = modelRangeFault(data);
    if (!range.why.empty()) {
      const auto place = reader.places().find(range.key);
      refusals.push_back(
          {place != reader.places().end() ? place->second : toml::source_position{}, range.why});
    }
  }
  if (!refusals.empty()) {
    const auto first =
        std::min_element(refusals.begin(), refusals.end(), [](const Refusal& a, const Refusal& b) {
          return std::tie(a.at.line, a.at.column) < std::tie(b.at.line, b.at.column);
        });
    load.ok = false;
    load.message = name + ":" + std::to_string(first->at.line) + ": " + first->why;
    return load;
  }
  // Copied only after every check, so a failed load does not carry half-read figures.
  load.data = data;
  return load;
}

}  // namespace

}  // namespace shipopt::detail

namespace shipopt {

using namespace detail;

// The full path opens the file, while the shortened name goes into the messages. A read failure
// keeps the message of readBoundedFile unchanged.
ShipDataLoad loadShipDataFile(const std::string& path) {
  // A path of megabytes (a cell of a study) is cut in every message that names it.
  const std::string name = echoedItem(path);
  const InputFileRead file = readBoundedFile(path, name, kMaxShipDataFileBytes, "a ship data file");
  if (!file.ok) {
    ShipDataLoad load;
    load.ok = false;
    load.message = file.message;
    return load;
  }
  return parseShipData(file.text, name);
}

}  // namespace shipopt

namespace shipopt {

using namespace detail;

ShipDataLoad parseShipData(std::string_view text, const std::string& name) {
  return readShipData(text, name, true);
}

}  // namespace shipopt

namespace shipopt::detail {

// Leaves out the check of the whole model, for figures that may still change before use. Such data
// can overflow in the model although each figure passed; shipDataProblem makes that check later.
ShipDataLoad parseShipDataFigures(std::string_view text, const std::string& name) {
  return readShipData(text, name, false);
}

}  // namespace shipopt::detail

namespace shipopt {

using namespace detail;

// Writes the tables in the order of tableKeys and, under each, picks out the keys that belong to
// it, so a key added to those lists appears here without further work.
std::string shipDataTemplate(const ShipData& data) {
  // The key accessors hand out mutable references, so they are given a copy and not the caller's
  // const data.
  ShipData copy = data;
  std::string out =
      "# Ship data for shipopt --ship=FILE. Every key is optional: a missing key keeps its\n"
      "# built-in value.\n";
  for (const TableKey& table : tableKeys()) {
    out += '\n';
    appendLine(out, "[" + std::string(table.name) + "]", table.comment);
    for (const NumberKey& number : numberKeys()) {
      if (number.table != table.name) continue;
      appendLine(out, std::string(number.name) + " = " + floatText(number.field(copy)),
                 number.comment);
    }
    for (const ChoiceKey& choice : choiceKeys()) {
      if (choice.table != table.name) continue;
      // A law that is none of the words (an int cast by a caller) is written as the number it
      // holds, which the file refuses when it is read: the fault is not passed off as a law.
      const int index = choice.get(copy);
      const std::string value =
          isChoiceIndex(choice, index)
              ? "\"" + std::string(*(choice.words.begin() + index)) + "\""
              : std::to_string(index);
      appendLine(out, std::string(choice.name) + " = " + value, choice.comment);
    }
    for (const TextKey& text : textKeys()) {
      if (text.table != table.name) continue;
      appendLine(out, std::string(text.name) + " = " + tomlString(text.field(copy)),
                 text.comment);
    }
    // Bounds have a key list of their own with no table field to filter by; this test keeps them
    // from being repeated under every table.
    if (table.name != kBoundsTable) continue;
    for (const BoundKey& bound : boundKeys()) {
      const Bound& pair = bound.field(copy);
      appendLine(out,
                 std::string(bound.name) + " = [" + floatText(pair.lower) + ", " +
                     floatText(pair.upper) + "]",
                 bound.comment);
    }
  }
  return out;
}

}  // namespace shipopt

namespace shipopt::detail {

// Lists the keys that name a single number, so choices and texts are absent. Without `serviceYear`
// the figures of the year's tables are left out; the bounds are always listed, two keys for each.
std::vector<std::string> shipDataKeys(bool serviceYear) {
  std::vector<std::string> keys;
  for (const NumberKey& number : numberKeys()) {
    if (serviceYear || !isServiceYearKey(number.table)) {
      keys.push_back(dotted(number.table, number.name));
    }
  }
  for (const BoundKey& bound : boundKeys()) {
    const std::string name = dotted(kBoundsTable, bound.name);
    keys.push_back(dotted(name, kLowerSuffix));
    keys.push_back(dotted(name, kUpperSuffix));
  }
  return keys;
}

// Stores the value unchecked, even one that is negative or puts a lower bound above its upper;
// shipDataProblem has to be run on the result. An unknown key changes nothing in `data` and fills
// `why`, which success leaves untouched.
bool setShipDataValue(ShipData& data, std::string_view key, double value, std::string& why) {
  if (double* figure = figureAt(data, key)) {
    *figure = value;
    // The table is the part before the first dot. Setting one of the year's figures asks for the
    // year, as it does when a file sets it.
    if (isServiceYearKey(key.substr(0, key.find('.')))) data.serviceYear = true;
    return true;
  }
  why = "unknown ship data key '" + echoedItem(key) + "'";
  return false;
}

// Takes the unit from the start of the key's template comment, so the wording of those comments
// matters here. A key without a dot or with an unknown name gives an empty string.
std::string shipDataUnit(std::string_view key) {
  const std::size_t dot = key.find('.');
  if (dot == std::string_view::npos) return {};
  const std::string_view table = key.substr(0, dot);
  // A bound's key has three parts, so the rest is split once more at its last dot to drop the
  // suffix and find the bound's name.
  const std::string_view rest = key.substr(dot + 1);
  std::string_view comment;
  if (const NumberKey* number = findNumberKey(table, rest)) {
    comment = number->comment;
  } else if (const std::size_t end = rest.rfind('.');
             table == kBoundsTable && end != std::string_view::npos) {
    if (const BoundKey* bound = findBoundKey(rest.substr(0, end))) comment = bound->comment;
  }
  // A comment may go on after the unit: "m, the design draught"; a dimensionless figure's
  // says what it is in parentheses: "(fuel bought over fuel burnt)".
  if (!comment.empty() && comment.front() == '(') return {};
  // With no comma in the comment, find gives npos and the whole comment is the unit.
  return std::string(comment.substr(0, comment.find(',')));
}

// Returns the first problem, or an empty string when there is none. It repeats for data filled in
// directly the checks a file gets while it is read.
std::string shipDataProblem(const ShipData& data) {
  ShipData copy = data;
  for (const ChoiceKey& choice : choiceKeys()) {
    const int index = choice.get(copy);
    if (isChoiceIndex(choice, index)) continue;
    return dotted(choice.table, choice.name) + " must be " + choiceWords(choice) +
           ", not the value " + std::to_string(index);
  }
  // Checked once a case in a sweep: the names are made only for a figure that is refused.
  for (const NumberKey& number : numberKeys()) {
    if (isFigure(number.field(copy))) continue;
    return valueProblem(dotted(number.table, number.name), number.field(copy));
  }
  for (const BoundKey& bound : boundKeys()) {
    const Bound& pair = bound.field(copy);
    // Equal ends pass, which fixes the variable. A NaN fails these tests and goes on to
    // valueProblem, and the order is judged only when both ends are valid figures.
    if (isFigure(pair.lower) && isFigure(pair.upper) && pair.lower <= pair.upper) continue;
    const std::string name = dotted(kBoundsTable, bound.name);
    std::string why = valueProblem(dotted(name, kLowerSuffix), pair.lower);
    if (why.empty()) why = valueProblem(dotted(name, kUpperSuffix), pair.upper);
    if (why.empty()) why = boundOrderProblem(bound.name, pair);
    if (!why.empty()) return why;
  }
  for (const TextKey& text : textKeys()) {
    std::string why = textProblem(dotted(text.table, text.name), text.field(copy));
    if (!why.empty()) return why;
  }
  // Comes last because it evaluates the model at many designs, and does so only with choices and
  // figures that have each passed.
  return modelRangeFault(data).why;
}

}  // namespace shipopt::detail
