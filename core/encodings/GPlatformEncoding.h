// GPlatformEncoding: an operating-system code page, and GPlatformEncodingFactory, the interface of the
// factory that hands out one platform encoding per code page.
#pragma once

#include "core/encodings/GCustomEncoding.h"

class GPlatformEncoding : public GCustomEncoding {
 public:
  // Folds UTF-16 text in place: to composed form, or with compatibility to the compatibility equivalents.
  virtual void Fold(GBuffer& text, bool compatibility) = 0;
};

class GPlatformEncodingFactory {
 public:
  // The encoding of the system's ANSI code page.
  virtual GPlatformEncoding* GetSystemEncoding() = 0;
  // Code page 932 (Shift-JIS).
  virtual GPlatformEncoding* GetJapaneseEncoding() = 0;
  // Code page 936.
  virtual GPlatformEncoding* GetChineseEncoding() = 0;
  virtual ~GPlatformEncodingFactory() = default;
};
