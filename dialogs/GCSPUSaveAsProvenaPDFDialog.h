// GCSPUSaveAsProvenaPDFDialog: the export dialog of the menu command. It lists the Zozurirors the plug-in
// offers ("PDF Settings:"), lets the user choose all pages or a range and, for Zozurirors that allow it,
// adjust bleed and marks in the PDF settings panel inside the folding Options frame; OK runs the export
// through the tool (GCSPUExportDialogTool.h). While the Alt key is held, OK becomes "Remove", which takes the
// selected Zozuriror off the plug-in's list; the mode ends when Alt is released, when the dialog loses the
// focus and after every removal, and a click removes only while Alt is really held. The "©" button opens the
// legal notices.
//
// It remembers, in the plug-in's preferences, the last chosen Zozuriror ("CSPluginUI" / "LastSelectedPDFSetting")
// and, per Zozuriror settings folder, the state of the "Include File Package" box (a section named after the
// folder, key "IncludeFilePackageChecked"); when it closes, that key goes from the sections of folders that
// are no longer listed. While "Range:" is chosen, OK is enabled only for a complete range of pages from 1 on,
// none reversed; a line under the field says why OK is off. When the registry file that the list comes from
// is damaged, a notice under the list names it and says that Zozurirors may be missing and how to get them
// back. After OK the dialog stays up, disabled, with the wait cursor and a line saying that the job is being
// handed to the Zozuriror application, until the export has ended; its messages come up over the dialog.
// When the document does not have the pages asked for, the dialog stays open after the message, enabled again
// with everything as the user left it and the range selected in its field, to be corrected; after any other
// outcome it closes.
#pragma once
#include <QList>
#include <cstdint>

#include "ui/GQUIWindow.h"

class CopyrightDialog;
class GCSPUExportDialogTool;
class GCUSPDFSettingsAdjWdt;
class GQUICollapsibleFrame;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class GCSPUSaveAsProvenaPDFDialog : public GQUIWindow {
  Q_OBJECT

 public:
  GCSPUSaveAsProvenaPDFDialog(const GString& title, GCSPUExportDialogTool& tool);
  ~GCSPUSaveAsProvenaPDFDialog() override;

  // A complete page range: pages from 1 on, no range reversed ("1-5,8,11-13").
  static bool IsCompletePageRange(const QString& text);
  // Why the text is not a complete page range, in a few words; empty when it is one.
  static QString PageRangeProblem(const QString& text);

 public slots:
  void OkOrRemoveClicked();
  void OnPDFSettingsSelectionChanged(int inIndex);
  void OnRadioGroupClicked(int inButtonId);
  void OnCollapsibleButtonClicked();
  void OnIncludeFilePackageToggled(bool inState);
  void OnExit();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  enum Mode : int32_t { kModeOK = 0, kModeRemove = 1 };

  void BuildWidgets();
  void BuildLayout();
  void MakeConnections();
  void FillList();
  void SetMode(Mode mode);
  void UpdateOkButton();
  void RemoveSelectedZozuriror();
  void Export();
  // Disables the controls and says that the export runs; answers the controls it disabled, for EndBusy.
  QList<QWidget*> ShowBusy();
  // Ends what ShowBusy showed: the controls it disabled are enabled again and the line says nothing.
  void EndBusy(const QList<QWidget*>& disabled);
  void ShowLegalNotices();
  QPushButton* OkButton() const;
  // The settings folder name of the Zozuriror as the section of its box state; empty when unknown.
  GBuffer SettingsFolderSection(const GString& name) const;

  GCSPUExportDialogTool& fTool;
  QComboBox* fPDFSettings;
  QRadioButton* fAllPages;
  QRadioButton* fPageRangeChoice;
  QButtonGroup* fPagesGroup;
  QLineEdit* fPageRange;
  QLabel* fRangeProblem;  // under the range field: why OK is off
  QDialogButtonBox* fButtons;
  QLabel* fMessage;
  QLabel* fRegistryNotice;  // shown while the listed registry file is damaged
  Mode fMode = kModeOK;
  GQUICollapsibleFrame* fOptions;
  GCUSPDFSettingsAdjWdt* fPanel;
  QCheckBox* fIncludeFilePackage;
  QPushButton* fNoticesButton;
  CopyrightDialog* fNotices = nullptr;
};
