/*
 * Hashes a byte stream word by word, holding an unfinished word between calls to add(). value()
 * pads and finishes a copy, so more bytes can still be added afterwards.
 */
#include "files/checksum.h"

#include <cstdio>

namespace shipopt::detail {

namespace {

constexpr std::uint64_t kMultiplier = 0x9e3779b97f4a7c15ULL;  // 2⁶⁴ / golden ratio, odd
constexpr int kShift = 29;                                    // folds high bits down

std::uint64_t wordOf(const unsigned char* bytes) {
  std::uint64_t word = 0;
  // Starting from byte 7 leaves byte 0 lowest on any host: 01 02 and six zeros give 0x0201.
  for (int i = 7; i >= 0; --i) word = word << 8 | bytes[i];
  return word;
}

}  // namespace

void Checksum::mix(std::uint64_t word) {
  hash_ = (hash_ ^ word) * kMultiplier;
  hash_ ^= hash_ >> kShift;
}

void Checksum::add(const char* bytes, std::size_t size) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes);
  length_ += size;
  // With 3 bytes held and 10 added, 5 complete the word and the last 5 are held.
  while (size > 0 && partialSize_ > 0) {
    partial_[partialSize_++] = *in++;
    --size;
    if (partialSize_ == 8) {
      mix(wordOf(partial_));
      partialSize_ = 0;
    }
  }
  for (; size >= 8; size -= 8, in += 8) mix(wordOf(in));
  for (; size > 0; --size) partial_[partialSize_++] = *in++;
}

std::uint64_t Checksum::value() const {
  Checksum last = *this;
  if (last.partialSize_ > 0) {
    for (std::size_t i = last.partialSize_; i < 8; ++i) last.partial_[i] = 0;
    last.mix(wordOf(last.partial_));
  }
  // Without the length, "a" and "a" plus a zero byte would hash alike.
  last.mix(length_);
  return last.hash_;
}

std::string Checksum::text() const {
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(value()));
  return digits;
}

}  // namespace shipopt::detail
