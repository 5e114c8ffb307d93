// Fuzz target for the string-file parser, which reads the ".lng" files delivered with the plug-in.
//
// The input is parsed as a string file is, through a buffered source whose small chunks make the reader step
// back across chunk borders. Parsing may not throw and always gets to the end of the data; the slots come in
// order: one BeginFile, entries only after a table header, one EndFile.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "core/streams/GBufferedInStreamDecorator.h"
#include "core/streams/GMemoryInStream.h"
#include "settings/GStringFileReader.h"

namespace {

class CheckingReader : public GStringFileReaderBase {
 public:
  CheckingReader() : GStringFileReaderBase(GPathName()) {}
  void CheckFinished() const { Require(fFilesBegun == 1 && fFilesEnded == 1); }

 protected:
  void BeginFile() override { ++fFilesBegun; }
  void EndFile() override {
    Require(fFilesBegun == 1);
    ++fFilesEnded;
  }
  void BeginTable() override {
    Require(fFilesBegun == 1 && fFilesEnded == 0);
    fInTable = true;
  }
  void AddString(uint32_t /*id*/, const GString& text) override {
    Require(fInTable);
    text.GetUTF8();
  }

 private:
  int fFilesBegun = 0;
  int fFilesEnded = 0;
  bool fInTable = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxFuzzInputSize) return 0;
  const GBuffer bytes(data, static_cast<int32_t>(size));
  GMemoryInStream source(bytes);
  GBufferedInStreamDecorator buffered(source, GBufferedInStreamDecorator::kMinimumChunkSize);
  CheckingReader reader;
  reader.Parse(buffered);
  reader.CheckFinished();
  return 0;
}
