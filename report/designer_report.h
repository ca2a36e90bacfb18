#ifndef SHIPOPT_REPORT_DESIGNER_REPORT_H_
#define SHIPOPT_REPORT_DESIGNER_REPORT_H_

#include <ostream>
#include <string>
#include <vector>

#include "descent/library.h"

namespace shipopt::detail {

// The run for a designer, in money and words, UTF-8: the outcome in a sentence; the design
// with units; the building cost and its parts in the ship data's currency; the binding
// constraints in words; then what each requirement and each binding bound costs,
//   ΔC ≈ dC/dp · Δp   for one unit Δp of the figure p (a hundredth for a ratio),
// from the sensitivities (the active set held). `all` lists every other figure's price too.
// With `serviceYear`, the building cost is followed by the design's year in service: the
// required freight rate and its costs a year, the fuel and CO₂, and the emissions indices.
void writeDesignerReport(const OptimizeResult& result, const ShipData& ship,
                         const std::string& shipName, bool all, std::ostream& out,
                         bool serviceYear = false);

// The binding constraints of a result in a few words each, in the constraint table's order,
// for a study's picture: "weights" (their balance), "freeboard", "Cb limit", "L upper", "B fixed", …
std::vector<std::string> bindingNames(const OptimizeResult& result, const ShipData& ship);

}  // namespace shipopt::detail

#endif  // SHIPOPT_REPORT_DESIGNER_REPORT_H_
