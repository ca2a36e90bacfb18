#ifndef SHIPOPT_ERROR_H_
#define SHIPOPT_ERROR_H_

#include <string>

namespace shipopt {

// What is wrong with a caller's input, in the words the command line uses for it.
struct Error {
  std::string message;
};

}  // namespace shipopt

#endif  // SHIPOPT_ERROR_H_
