#ifndef SHIPOPT_STUDY_SWEEP_FORMAT_H_
#define SHIPOPT_STUDY_SWEEP_FORMAT_H_

namespace shipopt::detail {

// How a sweep writes its rows.
enum class SweepFormat {
  kCsv,         // a header line, then one line per case
  kJsonLines,   // one JSON document per line
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_STUDY_SWEEP_FORMAT_H_
