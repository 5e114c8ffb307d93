// GText2BinStream: the text writer. It writes GStrings to a destination stream as bytes of one encoding,
// ends lines with the platform's carriage return and line feed, and writes quoted strings in the form that
// GBin2TextStream::ReadQuoted reads back.
#pragma once

#include <memory>

#include "core/memory/GRefPtr.h"
#include "core/streams/GOutStream.h"
#include "core/streams/GStreamLink.h"
#include "core/text/GString.h"

class GEncoding;

class GText2BinStream : public GOutStream {
 public:
  // A null encoding means the default encoding. No byte-order mark is written here (see SetEncoding).
  GText2BinStream(GOutStream& destination, GEncoding* encoding);
  GText2BinStream(std::unique_ptr<GOutStream> destination, GEncoding* encoding);
  ~GText2BinStream() override;

  // Writes the following text in the encoding. With writeByteOrderMark and the Unicode encoding, first writes
  // the UTF-16 byte-order mark of the machine's byte order; no other encoding gets a mark.
  void SetEncoding(GEncoding* encoding, bool writeByteOrderMark);
  GEncoding* GetEncoding() const { return fEncoding.get(); }

  // The text in the stream's encoding; characters the encoding lacks are replaced as the encoding does.
  void WriteText(const GString& text);
  // Carriage return and line feed.
  void WriteLineEnd();
  // The text escaped and in double quotes (QuoteText).
  void WriteQuoted(const GString& text);

  int32_t Write(const GBuffer& data) override { return fDestination->Write(data); }

 private:
  void TakeEncoding(GEncoding* encoding);

  GStreamLink<GOutStream> fDestination;
  GRefPtr<GEncoding> fEncoding;
  GBuffer fLineEnd;  // carriage return and line feed in the encoding
};
