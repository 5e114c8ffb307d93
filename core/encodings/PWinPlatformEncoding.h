// PWinPlatformEncoding: a Windows code page, converted by the platform's MultiByteToWideChar and
// WideCharToMultiByte and folded by FoldStringW; and PWinPlatformEncodingFactory, which creates one such
// encoding per code page on first request and keeps it until the factory is deleted.
#pragma once

#include <map>

#include "core/encodings/GPlatformEncoding.h"
#include "core/memory/GCriticalSection.h"
#include "core/memory/GRefPtr.h"

class PWinPlatformEncoding : public GPlatformEncoding {
 public:
  explicit PWinPlatformEncoding(uint32_t codePage);

  // Strict decoding first; bytes invalid in the code page give the lenient result with status 4.
  uint32_t Decode(const GBuffer& source, GEncoding* unicode, GBuffer& out) override;
  uint32_t FromUnicode(const GBuffer& units, GBuffer& out) override;
  void Fold(GBuffer& text, bool compatibility) override;
  const GString& GetName() const override { return fName; }

  uint32_t GetCodePage() const { return fCodePage; }

 private:
  // UTF-8 and UTF-7 take neither conversion flags nor a default character.
  bool TakesNoFlags() const;
  uint32_t fCodePage;
  GString fName;
};

class PWinPlatformEncodingFactory : public GPlatformEncodingFactory {
 public:
  static constexpr uint32_t kJapaneseCodePage = 932;
  static constexpr uint32_t kChineseCodePage = 936;

  PWinPlatformEncodingFactory() = default;
  PWinPlatformEncodingFactory(const PWinPlatformEncodingFactory&) = delete;
  PWinPlatformEncodingFactory& operator=(const PWinPlatformEncodingFactory&) = delete;

  // The system's ANSI code page is read from the locale once, on the first call.
  GPlatformEncoding* GetSystemEncoding() override;
  GPlatformEncoding* GetJapaneseEncoding() override;
  GPlatformEncoding* GetChineseEncoding() override;
  // The encoding of a code page: created on the first request, the same instance afterwards.
  GPlatformEncoding* GetEncodingForCodePage(uint32_t codePage);

 private:
  static constexpr uint32_t kUnknownCodePage = 0xFFFFFFFFu;

  static uint32_t ReadSystemCodePage();
  GPlatformEncoding* GetEncodingLocked(uint32_t codePage);

  // Encodings may be asked for from any thread; the lock guards the fields below.
  GCriticalSection fLock;
  std::map<uint32_t, GRefPtr<PWinPlatformEncoding>> fEncodings;
  uint32_t fSystemCodePage = kUnknownCodePage;
  GPlatformEncoding* fSystemEncoding = nullptr;
  GPlatformEncoding* fJapaneseEncoding = nullptr;
};
