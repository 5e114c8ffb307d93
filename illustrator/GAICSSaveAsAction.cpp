#include "illustrator/GAICSSaveAsAction.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/encodings/GSharedEncodings.h"
#include "core/errors/GException.h"
#include "core/memory/GArray.h"
#include "core/memory/GNonCopyable.h"
#include "core/messages/GMessageText.h"
#include "core/streams/GFileStreams.h"
#include "export/GCPTSmartPathName.h"
#include "export/GJobFolders.h"
#include "illustrator/GAICSHostCodes.h"
#include "illustrator/GAICSSaveAsParameters.h"
#include "saveas/GCPTSaveAsProperties.h"
#include "saveas/GCPTZozurirorLookups.h"
#include "saveas/GSaveAsErrors.h"
#include "zozuriror/registry/GZozurirorRegistry.h"
#include "zozuriror/registry/GZozurirorRegistryModule.h"

namespace {

constexpr int32_t kPresetTableSize = 5;
constexpr int32_t kReadChunkBytes = 1 << 16;

// The host's launch waits this long at most for a registry lock that a hung Zozuriror application keeps; the
// presets then wait for the next export, which waits the registry's usual time.
constexpr uint32_t kStartupRegistryWaitMilliseconds = 2000;
// The name of the PDF of a document that has none yet, as the host calls a new document.
constexpr char kUntitledName[] = "Untitled";
// The options of File Path Suite entry 15.
constexpr int32_t kNewPathOption1 = 1;
constexpr int32_t kNewPathOption2 = 0;

GAICSSaveAsAction* sAction = nullptr;

// Acquires the suite unless it is held already; a refused acquisition is asked for again.
template <class Suite>
bool Hold(std::optional<GAICSAcquiredSuite<Suite>>& suite) {
  if (!suite || !suite->IsHeld()) suite.emplace();
  return suite->IsHeld();
}

// A host object the export creates (a host string, a file path, a parameter block), disposed through its
// suite's entry when the scope ends, on every path.
template <class Handle>
class HostObject : GNonCopyable {
 public:
  using Dispose = HostError (*)(Handle*);
  explicit HostObject(Dispose dispose) : fDispose(dispose) {}
  ~HostObject() {
    if (fHandle) fDispose(fHandle);
  }
  Handle** Receive() { return &fHandle; }
  Handle* Get() const { return fHandle; }

 private:
  Dispose fDispose;
  Handle* fHandle = nullptr;
};

// A block of bytes from the Unicode String Suite, freed with the blocks suite when the scope ends.
class HostBlock : GNonCopyable {
 public:
  explicit HostBlock(const HostBlocksSuite* blocks) : fBlocks(blocks) {}
  ~HostBlock() {
    if (fBytes) fBlocks->FreeBlock(fBytes);
  }
  char** Receive() { return &fBytes; }
  const char* Get() const { return fBytes; }

