#ifndef SHIPOPT_STUDY_STUDY_IDENTITY_H_
#define SHIPOPT_STUDY_STUDY_IDENTITY_H_

#include <string>
#include <vector>

#include "files/row_journal.h"
#include "study/study.h"
#include "study/sweep_settings.h"

namespace shipopt::detail {

// Everything a sweep's rows depend on, for its journal: the program's version, the cases (a
// cases file or a caller's table by its checksum, a grid by its axes), the spread starts, the
// shard, the format and every option that reaches a case, the ship data (a file's checksum,
// or the checksum of the data as a ship data file would hold them) and the start (a problem
// file's checksum, or its numbers). A resumed sweep whose identity differs in any entry would join
// rows of two studies, so it is refused, naming the entry. Not in it: --jobs, --plot and
// --dump-dir, which leave the rows as they are, and the ship files that a cases file names row by
// row. `why` is set, and nothing returned, when an input cannot be read.
std::vector<JournalEntry> studyIdentity(const SweepSettings& settings, const Study& study,
                                        std::string& why);

}  // namespace shipopt::detail

#endif  // SHIPOPT_STUDY_STUDY_IDENTITY_H_
