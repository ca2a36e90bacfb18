// Ship data set key by key against the same keys and values read from a file: the same data
// where the file takes them, the reader's own words where it refuses them.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "shipopt/ship_data.h"

namespace shipopt {
namespace {

// The reader's message without "ship:LINE: ", which a file's refusal opens with.
std::string withoutPlace(const std::string& message) {
  // The colon inside the place is passed over because no space follows it: in "ship:2: text" the
  // match is at index 6, after the line number. Colons further on, in the refusal's own words,
  // stay in the result.
  const std::size_t colon = message.find(": ");
  // A message without ": " comes back whole, so it still takes part in the comparison and is shown
  // if that fails.
  return colon == std::string::npos ? message : message.substr(colon + 2);
}

// One key and value in both forms. The lambdas capture nothing, which is what lets them convert to
// the plain function pointer; one with a capture would not compile here. An empty optional from
// set means the value was taken.
struct Case {
  const char* name;
  const char* toml;  // the same key and value as a file writes them
  // The setters' calls, which return the first refusal.
  std::optional<Error> (*set)(ShipData&);
};

// The rows do not say whether they are to be taken or refused; the test asks that both ways agree.
// Texts are wrapped in std::string_view because a bare literal is a pointer, which converts to
// bool by a standard conversion, ahead of any conversion to a class.
const Case kCases[] = {
    {"a requirement", "[requirements]\ndeadweight = 172000.0\n",
     [](ShipData& s) { return setShipDataValue(s, "requirements.deadweight", 172000.0); }},
    {"a figure of the year in service", "[economics]\nfuel_price = 700.0\n",
     [](ShipData& s) { return setShipDataValue(s, "economics.fuel_price", 700.0); }},
    {"a table of the year alone", "[operation]\n",
     [](ShipData& s) { return useShipDataTable(s, "operation"); }},
    {"a law's word", "[model]\nmachinery = \"admiralty\"\n",
     [](ShipData& s) { return setShipDataValue(s, "model.machinery", std::string_view("admiralty")); }},
    {"a name", "[economics]\ncurrency = \"EUR\"\n",
     [](ShipData& s) { return setShipDataValue(s, "economics.currency", std::string_view("EUR")); }},
    {"a bound", "[bounds]\nlength = [255.0, 280.0]\n",
     [](ShipData& s) { return setShipDataValue(s, "bounds.length", std::vector<double>{255.0, 280.0}); }},
    {"a negative figure", "[requirements]\ndeadweight = -1.0\n",
     [](ShipData& s) { return setShipDataValue(s, "requirements.deadweight", -1.0); }},
    {"a figure that is no number", "[requirements]\ndeadweight = nan\n",
     [](ShipData& s) {
       // NaN makes every ordered comparison false, so a check such as value < 0 would let it
       // through. That is why it has a row apart from the negative figure.
       return setShipDataValue(s, "requirements.deadweight",
                               std::numeric_limits<double>::quiet_NaN());
     }},
    {"a misspelt key", "[requirements]\ndeadwieght = 3.0\n",
     [](ShipData& s) { return setShipDataValue(s, "requirements.deadwieght", 3.0); }},
    {"an unknown table", "[foo]\n", [](ShipData& s) { return useShipDataTable(s, "foo"); }},
    {"a table within a table", "[requirements.dead]\n",
     [](ShipData& s) { return useShipDataTable(s, "requirements.dead"); }},
    {"a table for a number", "[requirements.deadweight]\n",
     [](ShipData& s) { return useShipDataTable(s, "requirements.deadweight"); }},
    {"a table for a bound", "[bounds.length]\n",
     [](ShipData& s) { return useShipDataTable(s, "bounds.length"); }},
    {"a text for a number", "[requirements]\ndeadweight = \"3\"\n",
     [](ShipData& s) { return setShipDataValue(s, "requirements.deadweight", std::string_view("3")); }},
    {"a truth value for a number", "[requirements]\ndeadweight = true\n",
     [](ShipData& s) { return setShipDataValue(s, "requirements.deadweight", true); }},
    {"a number for a name", "[economics]\ncurrency = 3.0\n",
     [](ShipData& s) { return setShipDataValue(s, "economics.currency", 3.0); }},
    {"an empty name", "[economics]\ncurrency = \"\"\n",
     [](ShipData& s) { return setShipDataValue(s, "economics.currency", std::string_view("")); }},
    {"an unknown word", "[model]\nmachinery = \"steam\"\n",
     [](ShipData& s) { return setShipDataValue(s, "model.machinery", std::string_view("steam")); }},
    {"a number for a word", "[model]\nmachinery = 3.0\n",
     [](ShipData& s) { return setShipDataValue(s, "model.machinery", 3.0); }},
    {"a number for a bound", "[bounds]\nlength = 3.0\n",
     [](ShipData& s) { return setShipDataValue(s, "bounds.length", 3.0); }},
    {"one number for a bound", "[bounds]\nlength = [250.0]\n",
     [](ShipData& s) { return setShipDataValue(s, "bounds.length", std::vector<double>{250.0}); }},
    {"an array for a number", "[requirements]\ndeadweight = [1.0, 2.0]\n",
     [](ShipData& s) {
       // The same two numbers would have a bound's shape, but this key takes a single number.
       return setShipDataValue(s, "requirements.deadweight", std::vector<double>{1.0, 2.0});
     }},
    {"bounds in the wrong order", "[bounds]\nlength = [290.0, 260.0]\n",
     [](ShipData& s) { return setShipDataValue(s, "bounds.length", std::vector<double>{290.0, 260.0}); }},
    {"a bound end not positive", "[bounds]\ndepth = [0.0, 26.0]\n",
     [](ShipData& s) { return setShipDataValue(s, "bounds.depth", std::vector<double>{0.0, 26.0}); }},
};

TEST(ShipDataSetter, SetsAndRefusesAsTheFileReaderDoes) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // "ship" is the name that opens the reader's messages, which withoutPlace cuts off together
    // with the line number.
    const ShipDataLoad file = parseShipData(c.toml, "ship");
    // Fresh default data for each row: a value left by an earlier row would upset the comparisons
    // with a file read alone and with an untouched ShipData.
    ShipData set;
    const std::optional<Error> error = c.set(set);
    // The branches below go by the setter's outcome and take the file's to be the same, so a
    // disagreement has to stop the test here. Later rows are then not run.
    ASSERT_EQ(file.ok, !error) << file.message;
    if (error) {
      EXPECT_EQ(error->message, withoutPlace(file.message));
      EXPECT_EQ(shipDataTemplate(set), shipDataTemplate(ShipData{}));  // left as it was
    } else {
      EXPECT_EQ(shipDataTemplate(set), shipDataTemplate(file.data));
      // Compared directly as well as through the text: the row with an empty [operation] table
      // sets no key whose value could show a difference.
      EXPECT_EQ(set.serviceYear, file.data.serviceYear);
    }
  }
}

}  // namespace
}  // namespace shipopt
