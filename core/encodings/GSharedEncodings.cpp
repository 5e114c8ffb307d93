#include "core/encodings/GSharedEncodings.h"

#include "core/encodings/GASCIIEncoding.h"
#include "core/encodings/GPDFEncodings.h"
#include "core/encodings/GUTF8Encoding.h"
#include "core/encodings/GUnicodeEncoding.h"
#include "core/encodings/PWinPlatformEncoding.h"
#include "core/memory/GRefPtr.h"

namespace {

// The shared instances, each holding one counted reference, and the default encoding, which holds one of its
// own. The holder is never destroyed: when the framework is still started at process exit, its encodings stay
// usable to the end instead of being released among the other static objects. The encodings are created once
// per process (their tables are built with them): the holder of the framework's run is filled from a second
// one that keeps them across a stop and a later start.
struct SharedEncodings {
  GRefPtr<GEncoding> ascii;
  GRefPtr<GEncoding> utf8;
  GRefPtr<GEncoding> unicode;
  GRefPtr<GEncoding> winAnsi;
  GRefPtr<GEncoding> macRoman;
  GRefPtr<GEncoding> pdfDoc;
  GRefPtr<GEncoding> standard;
  GRefPtr<GEncoding> macExpert;
  GRefPtr<GEncoding> defaultEncoding;
};

SharedEncodings& Shared() {
  static SharedEncodings* const shared = new SharedEncodings;
  return *shared;
}

PWinPlatformEncodingFactory* gPlatformFactory = nullptr;

}  // namespace

bool GStartPlatformEncodings() {
  if (gPlatformFactory == nullptr) gPlatformFactory = new PWinPlatformEncodingFactory;
  return true;
}

void GStopPlatformEncodings() {
  delete gPlatformFactory;
  gPlatformFactory = nullptr;
}

namespace {

SharedEncodings& Created() {
  static SharedEncodings* const created = [] {
    auto* encodings = new SharedEncodings;
    // The ASCII encoding comes first, as the default: the glyph names of all the others are ASCII text.
    encodings->ascii.reset(new GASCIIEncoding, kAddRef);
    SetDefaultEncoding(encodings->ascii.get());
    encodings->macRoman.reset(new GMacRomanEncoding, kAddRef);
    encodings->pdfDoc.reset(new GPDFDocEncoding, kAddRef);
    encodings->unicode.reset(new GUnicodeEncoding, kAddRef);
    encodings->macExpert.reset(new GMacExpertEncoding, kAddRef);
    encodings->standard.reset(new GStandardEncoding, kAddRef);
    encodings->utf8.reset(new GUTF8Encoding, kAddRef);
    encodings->winAnsi.reset(new GWinAnsiEncoding, kAddRef);
    return encodings;
  }();
  return *created;
}

}  // namespace

void GCreateSharedEncodings() {
  SharedEncodings& shared = Shared();
  if (shared.ascii) return;
  const SharedEncodings& created = Created();
  shared = created;
  SetDefaultEncoding(shared.ascii.get());
}

void GReleaseSharedEncodings() {
  SharedEncodings& shared = Shared();
  shared.winAnsi.reset();
  shared.utf8.reset();
  shared.unicode.reset();
  shared.standard.reset();
  shared.pdfDoc.reset();
  shared.macRoman.reset();
  shared.macExpert.reset();
  SetDefaultEncoding(nullptr);
  shared.ascii.reset();
}

GEncoding* GetASCIIEncoding() { return Shared().ascii.get(); }
GEncoding* GetUTF8Encoding() { return Shared().utf8.get(); }
GEncoding* GetUnicodeEncoding() { return Shared().unicode.get(); }
GEncoding* GetWinAnsiEncoding() { return Shared().winAnsi.get(); }
GEncoding* GetMacRomanEncoding() { return Shared().macRoman.get(); }
GEncoding* GetPDFDocEncoding() { return Shared().pdfDoc.get(); }
GEncoding* GetStandardEncoding() { return Shared().standard.get(); }
GEncoding* GetMacExpertEncoding() { return Shared().macExpert.get(); }

GEncoding* GetDefaultEncoding() { return Shared().defaultEncoding.get(); }

void SetDefaultEncoding(GEncoding* encoding) { Shared().defaultEncoding.reset(encoding, kAddRef); }

PWinPlatformEncodingFactory* GetPlatformEncodingFactory() { return gPlatformFactory; }
