#ifndef SHIPOPT_SHIP_SHIP_DATA_KEYS_H_
#define SHIPOPT_SHIP_SHIP_DATA_KEYS_H_

#include <string>
#include <string_view>
#include <vector>

#include "ship/ship_data.h"

namespace shipopt::detail {

// The names under which the ship data file, the template and dotted keys know each figure.
// One list, so that a figure added to ShipData is read, written and checked in one place.

// A number of [reference_ship] or [requirements]: "table.name" in dotted form.
struct NumberKey {
  std::string_view table;
  std::string_view name;
  std::string_view comment;  // the unit (and meaning) the template writes beside the value
  double& (*field)(ShipData&);
};

// A [bounds] entry: one [lower, upper] pair, dotted as "bounds.name.lower" and ".upper".
struct BoundKey {
  std::string_view name;
  std::string_view comment;
  Bound& (*field)(ShipData&);
};

// A table of the file and what it is for, as the template comments it.
struct TableKey {
  std::string_view name;
  std::string_view comment;
};

inline constexpr std::string_view kReferenceShipTable = "reference_ship";
inline constexpr std::string_view kRequirementsTable = "requirements";
inline constexpr std::string_view kBoundsTable = "bounds";
inline constexpr std::string_view kModelTable = "model";
inline constexpr std::string_view kEconomicsTable = "economics";
inline constexpr std::string_view kOperationTable = "operation";
inline constexpr std::string_view kRegulationTable = "regulation";
inline constexpr std::string_view kLowerSuffix = "lower";
inline constexpr std::string_view kUpperSuffix = "upper";

// A fixed list of keys, for range-for.
template <class Key>
struct KeyList {
  const Key* first;
  const Key* last;
  const Key* begin() const { return first; }
  const Key* end() const { return last; }
};

// A word of [model] that picks one of a law's forms: "table.name" in dotted form. The words
// are in the order of the law's enumerators, so a form is its word's index.
struct ChoiceKey {
  std::string_view table;
  std::string_view name;
  std::string_view comment;
  KeyList<std::string_view> words;
  int (*get)(const ShipData&);
  void (*set)(ShipData&, int);
};

// A name of [economics]: free text that the reports print beside their figures.
struct TextKey {
  std::string_view table;
  std::string_view name;
  std::string_view comment;
  std::string& (*field)(ShipData&);
};

// Each in the template's order: the tables, the numbers table by table, the bounds, the
// choices.
KeyList<TableKey> tableKeys();
KeyList<NumberKey> numberKeys();
KeyList<BoundKey> boundKeys();
KeyList<ChoiceKey> choiceKeys();
KeyList<TextKey> textKeys();

const NumberKey* findNumberKey(std::string_view table, std::string_view name);
const BoundKey* findBoundKey(std::string_view name);
const ChoiceKey* findChoiceKey(std::string_view table, std::string_view name);
const TextKey* findTextKey(std::string_view table, std::string_view name);
// Why `text` cannot be the value of `key` (empty, or holding a control character that would
// break the lines it is printed in), or empty.
std::string textProblem(std::string_view key, std::string_view text);
// Whether `index` is that of one of the key's words.
bool isChoiceIndex(const ChoiceKey& key, int index);
// The index of `word` among the key's words, or -1.
int choiceIndex(const ChoiceKey& key, std::string_view word);
// "\"constant\" or \"admiralty\"": the words a value may be, for messages.
std::string choiceWords(const ChoiceKey& key);
bool isShipDataTable(std::string_view name);
// Every key as a file writes it ("requirements.deadweight", "bounds.length", "economics.currency"),
// for the names a misspelt key may have meant.
std::vector<std::string> fileKeys();
// Whether a figure of `table` prices or counts the ship's year in service, so that setting it
// asks for those figures (ShipData::serviceYear). The currency of [economics] is a text, no
// figure: it names the costs of every run.
bool isServiceYearKey(std::string_view table);
// The figure of `data` that a dotted key ("requirements.deadweight", "bounds.length.upper")
// names, or nullptr for a key that names none.
double* figureAt(ShipData& data, std::string_view key);

// The shortest decimal text that reads back to the same double.
std::string roundTripText(double value);

// Whether `value` can be a figure: finite and positive.
bool isFigure(double value);
// Why `value` cannot be the figure named `key` (not finite, not positive), or empty.
std::string valueProblem(std::string_view key, double value);
// Why `bound` cannot bound the variable of bounds.`name`, or empty. Checks the order only:
// each end is a value of its own for valueProblem.
std::string boundOrderProblem(std::string_view name, const Bound& bound);

}  // namespace shipopt::detail

#endif  // SHIPOPT_SHIP_SHIP_DATA_KEYS_H_
