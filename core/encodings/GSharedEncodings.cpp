#include "core/encodings/GSharedEncodings.h"

#include "core/encodings/GASCIIEncoding.h"
#include "core/encodings/GPDFEncodings.h"
#include "core/encodings/GUTF8Encoding.h"
#include "core/encodings/GUnicodeEncoding.h"
#include "core/encodings/PWinPlatformEncoding.h"

namespace {

// The shared instances; each pointer holds one counted reference.
struct SharedEncodings {
  GEncoding* ascii = nullptr;
  GEncoding* utf8 = nullptr;
  GEncoding* unicode = nullptr;
  GEncoding* winAnsi = nullptr;
  GEncoding* macRoman = nullptr;
  GEncoding* pdfDoc = nullptr;
  GEncoding* standard = nullptr;
  GEncoding* macExpert = nullptr;
};

SharedEncodings gShared;
GEncoding* gDefaultEncoding = nullptr;
PWinPlatformEncodingFactory* gPlatformFactory = nullptr;

void Install(GEncoding*& slot, GEncoding* encoding) {
  encoding->AddRef();
  slot = encoding;
}

// Empties the slot before the release, so that nothing reached from a destructor sees a dying instance.
void Uninstall(GEncoding*& slot) {
  GEncoding* encoding = slot;
  slot = nullptr;
  if (encoding != nullptr) encoding->Release();
}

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
  if (gShared.ascii != nullptr) return;
  // The ASCII encoding comes first: the glyph names of all the others are ASCII text.
  Install(gShared.ascii, new GASCIIEncoding);
  SetDefaultEncoding(gShared.ascii);
  Install(gShared.macRoman, new GMacRomanEncoding);
  Install(gShared.pdfDoc, new GPDFDocEncoding);
  Install(gShared.unicode, new GUnicodeEncoding);
  Install(gShared.macExpert, new GMacExpertEncoding);
  Install(gShared.standard, new GStandardEncoding);
  Install(gShared.utf8, new GUTF8Encoding);
  Install(gShared.winAnsi, new GWinAnsiEncoding);
}

void GReleaseSharedEncodings() {
  Uninstall(gShared.winAnsi);
  Uninstall(gShared.utf8);
  Uninstall(gShared.unicode);
  Uninstall(gShared.standard);
  Uninstall(gShared.pdfDoc);
  Uninstall(gShared.macRoman);
  Uninstall(gShared.macExpert);
  SetDefaultEncoding(nullptr);
  Uninstall(gShared.ascii);
}

GEncoding* GetASCIIEncoding() { return gShared.ascii; }
GEncoding* GetUTF8Encoding() { return gShared.utf8; }
GEncoding* GetUnicodeEncoding() { return gShared.unicode; }
GEncoding* GetWinAnsiEncoding() { return gShared.winAnsi; }
GEncoding* GetMacRomanEncoding() { return gShared.macRoman; }
GEncoding* GetPDFDocEncoding() { return gShared.pdfDoc; }
GEncoding* GetStandardEncoding() { return gShared.standard; }
GEncoding* GetMacExpertEncoding() { return gShared.macExpert; }

GEncoding* GetDefaultEncoding() { return gDefaultEncoding; }

void SetDefaultEncoding(GEncoding* encoding) {
  if (encoding != nullptr) encoding->AddRef();
  GEncoding* previous = gDefaultEncoding;
  gDefaultEncoding = encoding;
  if (previous != nullptr) previous->Release();
}

PWinPlatformEncodingFactory* GetPlatformEncodingFactory() { return gPlatformFactory; }
