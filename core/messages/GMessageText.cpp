#include "core/messages/GMessageText.h"

#include <utility>
#include <variant>

#include "core/files/GPathName.h"
#include "core/messages/GStringTables.h"
#include "core/text/GMeasurementUnits.h"

namespace {

constexpr const char* kEnglish = "enUS";
// Decimals of a length argument; the unit's rule may add one.
constexpr int32_t kLengthDecimals = 4;

GString FormatLengthInPoints(double points, int32_t decimals) {
  return FormatLengthInUnit(points, decimals, kUnitPoints);
}

GLengthFormatter gLengthFormatter = &FormatLengthInPoints;

}  // namespace

// One argument: its kind and its value. A path is kept as its display text, taken when the argument is added.
struct GMessageText::Arg {
  ArgKind kind;
  std::variant<uint32_t, int32_t, double, GString, GMessageText> value;

  // The argument's text in the language; false only when a nested message cannot be resolved there.
  bool ToText(const GString& language, GString& out) const {
    switch (kind) {
      case ArgKind::kStringID:
        GetLocalStringIn(language, std::get<uint32_t>(value), out);  // missing: the empty text
        return true;
      case ArgKind::kNumber:
        out.SetInt(std::get<int32_t>(value));
        return true;
      case ArgKind::kText:
      case ArgKind::kPathName:
        out = std::get<GString>(value);
        return true;
      case ArgKind::kMessage:
        return std::get<GMessageText>(value).ResolveIn(language, out);
      case ArgKind::kLength:
        out = gLengthFormatter(std::get<double>(value), kLengthDecimals);
        return true;
    }
    return false;
  }
};

void SetMessageLengthFormatter(GLengthFormatter formatter) {
  gLengthFormatter = formatter != nullptr ? formatter : &FormatLengthInPoints;
}

GMessageText::GMessageText() = default;

GMessageText::GMessageText(uint32_t stringID) : fStringID(stringID) {}

GMessageText::GMessageText(const GString& literal) : fLiteral(literal) {}

GMessageText::GMessageText(const GMessageText& other) : fStringID(other.fStringID), fLiteral(other.fLiteral) {
  fArgs.reserve(other.fArgs.size());
  for (const auto& arg : other.fArgs) fArgs.push_back(std::make_unique<Arg>(*arg));
}

GMessageText& GMessageText::operator=(const GMessageText& other) {
  if (this != &other) *this = GMessageText(other);
  return *this;
}

GMessageText::GMessageText(GMessageText&& other) noexcept = default;
GMessageText& GMessageText::operator=(GMessageText&& other) noexcept = default;
GMessageText::~GMessageText() = default;

GMessageText& GMessageText::AddArg(uint32_t stringID) {
  fArgs.push_back(std::make_unique<Arg>(Arg{ArgKind::kStringID, stringID}));
  return *this;
}

GMessageText& GMessageText::AddArg(int32_t number) {
  fArgs.push_back(std::make_unique<Arg>(Arg{ArgKind::kNumber, number}));
  return *this;
}

GMessageText& GMessageText::AddArg(const GString& text) {
  fArgs.push_back(std::make_unique<Arg>(Arg{ArgKind::kText, text}));
  return *this;
}

GMessageText& GMessageText::AddArg(const GPathName& path) {
  fArgs.push_back(std::make_unique<Arg>(Arg{ArgKind::kPathName, path.GetDisplayText()}));
  return *this;
}

GMessageText& GMessageText::AddArg(const GMessageText& message) {
  fArgs.push_back(std::make_unique<Arg>(Arg{ArgKind::kMessage, message}));
  return *this;
}

GMessageText& GMessageText::AddArg(double points) {
  fArgs.push_back(std::make_unique<Arg>(Arg{ArgKind::kLength, points}));
  return *this;
}

GMessageText& GMessageText::Append(const GMessageText& other) {
  if (other.IsEmpty()) return *this;
  if (IsEmpty()) return *this = other;
  GMessageText second(other);  // other may be this message itself
  GMessageText sum(GString("%1%2"));
  sum.fArgs.push_back(std::make_unique<Arg>(Arg{ArgKind::kMessage, std::move(*this)}));
  sum.fArgs.push_back(std::make_unique<Arg>(Arg{ArgKind::kMessage, std::move(second)}));
  return *this = std::move(sum);
}

bool GMessageText::IsEmpty() const { return fStringID == 0 && fLiteral.IsEmpty(); }

GString GMessageText::Resolve() const {
  GString out;
  const GString current = GetCurrentLanguage();
  const GString english(kEnglish);
  if (!ResolveIn(current, out) && current != english) ResolveIn(english, out);
  return out;
}

bool GMessageText::ResolveIn(const GString& language, GString& out) const {
  GString pattern;
  if (fStringID == 0) {
    pattern = fLiteral;
  } else if (!GetLocalStringIn(language, fStringID, pattern)) {
    out.Clear();
    return false;
  }
  if (fArgs.empty()) {
    out = std::move(pattern);
    return true;
  }
  std::vector<GString> texts(fArgs.size());
  std::vector<const GString*> args;
  args.reserve(fArgs.size());
  for (size_t i = 0; i < fArgs.size(); ++i) {
    if (!fArgs[i]->ToText(language, texts[i])) {
      out.Clear();
      return false;
    }
    args.push_back(&texts[i]);
  }
  // The argument texts are inserted as they stand: placeholders in them are never expanded.
  pattern.FormatArgs(args.data(), static_cast<int32_t>(args.size()));
  out = std::move(pattern);
  return true;
}
