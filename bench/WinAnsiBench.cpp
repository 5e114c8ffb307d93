// WinAnsi to UTF-16 and back through GString against iconv's code page 1252, on 1 MiB of Western European
// text. Ours is the real API: a GString made from WinAnsi bytes with immediate conversion to UTF-16, and
// GetAs the WinAnsi encoding for the way back. Throughput counts input bytes; memcpy of the input is the
// physical limit.
#include <string>

#include "bench/BenchIconv.h"
#include "bench/BenchSupport.h"
#include "bench/BenchTexts.h"
#include "core/encodings/GSharedEncodings.h"
#include "core/text/GString.h"

namespace {

constexpr char kCodePage1252[] = "CP1252";

// One text in both forms, converted by iconv; empty when iconv cannot.
struct SampleText {
  std::string winAnsi;
  std::string utf16;
};

std::string ConvertWithIconv(const char* to, const char* from, const std::string& input, size_t outSize) {
  iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::string();
  std::string out(outSize, '\0');
  const ptrdiff_t written = zzbench::RunIconv(converter, input.data(), input.size(), &out[0], out.size());
  iconv_close(converter);
  out.resize(written < 0 ? 0 : static_cast<size_t>(written));
  return out;
}

SampleText MakeSample() {
  std::string winAnsi =
      ConvertWithIconv(kCodePage1252, "UTF-8", zzbench::WinAnsiSourceText(), zzbench::kTextBytes * 2);
  if (winAnsi.size() < zzbench::kTextBytes) return SampleText{};
  winAnsi.resize(zzbench::kTextBytes);  // one byte per character: any cut is a character boundary
  std::string utf16 = ConvertWithIconv(zzbench::kIconvUTF16, kCodePage1252, winAnsi, winAnsi.size() * 2);
  return SampleText{winAnsi, utf16};
}

bool IsUsable(benchmark::State& state, const SampleText& text) {
  if (text.winAnsi.empty() || text.utf16.empty()) state.SkipWithError("iconv cannot make the sample text");
  return !text.winAnsi.empty() && !text.utf16.empty();
}

void OursToUTF16(benchmark::State& state, const SampleText& text) {
  if (!IsUsable(state, text)) return;
  const auto size = static_cast<int32_t>(text.winAnsi.size());
  const GString check(text.winAnsi.data(), size, GetWinAnsiEncoding(), false);
  const GBuffer& units = check.GetBuffer();
  if (!zzbench::SameBytes(units.GetData(), units.GetSize(), text.utf16.data(), text.utf16.size())) {
    state.SkipWithError("our UTF-16 differs from iconv's");
    return;
  }
  for (auto _ : state) {
    GString converted(text.winAnsi.data(), size, GetWinAnsiEncoding(), false);
    benchmark::DoNotOptimize(converted.GetBuffer().GetData());
  }
  zzbench::SetInputBytes(state, text.winAnsi);
}

void OursToWinAnsi(benchmark::State& state, const SampleText& text) {
  if (!IsUsable(state, text)) return;
  const GString source(text.utf16.data(), static_cast<int32_t>(text.utf16.size()), GetUnicodeEncoding(),
                       true);
  const GBuffer check = source.GetAs(GetWinAnsiEncoding());
  if (!zzbench::SameBytes(check.GetData(), check.GetSize(), text.winAnsi.data(), text.winAnsi.size())) {
    state.SkipWithError("our WinAnsi differs from iconv's");
    return;
  }
  for (auto _ : state) {
    GBuffer converted = source.GetAs(GetWinAnsiEncoding());
    benchmark::DoNotOptimize(converted.GetData());
  }
  zzbench::SetInputBytes(state, text.utf16);
}

const bool gRegistered = [] {
  const auto text = zzbench::Lazy<SampleText>(&MakeSample);
  constexpr double kGoal = 2.0;

  const char* toUTF16 = "winansi->utf16";
  zzbench::RegisterOurs(toUTF16, [text](benchmark::State& state) { OursToUTF16(state, text()); });
  zzbench::RegisterPeer(toUTF16, "iconv", kGoal, [text](benchmark::State& state) {
    if (IsUsable(state, text())) {
      zzbench::TimeIconv(state, zzbench::kIconvUTF16, kCodePage1252, text().winAnsi, text().utf16);
    }
  });
  zzbench::RegisterCopyLimit(toUTF16, [text]() -> const std::string& { return text().winAnsi; });

  const char* toWinAnsi = "utf16->winansi";
  zzbench::RegisterOurs(toWinAnsi, [text](benchmark::State& state) { OursToWinAnsi(state, text()); });
  zzbench::RegisterPeer(toWinAnsi, "iconv", kGoal, [text](benchmark::State& state) {
    if (IsUsable(state, text())) {
      zzbench::TimeIconv(state, kCodePage1252, zzbench::kIconvUTF16, text().utf16, text().winAnsi);
    }
  });
  zzbench::RegisterCopyLimit(toWinAnsi, [text]() -> const std::string& { return text().utf16; });
  return true;
}();

}  // namespace
