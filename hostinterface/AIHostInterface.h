// The host interface of Adobe Illustrator as far as this plug-in uses it: the message record the host passes
// to PluginMain, the basic suite through which every other suite is obtained by name and version, and the
// function tables of those suites.
//
// A suite is a table of function pointers whose entries the host numbers from 0. Only the entries the plug-in
// calls are named; the others are placeholder slots that keep the numbering, and a static_assert under each
// table checks that every named entry sits at its number. Every entry answers a host error code, 0 for
// success. Entries are operations and so carry operation names; the data fields of records carry the f
// prefix.
#pragma once

#include <cstddef>
#include <cstdint>

// A 32-bit host error code. 0 is success; the host's own codes are four characters, the first in the most
// significant byte.
using HostError = int32_t;

constexpr HostError HostCode(const char (&text)[5]) {
  return static_cast<HostError>(
      uint32_t{static_cast<uint8_t>(text[0])} << 24 | uint32_t{static_cast<uint8_t>(text[1])} << 16 |
      uint32_t{static_cast<uint8_t>(text[2])} << 8 | uint32_t{static_cast<uint8_t>(text[3])});
}

constexpr HostError kHostNoError = 0;
constexpr HostError kHostSuiteNotFoundError = HostCode("S!Fd");  // no suite of that name and version
constexpr HostError kHostBadParameterError = HostCode("PARM");
constexpr HostError kHostNoDocumentError = HostCode("DOC?");
constexpr HostError kHostNotImplementedError = HostCode("!IMP");
constexpr HostError kHostOutOfMemoryError = HostCode("!MEM");

// A key of an action parameter block: four characters, the first in the most significant byte.
using HostKey = uint32_t;

// Opaque handles. Only the host knows what they point to; the plug-in stores and passes them back.
struct HostPlugin;            // the plug-in as the host knows it
struct HostAccess;            // the plug-in's access handle
struct HostString;            // a host Unicode string
struct HostMenuItem;          // a menu item
struct HostFilePath;          // a host file path
struct HostActionParameters;  // a parameter block of an action event
using HostWindow = void*;     // a native window handle

// The text encoding argument of the Unicode String Suite: the only one the plug-in uses.
constexpr int32_t kHostUTF8Encoding = 1;

// Ruler units the host reports for a document (Document Suite entry 5).
enum HostRulerUnit : uint16_t {
  kHostInchesUnit = 1,
  kHostCentimetersUnit = 2,
  kHostPointsUnit = 3,
  kHostPicasUnit = 4,
  kHostMillimetersUnit = 5,
  kHostPixelsUnit = 6,
};

// A slot of a function table that the plug-in never calls.
using HostUnusedEntry = void (*)();

// The basic suite: entry 0 acquires a suite by name and version, entry 1 releases it again.
struct HostBasicSuite {
  HostError (*AcquireSuite)(const char* name, int32_t version, const void** suite);
  HostError (*ReleaseSuite)(const char* name, int32_t version);
};

struct HostAccessSuite {
  static constexpr const char* kName = "SP Access Suite";
  static constexpr int32_t kVersion = 3;
  HostError (*AcquireAccess)(HostPlugin* plugin, HostAccess** access);  // 0
  HostError (*ReleaseAccess)(HostAccess* access);                       // 1
};
static_assert(offsetof(HostAccessSuite, ReleaseAccess) == 1 * sizeof(void*));

struct HostBlocksSuite {
  static constexpr const char* kName = "SP Blocks Suite";
  static constexpr int32_t kVersion = 2;
  HostUnusedEntry fUnused0;
  HostError (*FreeBlock)(void* block);  // 1: frees a block the Unicode String Suite returned
};
static_assert(offsetof(HostBlocksSuite, FreeBlock) == 1 * sizeof(void*));

struct HostUnicodeStringSuite {
  static constexpr const char* kName = "AI Unicode String Suite";
  static constexpr int32_t kVersion = 9;
  // 0: a new host string from byteCount bytes in the encoding.
  HostError (*NewString)(HostString** string, const char* bytes, int32_t byteCount, int32_t encoding);
  HostUnusedEntry fUnused1To2[2];
  HostError (*DisposeString)(HostString* string);  // 3
  HostUnusedEntry fUnused4To36[33];
  // 37: the string's bytes in the encoding, in a block to be freed with the Blocks Suite.
  HostError (*GetBytes)(HostString* string, int32_t encoding, char** block, int32_t* byteCount);
};
static_assert(offsetof(HostUnicodeStringSuite, DisposeString) == 3 * sizeof(void*));
static_assert(offsetof(HostUnicodeStringSuite, GetBytes) == 37 * sizeof(void*));

