// Prints the table of result fields, one column a line, tab-separated: its name, its kind (whole,
// number, text, truth), its place in the JSON document (ResultField::place, or the name where
// that is empty) and what the place's "%" stands for, for a study that shows every field (the
// year in service and the sensitivities). The schema test reads the table so, so that a
// field added to the table and not to the schema fails it.
#include <iostream>
#include <string>

#include "report/result_fields.h"

namespace {

const char* kindName(shipopt::detail::ResultField::Kind kind) {
  using Kind = shipopt::detail::ResultField::Kind;
  switch (kind) {
    case Kind::kWhole:
      return "whole";
    case Kind::kNumber:
      return "number";
    case Kind::kText:
      return "text";
    case Kind::kTruth:
      return "truth";
  }
  return "?";
}

}  // namespace

int main() {
  constexpr bool kEveryField = true;
  for (const shipopt::detail::ResultField& field : shipopt::detail::resultFields()) {
    for (const std::string& name : field.names(kEveryField)) {
      const std::string place = *field.place != '\0' ? field.place : name;
      std::cout << name << '\t' << kindName(field.kind) << '\t' << place << '\t'
                << name.substr(name.find('.') + 1) << '\n';
    }
  }
  return 0;
}
