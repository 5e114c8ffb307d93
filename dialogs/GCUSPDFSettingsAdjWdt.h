// GCUSPDFSettingsAdjWdt: the panel of the export dialog with which the user adjusts the bleed and the
// printer's marks of the exported PDF, on top of the chosen Zozuriror's PDF settings. It shows the values of
// the Zozuriror's plug-in settings (GPluginSettings.h), keeps the dependent controls consistent (the bleed
// amount and the document bleed follow the bleed check; "All Printer's Marks" sums up the mark boxes, partly
// checked when only some are) and writes the values back on request. Every change the user makes through
// its controls is announced with DataChanged; loading announces nothing.
//
// The four bleed amounts of the settings are shown as one, the top amount. Saving writes the shown amount into
// all four only when the user changed it, so that a Zozuriror set up with different amounts keeps them.
#pragma once
#include <QWidget>

class GQUIUnitSpinBox;
class GSettingsInterface;
class QCheckBox;
class QComboBox;
class QLabel;

class GCUSPDFSettingsAdjWdt : public QWidget {
  Q_OBJECT

 public:
  explicit GCUSPDFSettingsAdjWdt(QWidget* parent);

  void LoadFromSettings(GSettingsInterface& settings);
  // Does nothing while loading.
  void SaveToSettings(GSettingsInterface& settings);

  // The optional controls: the slug area box, the print spreads box, the bleed mark box, and the weight label
  // with its list.
  void ShowSlugArea(bool show);
  void ShowPrintSpreads(bool show);
  void ShowBleedMark(bool show);
  void ShowMarkWeight(bool show);

 signals:
  void DataChanged();

 public slots:
  void OnBleedValueChecked(int inState);
  void OnUseDocSettingsChecked(int inState);
  void OnPrinterMarksChecked(int inState);
  void OnPrinterMarkItemChecked(int inState);

 private:
  void BuildLayout();
  void MakeConnections();
  void ApplyEnablingRules();
  // Makes "All Printer's Marks" the summary of the mark boxes after one of them took the state.
  void SummariseMarks(int state);
  // The bleed mark counts among the marks unless it is hidden (it may not have been shown yet).
  bool IsBleedMarkOffered() const;
  void OnBleedAmountChanged();

  bool fLoading = false;
  bool fBleedAmountEdited = false;  // the user changed the amount since it was loaded
  QCheckBox* fBleedCheck;
  GQUIUnitSpinBox* fBleedAmount;
  QCheckBox* fUseDocBleed;
  QCheckBox* fSlugArea;
  QCheckBox* fPrintSpreads;
  QCheckBox* fAllMarks;
  QLabel* fWeightLabel;
  QComboBox* fWeight;
  QLabel* fOffsetLabel;
  GQUIUnitSpinBox* fOffset;
  QCheckBox* fColorBarsMark;
  QCheckBox* fPageInfoMark;
  QCheckBox* fCropMark;
  QCheckBox* fBleedMark;
  QCheckBox* fRegistrationMark;
};
