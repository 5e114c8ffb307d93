// The first fifteen parameters of the host's save-as event for an export: the PDF format, the bleed, the
// printer's marks and the page range, from the Zozuriror's plug-in settings and the properties' pages. The
// target and the preset name follow them once the target is known (GAICSSaveAsAction).
#pragma once

#include <cstdint>

#include "core/memory/GArray.h"
#include "core/text/GString.h"
#include "hostinterface/AIHostInterface.h"

class GCPTSaveAsProperties;

// One parameter as the Action Manager Suite takes it.
struct GAICSActionParameter {
  enum class Type { kInteger, kText, kBoolean };
  HostKey fKey = 0;
  Type fType = Type::kInteger;
  int32_t fInteger = 0;
  bool fBoolean = false;
  GString fText;  // passed as UTF-8
};

// The parameters in the order the host is given them; a parameter whose condition does not hold is left
// out. Bleed and mark offset values are whole points: truncated toward zero after a negative value became 0.
// False, with out unchanged, when one of them that is passed is not a finite number or lies beyond what a
// 32-bit integer holds (the settings are outside input, and the panel's values reach 999999999999).
bool MakeSaveAsParameters(const GCPTSaveAsProperties& properties, GArray<GAICSActionParameter>& out);
