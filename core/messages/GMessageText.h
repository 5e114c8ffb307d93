// GMessageText: a localisable message. It holds a string ID (or, with ID 0, a literal text) and typed
// arguments, and becomes text only when it is resolved for display: in the current language, else in
// "enUS". Copying copies the whole argument tree.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/text/GString.h"

class GPathName;

class GMessageText {
 public:
  // How an argument becomes text; the values are those of the stored argument kinds.
  enum class ArgKind : uint32_t {
    kStringID = 1,  // the text of a string ID in the resolving language (empty when missing)
    kNumber = 2,    // decimal
    kText = 3,      // the string itself
    kPathName = 4,  // the path's display text
    kMessage = 5,   // a nested message, resolved in the same language
    kLength = 6,    // a length in points, in the current measurement unit
  };

  GMessageText();
  explicit GMessageText(uint32_t stringID);
  explicit GMessageText(const GString& literal);
  GMessageText(const GMessageText& other);
  GMessageText& operator=(const GMessageText& other);
  GMessageText(GMessageText&& other) noexcept;
  GMessageText& operator=(GMessageText&& other) noexcept;
  ~GMessageText();

  // One overload per kind. Note that a plain integer literal is a number (kind 2): string IDs are passed
  // as uint32_t (40052u).
  GMessageText& AddArg(uint32_t stringID);
  GMessageText& AddArg(int32_t number);
  GMessageText& AddArg(const GString& text);
  GMessageText& AddArg(const GPathName& path);
  GMessageText& AddArg(const GMessageText& message);
  GMessageText& AddArg(double points);

  // Concatenation: an empty message becomes a copy of other, an empty other changes nothing; otherwise this
  // message becomes the literal "%1%2" with both messages as nested arguments.
  GMessageText& Append(const GMessageText& other);
  // String ID 0 and an empty literal.
  bool IsEmpty() const;

  // The text in the current language, else in "enUS"; empty when neither has the message's texts.
  GString Resolve() const;
  // The text in one language: false, and out empty, when the language lacks the message's string ID or that
  // of a nested message. Missing string-ID arguments become empty texts.
  bool ResolveIn(const GString& language, GString& out) const;

  uint32_t GetStringID() const { return fStringID; }
  const GString& GetLiteral() const { return fLiteral; }

 private:
  struct Arg;

  uint32_t fStringID = 0;
  GString fLiteral;
  std::vector<std::unique_ptr<Arg>> fArgs;
};

// How length arguments are written (points, decimals → text). The layer that keeps the user's current unit
// installs its formatter; until then, and after an installation of null, lengths are written in points.
using GLengthFormatter = GString (*)(double points, int32_t decimals);
void SetMessageLengthFormatter(GLengthFormatter formatter);
