#ifndef SHIPOPT_VERSION_H_
#define SHIPOPT_VERSION_H_

// The build reads the project's version from here, so that the header, the library and
// `shipopt --version` never disagree.
#define SHIPOPT_VERSION_MAJOR 1
#define SHIPOPT_VERSION_MINOR 1
#define SHIPOPT_VERSION_PATCH 0
#define SHIPOPT_VERSION "1.1.0"

namespace shipopt {

inline constexpr char kVersion[] = SHIPOPT_VERSION;

}  // namespace shipopt

#endif  // SHIPOPT_VERSION_H_
