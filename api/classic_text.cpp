#include "shipopt/classic_text.h"

#include "format/formatted_stream.h"
#include "report/classic_text.h"
#include "report/run_record.h"

namespace shipopt {

// The stream is held beside the text that writes through it, since its error state is what
// tells a failed standard output.
struct ClassicText::Writer {
  Writer(std::ostream& out, detail::Encoding encoding) : stream(out), text(stream, encoding) {}

  detail::FormattedStream stream;
  detail::ClassicText text;
};

ClassicText::ClassicText(std::ostream& out, TextEncoding encoding)
    : writer_(std::make_unique<Writer>(out, encoding == TextEncoding::kUtf8
                                                ? detail::Encoding::kUtf8
                                                : detail::Encoding::kCp949)) {}

ClassicText::~ClassicText() = default;

void ClassicText::writePass(const PassInfo& pass) { writer_->text.writePass(pass); }

void ClassicText::writeEnd(const Result& result) {
  if (result.record) writer_->text.writeEnd(result.record->result);
}

bool ClassicText::good() const { return writer_->stream.good(); }

int ClassicText::error() const { return writer_->stream.error(); }

}  // namespace shipopt
