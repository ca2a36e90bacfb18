/*
 * Passes the public history calls on to the row writer held behind a pointer, first gathering
 * ship, start and objective into the one value that writeStart takes.
 */
#include "shipopt/history_file.h"

#include "report/history_file.h"

namespace shipopt {

struct HistoryFile::File {
  detail::HistoryFile rows;
};

HistoryFile::HistoryFile() : file_(std::make_unique<File>()) {}

// Defaulted here, where File is complete, so that the owning pointer can delete it.
HistoryFile::~HistoryFile() = default;

bool HistoryFile::open(const std::string& path) { return file_->rows.open(path); }

bool HistoryFile::writeHeader(SubproblemMethod method) { return file_->rows.writeHeader(method); }

bool HistoryFile::writeStart(const ShipData& ship, const Start& start, Objective objective) {
  return file_->rows.writeStart(detail::historyStart(ship, start, objective));
}

bool HistoryFile::write(const PassInfo& pass) { return file_->rows.write(pass); }

int HistoryFile::error() const { return file_->rows.error(); }

}  // namespace shipopt
