#include "core/streams/GText2BinStream.h"

#include "core/encodings/GEncoding.h"
#include "core/encodings/GSharedEncodings.h"
#include "core/text/GTextEscaping.h"

namespace {

constexpr char kPlatformLineEnd[] = "\r\n";

}  // namespace

GText2BinStream::GText2BinStream(GOutStream& destination, GEncoding* encoding) : fDestination(destination) {
  SetEncoding(encoding, false);
}

GText2BinStream::GText2BinStream(std::unique_ptr<GOutStream> destination, GEncoding* encoding)
    : fDestination(std::move(destination)) {
  SetEncoding(encoding, false);
}

GText2BinStream::~GText2BinStream() = default;

void GText2BinStream::TakeEncoding(GEncoding* encoding) {
  fEncoding.reset(encoding, kAddRef);
}

void GText2BinStream::SetEncoding(GEncoding* encoding, bool writeByteOrderMark) {
  TakeEncoding(encoding != nullptr ? encoding : GetDefaultEncoding());
  if (writeByteOrderMark && fEncoding != nullptr && fEncoding == GetUnicodeEncoding()) {
    // The mark is U+FEFF in the machine's byte order: FF FE on a machine whose low byte comes first.
    GBuffer mark;
    mark.AppendUnit(0xFEFF);
    Write(mark);
  }
  // Files written by the framework end lines with CR LF whatever the encoding; one that cannot hold them
  // (the Standard encoding has no control characters) writes the ASCII bytes.
  if (GString(kPlatformLineEnd).ConvertTo(fEncoding.get(), fLineEnd) != kConversionExact)
    fLineEnd = kPlatformLineEnd;
}

void GText2BinStream::WriteText(const GString& text) {
  GBuffer bytes;
  text.ConvertTo(fEncoding.get(), bytes);
  if (!bytes.IsEmpty()) Write(bytes);
}

void GText2BinStream::WriteLineEnd() { Write(fLineEnd); }

void GText2BinStream::WriteQuoted(const GString& text) {
  GString quoted(text);
  QuoteText(quoted);
  WriteText(quoted);
}