 private:
  const HostBlocksSuite* fBlocks;
  char* fBytes = nullptr;
};

// The bytes of the text in the encoding, zero-terminated for the host.
std::string BytesIn(const GString& text, GEncoding* encoding) {
  const GBuffer bytes = text.GetAs(encoding);
  return std::string(reinterpret_cast<const char*>(bytes.GetData()), static_cast<size_t>(bytes.GetSize()));
}

// A preset as a package gave it: the package's path, what the package was when it gave it, and the bytes.
struct KeptPreset {
  std::string Package;
  GAICSPresetSource Source;
  std::string Bytes;
};

// The presets the packages gave, by Zozuriror name, for the life of the process. The copies go with the
// action (the plug-in's stop deletes them), so a later action of the same host process makes them again from
// here, without decrypting a package whose stamp and Zozuriror version are those it had. Kept in the standard
// library's memory, which the framework's stop does not touch.
std::unordered_map<std::string, KeptPreset>& KeptPresets() {
  static std::unordered_map<std::string, KeptPreset> kept;
  return kept;
}

// Forgets the kept presets of the Zozurirors that are no longer offered.
void ForgetKeptPresetsExcept(const GArray<GString>& offered) {
  std::unordered_set<std::string> names;
  for (int32_t i = 0; i < offered.GetCount(); ++i) names.insert(BytesIn(offered[i], GetUTF8Encoding()));
  for (auto kept = KeptPresets().begin(); kept != KeptPresets().end();) {
    kept = names.count(kept->first) != 0 ? std::next(kept) : KeptPresets().erase(kept);
  }
}

// The bytes of the file in the standard library's memory; throws what reading it throws.
std::string ReadBytes(const GPathName& file) {
  GFileInStream in(file);
  std::string bytes;
  GBuffer chunk;
  for (int32_t count; (count = in.Read(chunk, kReadChunkBytes)) > 0;) {
    bytes.append(reinterpret_cast<const char*>(chunk.GetData()), static_cast<size_t>(count));
  }
  return bytes;
}

// Why a preset copy could not be made: the PDF settings folder's own failure when it takes no files, else
// the text of the failure (empty when there is none).
GString DescribeInstallFailure(const GString& failure) {
  try {
    CheckFolderTakesFiles(GetPDFPresetFolder());
  } catch (const GException& reason) {
    return reason.GetFullDescription().Resolve();
  }
  return failure;
}

// The host answered that it could not write the PDF: what the file system says about writing it, or, when
// the file can be written now, that the host did not write it and what to check.
GString DescribeWriteFailure(const GPathName& pdf) {
  try {
    CheckFileCanBeWritten(pdf);
  } catch (const GException& reason) {
    return GMessageText(static_cast<uint32_t>(kErrorCantWritePDF))
        .AddArg(pdf.GetDisplayText())
        .AddArg(reason.GetFullDescription().Resolve())
        .Resolve();
  }
  return GMessageText(static_cast<uint32_t>(kErrorHostDidNotWritePDF)).AddArg(pdf.GetDisplayText()).Resolve();
}

}  // namespace

GAICSSaveAsAction::GAICSSaveAsAction() : fPresets(kPresetTableSize) {
  RegisterIllustratorErrorTexts();
  HoldSuites();
  SynchronisePresets(kStartupRegistryWaitMilliseconds);
}

GAICSSaveAsAction::~GAICSSaveAsAction() {
  fDocuments.reset();
  fFilePaths.reset();
  fFolders.reset();
  fActionManager.reset();
  // The copies are forgotten with the save of every preference module that ends the plug-in's shut-down, after
  // the smart-file list's own clean-up, so that the shut-down writes the prefs file once. (Should the process
  // end before it, the next start finds the copies still remembered and finds them gone.)
  const GSmartFileListSaves saves(GSmartFileListSaves::SaveAt::kNextSave);
  fPresets.RemoveAll();
}

bool GAICSSaveAsAction::HoldSuites() {
  bool held = Hold(fActionManager);
  held = Hold(fFolders) && held;
  held = Hold(fFilePaths) && held;
  return Hold(fDocuments) && held;
}

const GAICSPresetEntry* GAICSSaveAsAction::FindPreset(const GString& zozurirorName) const {
  const std::unique_ptr<GAICSPresetEntry>* entry = fPresets.Lookup(zozurirorName);
  return entry ? entry->get() : nullptr;
}