// The text of a new menu item: the group it goes into and what it shows.
struct HostMenuItemText {
  const char* fGroupName;
  HostString* fItemText;
};

struct HostMenuSuite {
  static constexpr const char* kName = "AI Menu Suite";
  static constexpr int32_t kVersion = 11;
  // 0: adds an item to a menu group and gives its handle.
  HostError (*AddItem)(HostPlugin* plugin, const char* itemName, const HostMenuItemText* text,
                       int32_t options, HostMenuItem** item);
  HostUnusedEntry fUnused1To8[8];
  // 9: lets the host enable the item by itself; action and the six conditions as the host defines them.
  HostError (*SetAutoEnable)(HostMenuItem* item, int32_t action, int32_t condition1, int32_t condition2,
                             int32_t condition3, int32_t condition4, int32_t condition5, int32_t condition6);
  HostUnusedEntry fUnused10To26[17];
  HostError (*SetCommandKey)(HostMenuItem* item, char key, int32_t modifiers);  // 27
};
static_assert(offsetof(HostMenuSuite, SetAutoEnable) == 9 * sizeof(void*));
static_assert(offsetof(HostMenuSuite, SetCommandKey) == 27 * sizeof(void*));

struct HostContextSuite {
  static constexpr const char* kName = "AI Context Suite";
  static constexpr int32_t kVersion = 10;
  HostError (*GetMainWindow)(HostWindow* window);  // 0
};

struct HostDocumentSuite {
  static constexpr const char* kName = "AI Document Suite";
  static constexpr int32_t kVersion = 19;
  HostError (*GetFilePath)(HostFilePath** path);  // 0: path of the current document
  HostUnusedEntry fUnused1To4[4];
  HostError (*GetRulerUnit)(uint16_t* unit);  // 5: ruler unit of the current document
};
static_assert(offsetof(HostDocumentSuite, GetRulerUnit) == 5 * sizeof(void*));

struct HostActionManagerSuite {
  static constexpr const char* kName = "AI Action Manager Suite";
  static constexpr int32_t kVersion = 5;
  HostUnusedEntry fUnused0To24[25];
  HostError (*PlayEvent)(const char* eventName, int32_t dialogMode, HostActionParameters* parameters);  // 25
  HostUnusedEntry fUnused26To30[5];
  HostError (*NewParameters)(HostActionParameters** parameters);     // 31
  HostError (*DisposeParameters)(HostActionParameters* parameters);  // 32
  HostUnusedEntry fUnused33To37[5];
  HostError (*SetInteger)(HostActionParameters* parameters, HostKey key, int32_t value);  // 38
  HostUnusedEntry fUnused39To43[5];
  HostError (*SetText)(HostActionParameters* parameters, HostKey key, const char* value);  // 44
  HostUnusedEntry fUnused45;
  HostError (*SetBoolean)(HostActionParameters* parameters, HostKey key, bool value);  // 46
  HostUnusedEntry fUnused47To62[16];
  HostError (*SetHostString)(HostActionParameters* parameters, HostKey key, HostString* value);  // 63
};
static_assert(offsetof(HostActionManagerSuite, PlayEvent) == 25 * sizeof(void*));
static_assert(offsetof(HostActionManagerSuite, NewParameters) == 31 * sizeof(void*));
static_assert(offsetof(HostActionManagerSuite, SetInteger) == 38 * sizeof(void*));
static_assert(offsetof(HostActionManagerSuite, SetText) == 44 * sizeof(void*));
static_assert(offsetof(HostActionManagerSuite, SetBoolean) == 46 * sizeof(void*));
static_assert(offsetof(HostActionManagerSuite, SetHostString) == 63 * sizeof(void*));

// Acquired and required to be present; the plug-in calls none of its entries.
struct HostFoldersSuite {
  static constexpr const char* kName = "AI Folders Suite";
  static constexpr int32_t kVersion = 5;
};

