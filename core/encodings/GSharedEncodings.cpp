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
// usable to the end instead of being released among the other static objects.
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

void GCreateSharedEncodings() {
  SharedEncodings& shared = Shared();
  if (shared.ascii) return;
  // The ASCII encoding comes first: the glyph names of all the others are ASCII text.
  shared.ascii.reset(new GASCIIEncoding, kAddRef);
  SetDefaultEncoding(shared.ascii.get());
  shared.macRoman.reset(new GMacRomanEncoding, kAddRef);
  shared.pdfDoc.reset(new GPDFDocEncoding, kAddRef);
  shared.unicode.reset(new GUnicodeEncoding, kAddRef);
  shared.macExpert.reset(new GMacExpertEncoding, kAddRef);
  shared.standard.reset(new GStandardEncoding, kAddRef);
  shared.utf8.reset(new GUTF8Encoding, kAddRef);
  shared.winAnsi.reset(new GWinAnsiEncoding, kAddRef);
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