// The table holds an entry for every Zozuriror offered to the plug-in whose package gives its preset:
// entries of Zozurirors no longer offered go (and their copies with them), a Zozuriror seen for the first
// time gets its copy, and a copy whose package changed is renewed. The registry is read once for all of
// them. A package whose stamp and Zozuriror version are those the copy was made from, with the copy as it
// was made, is not opened; any other preset is extracted afresh into a folder of its own, which goes once the
// copy is made. A Zozuriror whose package cannot be read, or whose copy cannot be made, gets no entry now;
// the next synchronisation tries again. When the registry cannot be read at all, the table stays as it is;
// when it is damaged, a Zozuriror missing from its readable part keeps its copy, since it may be missing
// only for now. The smart-file list is saved once, at the end, when a copy or an extraction changed it.
void GAICSSaveAsAction::SynchronisePresets(uint32_t lockWaitMilliseconds) {
  GPluginZozurirorRecords offered;
  try {
    ReadPluginZozurirorRecords(offered, lockWaitMilliseconds);
  } catch (const GException&) {
    return;
  }
  const GSmartFileListSaves saves;
  GHashTable<GString, bool> isOffered(offered.Names.GetCount() + offered.NotOffered.GetCount());
  for (int32_t i = 0; i < offered.Names.GetCount(); ++i) isOffered.Set(offered.Names[i], true);
  for (int32_t i = 0; i < offered.NotOffered.GetCount(); ++i) isOffered.Set(offered.NotOffered[i], false);
  GArray<GString> doomed;
  for (const auto& entry : fPresets) {
    const bool* listed = isOffered.Lookup(entry.GetKey());
    if (listed ? !*listed : !offered.RegistryDamaged) doomed.Append(entry.GetKey());
  }
  for (int32_t i = 0; i < offered.Names.GetCount(); ++i) {
    const GString& name = offered.Names[i];
    try {
      InstallPreset(name, offered.Records[i]);
    } catch (const GException& failure) {
      // This Zozuriror stays without a copy until the next synchronisation; an export to it says why.
      fInstallFailures.Set(name, DescribeInstallFailure(failure.GetFullDescription().Resolve()));
    }
  }
  for (int32_t i = 0; i < doomed.GetCount(); ++i) {
    fPresets.Remove(doomed[i]);
    KeptPresets().erase(BytesIn(doomed[i], GetUTF8Encoding()));
  }
  if (!offered.RegistryDamaged) ForgetKeptPresetsExcept(offered.Names);
}

void GAICSSaveAsAction::InstallPreset(const GString& name, const GZozurirorRecord& record) {
  GAICSPresetSource source;
  const bool stamped = GetFileStampNoThrow(record.ContextFilePath, source.Package);
  source.Version = GetZozurirorVersion(record);
  std::unique_ptr<GAICSPresetEntry>* present = fPresets.Lookup(name);
  if (present && *present && stamped && (*present)->IsMadeFrom(source)) return;

  const std::string key = BytesIn(name, GetUTF8Encoding());
  const std::string package = BytesIn(record.ContextFilePath.GetPlatformText(), GetUTF8Encoding());
  std::string extracted;
  const std::string* preset = &extracted;
  const auto kept = KeptPresets().find(key);
  if (stamped && kept != KeptPresets().end() && kept->second.Package == package && kept->second.Source == source) {
    preset = &kept->second.Bytes;
  } else {
    if (kept != KeptPresets().end()) KeptPresets().erase(kept);
    GExtractedPrinterFile printerFile;
    if (!ExtractZozurirorPrinterFile(name, record, printerFile)) return;
    extracted = ReadBytes(printerFile.GetPathName());
    // A package without a stamp cannot tell when it changed: its preset is not kept.
    if (stamped) {
      preset = &KeptPresets().insert({key, KeptPreset{package, source, std::move(extracted)}}).first->second.Bytes;
    }
  }
  if (present && *present) {
    if ((*present)->Refresh(*preset)) {
      if (stamped) (*present)->SetSource(source);
    } else {
      fPresets.Remove(name);
    }
    return;
  }
  std::unique_ptr<GAICSPresetEntry> entry = GAICSPresetEntry::Install(*preset, GetPDFPresetFolder());
  if (!entry) {
    fInstallFailures.Set(name, DescribeInstallFailure(GString()));
    return;
  }
  if (stamped) entry->SetSource(source);
  fPresets.Set(name, std::move(entry));
  fInstallFailures.Remove(name);
}

