#ifndef SHIPOPT_SHIP_SHIP_DATA_FILE_H_
#define SHIPOPT_SHIP_SHIP_DATA_FILE_H_

#include <string>
#include <string_view>
#include <vector>

#include "ship/ship_data.h"

namespace shipopt::detail {

// Reads the figures as parseShipData does, each checked on its own, but not whether together
// they keep the model finite within the bounds: data for a file to be written again, not for
// a run.
ShipDataLoad parseShipDataFigures(std::string_view text, const std::string& name);

// Dotted keys: "requirements.deadweight", "reference_ship.steel_cost_rate",
// "bounds.length.lower", "bounds.length.upper", … in the template's order; without the
// figures of the year in service (isServiceYearKey) unless `serviceYear`.
std::vector<std::string> shipDataKeys(bool serviceYear = true);
// Sets the value of one dotted key. False, with the reason in `why`, for an unknown key.
bool setShipDataValue(ShipData& data, std::string_view key, double value, std::string& why);
// The unit of a dotted key ("t", "m", "knots", …), empty for a dimensionless figure or an
// unknown key.
std::string shipDataUnit(std::string_view key);
// Why the data cannot describe a ship (a value that is not finite or not positive, a lower
// bound above its upper bound), or empty when it can.
std::string shipDataProblem(const ShipData& data);

}  // namespace shipopt::detail

#endif  // SHIPOPT_SHIP_SHIP_DATA_FILE_H_