struct HostFilePathSuite {
  static constexpr const char* kName = "AI File Path Suite";
  static constexpr int32_t kVersion = 8;
  HostUnusedEntry fUnused0;
  HostError (*DisposePath)(HostFilePath* path);  // 1
  HostUnusedEntry fUnused2To14[13];
  // 15: a file path from its full path text; the plug-in passes the options 1 and 0.
  HostError (*NewPath)(HostString* text, int32_t option1, int32_t option2, HostFilePath** path);
  HostUnusedEntry fUnused16To19[4];
  // 20: the full path text as a new host string; the plug-in passes the option 0.
  HostError (*GetFullPath)(HostFilePath* path, int32_t option, HostString** text);
};
static_assert(offsetof(HostFilePathSuite, DisposePath) == 1 * sizeof(void*));
static_assert(offsetof(HostFilePathSuite, NewPath) == 15 * sizeof(void*));
static_assert(offsetof(HostFilePathSuite, GetFullPath) == 20 * sizeof(void*));

// The common start of every message record.
struct HostMessageHeader {
  uintptr_t fCheckWord;  // not read by the plug-in
  HostPlugin* fPlugin;   // passed back when obtaining the access handle and adding the menu item
  void* fGlobals;        // not read by the plug-in
  const HostBasicSuite* fBasicSuite;
};
static_assert(sizeof(HostMessageHeader) == 4 * sizeof(void*));

// The message of a menu command: the header and the chosen item.
struct HostMenuMessage {
  HostMessageHeader fHeader;
  HostMenuItem* fMenuItem;
};

// Callers and selectors of PluginMain.
constexpr char kHostInterfaceCaller[] = "SP Interface";
constexpr char kHostStartupSelector[] = "Startup";
constexpr char kHostShutdownSelector[] = "Shutdown";
constexpr char kHostMenuCaller[] = "AI Menu";
constexpr char kHostMenuGoSelector[] = "AI Go";

// The plug-in's one exported function, and its name in the module.
using HostPluginEntry = HostError (*)(const char* caller, const char* selector, void* message);
constexpr char kHostPluginEntryName[] = "PluginMain";

// The host's save-as action event, which the plug-in plays (Action Manager Suite entry 25) to save the
// current document as a PDF, the dialog mode it is played with, and the keys of its parameter block.
constexpr char kHostSaveAsEvent[] = "adobe_saveDocumentAs";
constexpr int32_t kHostSaveAsDialogMode = 3;

constexpr HostKey HostKeyOf(const char (&text)[5]) { return static_cast<HostKey>(HostCode(text)); }

constexpr HostKey kHostFormatKey = HostKeyOf("frmt");           // text: the file format's name
constexpr HostKey kHostFormatOptionsKey = HostKeyOf("gprm");    // boolean
constexpr HostKey kHostBleedTopKey = HostKeyOf("btop");         // integer points
constexpr HostKey kHostBleedBottomKey = HostKeyOf("bbtm");      // integer points
constexpr HostKey kHostBleedLeftKey = HostKeyOf("blft");        // integer points (the inside)
constexpr HostKey kHostBleedRightKey = HostKeyOf("brht");       // integer points (the outside)
constexpr HostKey kHostDocumentBleedKey = HostKeyOf("bdoc");    // boolean: the document's own bleed
constexpr HostKey kHostTrimMarksKey = HostKeyOf("ptrm");        // boolean
constexpr HostKey kHostRegistrationMarksKey = HostKeyOf("preg");  // boolean
constexpr HostKey kHostColorBarsKey = HostKeyOf("pclb");        // boolean
constexpr HostKey kHostPageInfoKey = HostKeyOf("ppgi");         // boolean
constexpr HostKey kHostMarkOffsetKey = HostKeyOf("post");       // integer points
constexpr HostKey kHostPageRangeChoiceKey = HostKeyOf("smab");  // boolean
constexpr HostKey kHostAllPagesKey = HostKeyOf("sall");         // boolean
constexpr HostKey kHostPageRangeKey = HostKeyOf("sran");        // text (UTF-8): "1-3,5"
constexpr HostKey kHostTargetKey = HostKeyOf("name");           // host string: full path of the file
constexpr HostKey kHostPresetOptionKey = HostKeyOf("optn");     // integer
constexpr HostKey kHostPresetNameKey = HostKeyOf("opnm");       // text (ASCII): the PDF preset's name
