/*
 * Turns the inputs and settings of a sweep into named text entries, so that a resumed run can be
 * compared with the journal it goes on from. Files are reduced to path, length and checksum by
 * reading them through in blocks; values held in memory become a checksum or their printed
 * numbers. Read errors travel through the shared `why` and are looked at once, after every input
 * has been described, so the caller must pass it in empty.
 */
#include "study/study_identity.h"

#include <cstdio>
#include <memory>

#include "files/checksum.h"
#include "files/input_file.h"
#include "shipopt/ship_data.h"
#include "shipopt/version.h"

namespace shipopt::detail {

namespace {

constexpr std::size_t kChecksumBlock = 1024 * 1024;  // bytes of a file read at once

// "PATH, N bytes, checksum X", or empty with `why` set.
std::string fileIdentity(const InputFile& file, std::string& why) {
  Checksum checksum;
  std::string block(kChecksumBlock, '\0');
  std::uint64_t size = 0;
  for (;;) {
    // `size` is both the bytes counted so far and the offset of the next read, so a short read
    // leaves no gap. With full reads, a file of 1500000 bytes gives 1048576, then 451424, then 0,
    // which ends the loop.
    const std::ptrdiff_t got = file.readAt(size, &block[0], block.size(), why);
    if (got < 0) return {};
    if (got == 0) break;
    checksum.add(block.data(), static_cast<std::size_t>(got));
    size += static_cast<std::uint64_t>(got);
  }
  return file.path() + ", " + std::to_string(size) + " bytes, checksum " + checksum.text();
}

std::string fileIdentity(const std::string& path, std::string& why) {
  const std::unique_ptr<InputFile> file = InputFile::open(path, why);
  return file ? fileIdentity(*file, why) : std::string();
}

// The start and settings, every number to its last bit.
std::string startText(const Start& start) {
  std::string text;
  const auto put = [&](const char* name, double value) {
    char number[32];
    // Seventeen significant digits tell any two doubles apart: 0.1 becomes 0.10000000000000001.
    // The longest finite result has 24 characters, so it fits the buffer.
    std::snprintf(number, sizeof number, "%.17g", value);
    text += (text.empty() ? "" : ", ") + std::string(name) + " " + number;
  };
  // In the order of `start.design`, and needs a name for each of its elements.
  const char* names[] = {"length", "breadth", "depth", "block coefficient"};
  for (std::size_t i = 0; i < start.design.size(); ++i) put(names[i], start.design[i]);
  put("constraints", start.constraintCount);
  put("penalty", start.penalty);
  put("gamma", start.gamma);
  put("violation tolerance", start.violationTolerance);
  put("direction tolerance", start.directionTolerance);
  return text;
}

}  // namespace

std::vector<JournalEntry> studyIdentity(const SweepSettings& settings, const Study& study,
                                        std::string& why) {
  const StudyOptions& d = settings.defaults;
  std::string cases;
  // A study that holds its cases file is read through that same object, not opened again by path.
  if (study.file() != nullptr) {
    cases = fileIdentity(*study.file(), why);
  } else if (!settings.casesName.empty()) {
    Checksum checksum;
    checksum.add(settings.casesText.data(), settings.casesText.size());
    cases = settings.casesName + ", " + std::to_string(settings.casesText.size()) +
            " bytes, checksum " + checksum.text();
  } else {
    // The axes are joined in the order given, so the same axes in another order make another
    // identity.
    for (const std::string& axis : settings.grid) cases += (cases.empty() ? "" : " ") + axis;
    cases = "--grid " + (cases.empty() ? std::string("(none)") : cases);
  }
  // Without a file, the ship data and the start a library caller gave, as their own texts.
  Checksum shipData;
  shipData.add(shipDataTemplate(d.ship));
  const std::string ship = settings.shipFile.empty() ? d.shipName + ", checksum " + shipData.text()
                                                     : fileIdentity(settings.shipFile, why);
  const std::string problem =
      settings.problemFile.empty() ? startText(d.start) : fileIdentity(settings.problemFile, why);
  if (!why.empty()) return {};
  return {
      {"version", kVersion},
      {"format", settings.format == SweepFormat::kCsv ? "csv" : "jsonl"},
      {"cases", cases},
      {"starts", std::to_string(settings.starts)},
      {"seed", std::to_string(settings.seed)},
      {"shard", std::to_string(settings.shard.index) + "/" + std::to_string(settings.shard.count)},
      {"rows", std::to_string(settings.shard.size(study.size()))},
      {"qp", subproblemMethodName(d.method)},
      {"metric", d.metric ? metricName(*d.metric) : "by method"},
      {"objective", objectiveName(d.objective)},
      {"gradients", d.gradients ? gradientMethodName(*d.gradients) : "by method"},
      {"sensitivities", d.sensitivities ? "yes" : "no"},
      {"max-passes", d.maxPasses > 0 ? std::to_string(d.maxPasses) : "default"},
      {"ship", ship},
      {"start", problem},
  };
}

}  // namespace shipopt::detail
