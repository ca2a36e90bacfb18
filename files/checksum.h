#ifndef SHIPOPT_FILES_CHECKSUM_H_
#define SHIPOPT_FILES_CHECKSUM_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace shipopt::detail {

// A 64-bit checksum of bytes fed in pieces, the same however they are cut:
//   h ← (h ⊕ w) · k,  h ← h ⊕ (h >> 29)   for each little-endian 8-byte word w,
// the last short word padded with zeros and the length mixed in at the end. It tells a torn or
// garbled block, or a changed file, from the one written; it is no defence against a forger.
class Checksum {
 public:
  void add(const char* bytes, std::size_t size);
  void add(const std::string& text) { add(text.data(), text.size()); }
  std::uint64_t value() const;
  // value() as 16 lower-case hexadecimal digits.
  std::string text() const;

 private:
  void mix(std::uint64_t word);

  std::uint64_t hash_ = 0x6a09e667f3bcc908ULL;  // any fixed start serves
  std::uint64_t length_ = 0;
  unsigned char partial_[8] = {};  // bytes of a word not yet whole
  std::size_t partialSize_ = 0;
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_FILES_CHECKSUM_H_