bool GAICSSaveAsAction::Record(HostError code) {
  const GAICSHostOutcome outcome = DescribeHostCode(code, fCurrentPreset ? &fCurrentPreset->GetHostMessage() : nullptr);
  SetErrorText(outcome.fErrorText);
  if (outcome.fCancelled) SetCancelled(true);
  return code == kHostNoError;
}

bool GAICSSaveAsAction::SaveDocumentAs(const GCPTSaveAsProperties& properties, const GPathName& jobFolder) {
  SynchronisePresets(GZozurirorRegistryModule::kLockWaitMilliseconds);
  // The preset and the parameter block belong to this export: the action forgets them on every way out (the
  // next synchronisation may delete the entry; the block goes with its scope, also when an exception leaves).
  struct Forget {
    const GAICSPresetEntry*& fPreset;
    HostActionParameters*& fBlock;
    ~Forget() {
      fPreset = nullptr;
      fBlock = nullptr;
    }
  } forget{fCurrentPreset, fParameters};
  fCurrentPreset = FindPreset(properties.GetZozurirorName());
  if (!fCurrentPreset) {
    const GString* failure = fInstallFailures.Lookup(properties.GetZozurirorName());
    if (failure && !failure->IsEmpty()) {
      SetErrorText(GMessageText(static_cast<uint32_t>(kErrorCantInstallPDFSetting))
                       .AddArg(GetShownZozurirorName(properties.GetZozurirorName()))
                       .AddArg(*failure)
                       .Resolve());
    } else {
      SetErrorText(MakePluginErrorText(kErrorUnknown));
    }
    return false;
  }
  if (!HoldSuites()) return Record(kHostCantAcquireError);

  HostObject<HostActionParameters> block((*fActionManager)->DisposeParameters);
  if (!Record((*fActionManager)->NewParameters(block.Receive()))) return false;
  fParameters = block.Get();
  if (!SetParameters(properties) || !SetTarget(jobFolder) || !SetPreset(*fCurrentPreset)) return false;
  return RecordSave(properties, (*fActionManager)->PlayEvent(kHostSaveAsEvent, kHostSaveAsDialogMode, fParameters));
}

// The parameters were checked here, so a refused parameter of the event is the page range when there is one:
// the host refuses pages the document does not have.
bool GAICSSaveAsAction::RecordSave(const GCPTSaveAsProperties& properties, HostError code) {
  if (code == kHostBadParameterError && properties.GetPageRangeFlag() != 0) {
    SetErrorText(GMessageText(static_cast<uint32_t>(kErrorPageRangeBeyondDocument))
                     .AddArg(GString("\"") + properties.GetPageRange() + GString("\""))
                     .Resolve(),
                 true);
  } else if (code == kHostFileWriteError) {
    SetErrorText(DescribeWriteFailure(GetOutputPath()));
  } else {
    return Record(code);
  }
  SetOutputPath(GPathName());
  return false;
}

bool GAICSSaveAsAction::CreatePackage(const GPathName& /*folder*/) { return true; }

// Parameters 1 to 15. A host that refuses one of them gets the generic text, whatever its code.
bool GAICSSaveAsAction::SetParameters(const GCPTSaveAsProperties& properties) {
  GArray<GAICSActionParameter> parameters;
  if (!MakeSaveAsParameters(properties, parameters)) {
    SetErrorText(MakePluginErrorText(kErrorInvalidParameter));
    return false;
  }
  const GAICSAcquiredSuite<HostActionManagerSuite>& actions = *fActionManager;
  for (int32_t i = 0; i < parameters.GetCount(); ++i) {
    const GAICSActionParameter& parameter = parameters[i];
    HostError code = kHostNoError;
    switch (parameter.fType) {
      case GAICSActionParameter::Type::kInteger:
        code = actions->SetInteger(fParameters, parameter.fKey, parameter.fInteger);
        break;
      case GAICSActionParameter::Type::kBoolean:
        code = actions->SetBoolean(fParameters, parameter.fKey, parameter.fBoolean);
        break;
      case GAICSActionParameter::Type::kText:
        code = actions->SetText(fParameters, parameter.fKey, BytesIn(parameter.fText, GetUTF8Encoding()).c_str());
        break;
    }
    if (code != kHostNoError) {
      SetErrorText(MakePluginErrorText(kErrorUnknown));
      return false;
    }
  }
  SetErrorText(GString());
  return true;
}

