// UTF-8 to UTF-16 and back through GString against ICU (u_strFromUTF8, u_strToUTF8) and iconv, on 1 MiB of
// ASCII, Latin-heavy and CJK text. Ours is the real API: a GString made from UTF-8 with immediate conversion
// to UTF-16, and GetAs the UTF-8 encoding for the way back; it allocates its result every time. The peers
// write into a buffer allocated once, their most favourable use. Throughput counts input bytes; memcpy of the
// input is the physical limit.
#include <unicode/ustring.h>

#include <string>

#include "bench/BenchIconv.h"
#include "bench/BenchSupport.h"
#include "bench/BenchTexts.h"
#include "core/encodings/GSharedEncodings.h"
#include "core/text/GString.h"

namespace {

// One text in both forms (UTF-16 as bytes in the machine's order). The UTF-16 form comes from ICU and is
// what every converter must produce.
struct SampleText {
  std::string utf8;
  std::string utf16;
};

const UChar* Units(const std::string& utf16) { return reinterpret_cast<const UChar*>(utf16.data()); }
int32_t UnitCount(const std::string& utf16) { return static_cast<int32_t>(utf16.size() / sizeof(UChar)); }

SampleText MakeSample(const std::string& utf8) {
  std::string utf16(utf8.size() * sizeof(UChar), '\0');
  UErrorCode error = U_ZERO_ERROR;
  int32_t length = 0;
  u_strFromUTF8(reinterpret_cast<UChar*>(&utf16[0]), UnitCount(utf16), &length, utf8.data(),
                static_cast<int32_t>(utf8.size()), &error);
  utf16.resize(U_SUCCESS(error) ? static_cast<size_t>(length) * sizeof(UChar) : 0);
  return SampleText{utf8, utf16};
}

void OursToUTF16(benchmark::State& state, const SampleText& text) {
  const auto size = static_cast<int32_t>(text.utf8.size());
  const GString check(text.utf8.data(), size, GetUTF8Encoding(), false);
  const GBuffer& units = check.GetBuffer();
  if (!zzbench::SameBytes(units.GetData(), units.GetSize(), text.utf16.data(), text.utf16.size())) {
    state.SkipWithError("our UTF-16 differs from ICU's");
    return;
  }
  for (auto _ : state) {
    GString converted(text.utf8.data(), size, GetUTF8Encoding(), false);
    benchmark::DoNotOptimize(converted.GetBuffer().GetData());
  }
  zzbench::SetInputBytes(state, text.utf8);
}

void IcuToUTF16(benchmark::State& state, const SampleText& text) {
  std::u16string out(text.utf8.size(), u'\0');
  for (auto _ : state) {
    UErrorCode error = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(&out[0], static_cast<int32_t>(out.size()), &length, text.utf8.data(),
                  static_cast<int32_t>(text.utf8.size()), &error);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  zzbench::SetInputBytes(state, text.utf8);
}

void OursToUTF8(benchmark::State& state, const SampleText& text) {
  const GString source(text.utf16.data(), static_cast<int32_t>(text.utf16.size()), GetUnicodeEncoding(),
                       true);
  const GBuffer check = source.GetAs(GetUTF8Encoding());
  if (!zzbench::SameBytes(check.GetData(), check.GetSize(), text.utf8.data(), text.utf8.size())) {
    state.SkipWithError("our UTF-8 differs from the original text");
    return;
  }
  for (auto _ : state) {
    GBuffer converted = source.GetAs(GetUTF8Encoding());
    benchmark::DoNotOptimize(converted.GetData());
  }
  zzbench::SetInputBytes(state, text.utf16);
}

void IcuToUTF8(benchmark::State& state, const SampleText& text) {
  std::string out(text.utf8.size(), '\0');
  for (auto _ : state) {
    UErrorCode error = U_ZERO_ERROR;
    int32_t length = 0;
    u_strToUTF8(&out[0], static_cast<int32_t>(out.size()), &length, Units(text.utf16), UnitCount(text.utf16),
                &error);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  zzbench::SetInputBytes(state, text.utf16);
}

// The goals of ours against ICU for a text, each way, and why ours may be short of the first.
struct IcuGoals {
  double toUTF16;
  double toUTF8;
  const char* toUTF16ShortBy;
};

// Measured with perf on the CJK text, and over repeated runs on a machine with other work.
constexpr char kCjkShortBy[] =
    "medians of 3 vary from 1.29 to 1.48 between runs on a machine with other work; perf: decoding is 84% of "
    "ours, six three-byte sequences a step (SSE2 has no byte shuffle), the composed-form test 15%; a decoder "
    "of more sequences a step (SSSE3's pshufb, chosen at run time) would give the margin";

void RegisterText(const char* name, std::string (*makeText)(), const IcuGoals& goals) {
  const auto text = zzbench::Lazy<SampleText>([makeText] { return MakeSample(makeText()); });

  const std::string toUTF16 = std::string("utf8->utf16 ") + name;
  zzbench::RegisterOurs(toUTF16, [text](benchmark::State& state) { OursToUTF16(state, text()); });
  zzbench::RegisterPeer(
      toUTF16, "icu", goals.toUTF16, [text](benchmark::State& state) { IcuToUTF16(state, text()); },
      goals.toUTF16ShortBy);
  zzbench::RegisterPeer(toUTF16, "iconv", 0, [text](benchmark::State& state) {
    zzbench::TimeIconv(state, zzbench::kIconvUTF16, "UTF-8", text().utf8, text().utf16);
  });
  zzbench::RegisterCopyLimit(toUTF16, [text]() -> const std::string& { return text().utf8; });

  const std::string toUTF8 = std::string("utf16->utf8 ") + name;
  zzbench::RegisterOurs(toUTF8, [text](benchmark::State& state) { OursToUTF8(state, text()); });
  zzbench::RegisterPeer(toUTF8, "icu", goals.toUTF8,
                        [text](benchmark::State& state) { IcuToUTF8(state, text()); });
  zzbench::RegisterPeer(toUTF8, "iconv", 0, [text](benchmark::State& state) {
    zzbench::TimeIconv(state, "UTF-8", zzbench::kIconvUTF16, text().utf16, text().utf8);
  });
  zzbench::RegisterCopyLimit(toUTF8, [text]() -> const std::string& { return text().utf16; });
}

const bool gRegistered = [] {
  RegisterText("ascii", &zzbench::AsciiText, {2.0, 2.0, ""});
  RegisterText("latin", &zzbench::LatinText, {2.0, 2.0, ""});
  RegisterText("cjk", &zzbench::CjkText, {1.3, 1.0, kCjkShortBy});
  return true;
}();

}  // namespace
