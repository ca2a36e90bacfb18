/*
 * Grades an attained index by the first limit its ratio to the required one does not exceed.
 */
#include "ship/service_year.h"

#include "ship/constants.h"

namespace shipopt::detail {

char ciiRating(double attained, double required) {
  const double ratio = attained / required;
  char rating = 'A';
  for (const double bound : kCiiRatingBounds) {
    if (ratio <= bound) return rating;
    ++rating;
  }
  return rating;
}

}  // namespace shipopt::detail