bool GAICSSaveAsAction::ReadFullPath(HostFilePath* path, const GAICSAcquiredSuite<HostUnicodeStringSuite>& strings,
                                     const GAICSAcquiredSuite<HostBlocksSuite>& blocks, GString& out) {
  HostObject<HostString> text(strings->DisposeString);
  if (!Record((*fFilePaths)->GetFullPath(path, 0, text.Receive()))) return false;
  HostBlock bytes(blocks.operator->());
  int32_t count = 0;
  if (!Record(strings->GetBytes(text.Get(), kHostUTF8Encoding, bytes.Receive(), &count))) return false;
  out = GString(bytes.Get(), count, GetUTF8Encoding(), false);
  return true;
}

// The target: the document's name in the job folder (MakeUniquePDFPath), given to the host as its file
// path's full text.
bool GAICSSaveAsAction::SetTarget(const GPathName& jobFolder) {
  GAICSAcquiredSuite<HostUnicodeStringSuite> strings;
  GAICSAcquiredSuite<HostBlocksSuite> blocks;
  if (!strings.IsHeld() || !blocks.IsHeld()) return Record(kHostCantAcquireError);

  GString documentText;
  {
    HostObject<HostFilePath> documentPath((*fFilePaths)->DisposePath);
    if (!Record((*fDocuments)->GetFilePath(documentPath.Receive()))) return false;
    if (!ReadFullPath(documentPath.Get(), strings, blocks, documentText)) return false;
  }
  GPathName document;
  document.SetPlatformText(documentText);
  GString baseName = document.GetNameWithoutExtension();
  if (baseName.IsEmpty()) baseName = kUntitledName;  // a document never saved has no name yet
  GPathName pdfPath;
  MakeUniquePDFPath(jobFolder, baseName, pdfPath);

  const std::string pdfText = BytesIn(pdfPath.GetPlatformText(), GetUTF8Encoding());
  HostObject<HostString> pdfString(strings->DisposeString);
  if (!Record(strings->NewString(pdfString.Receive(), pdfText.data(), static_cast<int32_t>(pdfText.size()),
                                 kHostUTF8Encoding))) {
    return false;
  }
  HostObject<HostFilePath> pdfFile((*fFilePaths)->DisposePath);
  if (!Record((*fFilePaths)->NewPath(pdfString.Get(), kNewPathOption1, kNewPathOption2, pdfFile.Receive()))) {
    return false;
  }
  HostObject<HostString> fullText(strings->DisposeString);
  if (!Record((*fFilePaths)->GetFullPath(pdfFile.Get(), 0, fullText.Receive()))) return false;
  if (!Record((*fActionManager)->SetHostString(fParameters, kHostTargetKey, fullText.Get()))) return false;
  SetOutputPath(pdfPath);
  return true;
}

// Parameters 17 and 18: the preset by the name the host knows it by, in ASCII.
bool GAICSSaveAsAction::SetPreset(const GAICSPresetEntry& preset) {
  const GString name = preset.GetPresetName();
  if (!Record((*fActionManager)->SetInteger(fParameters, kHostPresetOptionKey, 0))) return false;
  return Record((*fActionManager)->SetText(fParameters, kHostPresetNameKey, BytesIn(name, GetASCIIEncoding()).c_str()));
}

GAICSSaveAsAction* CreateSaveAsAction() {
  if (!sAction) sAction = new GAICSSaveAsAction;
  return sAction;
}

GAICSSaveAsAction* GetSaveAsAction() { return sAction; }

void DeleteSaveAsAction() {
  delete sAction;
  sAction = nullptr;
}
