#include "ship/ship_data_file.h"

namespace shipopt {

// Placeholders until the TOML reader lands: the built-in ship only.
ShipDataLoad loadShipDataFile(const std::string& path) {
  ShipDataLoad load;
  load.ok = false;
  load.message = path + ": ship data files are not supported yet";
  return load;
}

ShipDataLoad parseShipData(std::string_view, const std::string& name) {
  return loadShipDataFile(name);
}

std::string shipDataTemplate(const ShipData&) { return {}; }

std::vector<std::string> shipDataKeys() { return {}; }

bool setShipDataValue(ShipData&, std::string_view key, double, std::string& why) {
  why = "unknown ship data key '" + std::string(key) + "'";
  return false;
}

std::string shipDataProblem(const ShipData&) { return {}; }

}  // namespace shipopt
