// GCPTSaveAsAction: the export of the current document to a Zozuriror, independent of the host. It receives
// the export request (signal 106, the properties of the chosen Zozuriror) and the cancel request (107),
// writes the PDF into the Zozuriror's job folder through the host's SaveDocumentAs (and CreatePackage when
// the Zozuriror wants the document's files too), and tells its observers the outcome: kExportSucceeded,
// kExportFailed (the text is GetErrorText; IsPageRangeRefused when the document cannot give the pages asked
// for, which the user corrects in the dialog) or kExportCancelled. Every failure of a run, an exception
// included, ends as kExportFailed; the run throws nothing to the emitter.
//
// The host part derives from it; its SaveDocumentAs records the outcome through the protected setters (the
// output path on success, the error text on failure, with whether it is a refused page range, the cancelled
// flag when the user cancelled the save).
#pragma once

#include <cstdint>
#include <memory>

#include "core/files/GPathName.h"
#include "core/signals/GSignal.h"
#include "core/signals/GSubject.h"
#include "core/text/GString.h"
#include "saveas/GCPTAbstractAction.h"
#include "saveas/GCPTSaveAsProperties.h"

class GCPTSaveAsAction : public GCPTAbstractAction,
                         public GReceiver<GCPTSaveAsProperties>,
                         public GSubjectT<> {
 public:
  // The codes the action notifies its observers with.
  enum Outcome : int32_t { kExportSucceeded = 11, kExportFailed = 12, kExportCancelled = 13 };

  // Subscribes to the export and the cancel requests.
  GCPTSaveAsAction();
  ~GCPTSaveAsAction() override;

  const GString& GetErrorText() const override { return fErrorText; }
  // Exports with the properties of the current request into the Zozuriror's job folder below the job root.
  bool Execute() override;

  // Saves the current document as a PDF into the job folder (through MakeUniquePDFPath) with the
  // properties' preset and settings; on success the output path names the PDF.
  virtual bool SaveDocumentAs(const GCPTSaveAsProperties& properties, const GPathName& jobFolder) = 0;
  // Packages the document's files into the folder; the package path names the package.
  virtual bool CreatePackage(const GPathName& folder) = 0;

  // 106: takes a copy of the properties and exports (when enabled); 107: takes the copy and marks the run
  // cancelled.
  void Receive(uint32_t id, const GCPTSaveAsProperties& properties) override;

  // The Zozuriror of the current request.
  const GString& GetZozurirorName() const { return fZozurirorName; }
  // The PDF of the last export; empty when none was written.
  const GPathName& GetOutputPath() const { return fOutputPath; }
  const GPathName& GetPackagePath() const { return fPackagePath; }
  // The properties of the current request; null before the first.
  const GCPTSaveAsProperties* GetProperties() const { return fProperties.get(); }
  bool IsCancelled() const { return fCancelled; }
  // Whether the last failure was the host refusing the page range: pages the document does not have.
  bool IsPageRangeRefused() const { return fPageRangeRefused; }

 protected:
  // The text of the last failure (empty: none); the kind goes with it, so that no text keeps an earlier kind.
  void SetErrorText(const GString& text, bool pageRangeRefused = false) {
    fErrorText = text;
    fPageRangeRefused = pageRangeRefused;
  }
  void SetCancelled(bool cancelled) { fCancelled = cancelled; }
  void SetOutputPath(const GPathName& path) { fOutputPath = path; }
  void SetPackagePath(const GPathName& path) { fPackagePath = path; }

 private:
  GString fErrorText;
  bool fPageRangeRefused = false;
  bool fCancelled = false;
  GString fZozurirorName;
  GPathName fOutputPath;
  GPathName fPackagePath;
  std::unique_ptr<GCPTSaveAsProperties> fProperties;
};
