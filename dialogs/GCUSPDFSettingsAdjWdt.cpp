#include "dialogs/GCUSPDFSettingsAdjWdt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/GQUIUnitSpinBox.h"
#include "zozuriror/registry/GPluginSettings.h"

namespace {

constexpr int kAmountMaximumWidth = 80;
// The widest amount a field is made to show whole: no bleed or mark offset of a page comes near it.
constexpr double kWidestAmountPoints = -1000;

QCheckBox* NewCheckBox(const QString& text, const QString& toolTip, QWidget* parent) {
  auto* box = new QCheckBox(text, parent);
  box->setToolTip(toolTip);
  return box;
}

// A row of widgets with fixed spaces before them (the value before each widget) and a stretch after.
QHBoxLayout* NewRow(std::initializer_list<std::pair<int, QWidget*>> items) {
  auto* row = new QHBoxLayout;
  for (const auto& [space, widget] : items) {
    if (space > 0) row->addSpacing(space);
    row->addWidget(widget);
  }
  row->addStretch();
  return row;
}

// Makes the field 80 pixels wide, or as wide as the widest amount needs to be shown whole in the current
// unit ("-352.7778 mm") where the font needs more, so that no amount is cut off ("0.7056 mm" was).
void SizeAmountField(GQUIUnitSpinBox* field) {
  QStyleOptionSpinBox option;
  option.initFrom(field);
  option.buttonSymbols = field->buttonSymbols();
  option.frame = field->hasFrame();
  const QLineEdit* edit = field->findChild<QLineEdit*>();
  const QMargins margins = edit != nullptr ? edit->textMargins() : QMargins();
  // The text, a space and the cursor, as the spin box measures its own hint.
  const QString text = field->textFromValue(kWidestAmountPoints) + QLatin1Char(' ');
  const QSize contents(field->fontMetrics().horizontalAdvance(text) + 2 + margins.left() + margins.right(),
                       field->sizeHint().height());
  const int width = field->style()->sizeFromContents(QStyle::CT_SpinBox, &option, contents, field).width();
  field->setFixedWidth(std::max(kAmountMaximumWidth, width));
}

void SetChecked(QCheckBox* box, const GSettingsInterface& settings, const char* key) {
  box->setChecked(GetPluginBool(settings, key));
}

}  // namespace

GCUSPDFSettingsAdjWdt::GCUSPDFSettingsAdjWdt(QWidget* parent) : QWidget(parent) {
  const QString marksTip = tr("Select marks to be included in the final PDF.");
  fBleedCheck = NewCheckBox(tr("Bleed:"), tr("Check this option and enter the bleed amount."), this);
  fBleedAmount = new GQUIUnitSpinBox(this);
  SizeAmountField(fBleedAmount);
  fBleedAmount->setAccessibleName(tr("Bleed amount"));
  fUseDocBleed = NewCheckBox(tr("Use Document Bleed Settings"),
                             tr("Check this option to use the bleed amounts defined within the original document"),
                             this);
  fSlugArea =
      NewCheckBox(tr("Include Slug Area (For Bleed)"), tr("Check this option to include a slug area in the bleed."),
                  this);
  fPrintSpreads =
      NewCheckBox(tr("Print Spreads"), tr("Check this to print spreads from an InDesign document."), this);
  fAllMarks = NewCheckBox(tr("All Printer's Marks"), marksTip, this);
  const QString weightTip = tr("Enter the line weight amount for crop and bleed mark lines.");
  fWeightLabel = new QLabel(tr("Weight:"), this);
  fWeightLabel->setObjectName(QStringLiteral("mWeightLabel"));
  fWeightLabel->setToolTip(weightTip);
  fWeight = new QComboBox(this);
  fWeight->setToolTip(weightTip);
  fWeightLabel->setBuddy(fWeight);
  fWeight->setAccessibleName(tr("Weight"));
  fWeight->addItem(QStringLiteral("0.125 pt"), kMarkWeight0125);
  fWeight->addItem(QStringLiteral("0.25 pt"), kMarkWeight025);
  fWeight->addItem(QStringLiteral("0.50 pt"), kMarkWeight050);
  const QString offsetTip = tr("Marks are offset from the page by this value.");
  fOffsetLabel = new QLabel(tr("Offset:"), this);
  fOffsetLabel->setToolTip(offsetTip);
  fOffset = new GQUIUnitSpinBox(this);
  SizeAmountField(fOffset);
  fOffset->setToolTip(offsetTip);
  fOffsetLabel->setBuddy(fOffset);
  fOffset->setAccessibleName(tr("Offset"));
  fColorBarsMark = NewCheckBox(tr("Color Bars"), marksTip, this);
  fPageInfoMark = NewCheckBox(tr("Page Information"), marksTip, this);
  fCropMark = NewCheckBox(tr("Crop"), marksTip, this);
  fBleedMark = NewCheckBox(tr("Bleed"), marksTip, this);
  fRegistrationMark = NewCheckBox(tr("Registration"), marksTip, this);

  BuildLayout();
  MakeConnections();

  ApplyEnablingRules();
  OnPrinterMarksChecked(fAllMarks->checkState());
}

void GCUSPDFSettingsAdjWdt::BuildLayout() {
  auto* markRows = new QVBoxLayout;
  markRows->addLayout(NewRow({{30, fCropMark}, {10, fBleedMark}, {10, fRegistrationMark}}));
  markRows->addLayout(NewRow({{30, fColorBarsMark}, {10, fPageInfoMark}}));

  auto* weightGrid = new QGridLayout;
  weightGrid->addWidget(fWeightLabel, 0, 0, Qt::AlignRight);
  weightGrid->addWidget(fWeight, 0, 1);
  weightGrid->addWidget(fOffsetLabel, 1, 0, Qt::AlignRight);
  weightGrid->addWidget(fOffset, 1, 1);
  auto* filler = new QWidget(this);
  filler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  weightGrid->addWidget(filler, 0, 2, 2, 1);

  auto* marksRow = new QHBoxLayout;
  marksRow->addLayout(markRows);
  marksRow->addSpacing(40);
  marksRow->addLayout(weightGrid);
  marksRow->addStretch();

  auto* marksGroup = new QVBoxLayout;
  marksGroup->addWidget(fAllMarks);
  marksGroup->addLayout(marksRow);

  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(5);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(marksGroup);
  layout->addLayout(NewRow({{0, fBleedCheck}, {0, fBleedAmount}}));
  layout->addLayout(NewRow({{30, fUseDocBleed}}));
  layout->addWidget(fSlugArea);
  layout->addWidget(fPrintSpreads);
  layout->addStretch();

  // The tab order follows the layout, row by row.
  QWidget* const order[] = {fAllMarks,   fCropMark,   fBleedMark,  fRegistrationMark, fColorBarsMark,
                            fPageInfoMark, fWeight,  fOffset,     fBleedCheck,       fBleedAmount,
                            fUseDocBleed, fSlugArea, fPrintSpreads};
  for (size_t i = 1; i < sizeof order / sizeof order[0]; ++i) {
    setTabOrder(order[i - 1], order[i]);
  }
}

void GCUSPDFSettingsAdjWdt::MakeConnections() {
  connect(fBleedCheck, &QCheckBox::stateChanged, this, &GCUSPDFSettingsAdjWdt::OnBleedValueChecked);
  connect(fUseDocBleed, &QCheckBox::stateChanged, this, &GCUSPDFSettingsAdjWdt::OnUseDocSettingsChecked);
  connect(fAllMarks, &QCheckBox::stateChanged, this, &GCUSPDFSettingsAdjWdt::OnPrinterMarksChecked);
  for (QCheckBox* mark : {fColorBarsMark, fPageInfoMark, fCropMark, fBleedMark, fRegistrationMark}) {
    connect(mark, &QCheckBox::stateChanged, this, &GCUSPDFSettingsAdjWdt::OnPrinterMarkItemChecked);
  }
  connect(fBleedAmount, &GQUIUnitSpinBox::ValueChanged, this, &GCUSPDFSettingsAdjWdt::OnBleedAmountChanged);
  connect(fOffset, &GQUIUnitSpinBox::ValueChanged, this, &GCUSPDFSettingsAdjWdt::DataChanged);
  connect(fWeight, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &GCUSPDFSettingsAdjWdt::DataChanged);
  connect(fSlugArea, &QCheckBox::stateChanged, this, &GCUSPDFSettingsAdjWdt::DataChanged);
  connect(fPrintSpreads, &QCheckBox::stateChanged, this, &GCUSPDFSettingsAdjWdt::DataChanged);
}

void GCUSPDFSettingsAdjWdt::ApplyEnablingRules() {
  const bool bleed = fBleedCheck->isChecked();
  fUseDocBleed->setEnabled(bleed);
  fBleedAmount->setEnabled(bleed && !fUseDocBleed->isChecked());
}

bool GCUSPDFSettingsAdjWdt::IsBleedMarkOffered() const { return !fBleedMark->isHidden(); }

void GCUSPDFSettingsAdjWdt::OnBleedAmountChanged() {
  if (!fLoading) fBleedAmountEdited = true;
  emit DataChanged();
}

void GCUSPDFSettingsAdjWdt::OnBleedValueChecked(int) {
  ApplyEnablingRules();
  emit DataChanged();
}

void GCUSPDFSettingsAdjWdt::OnUseDocSettingsChecked(int inState) {
  fBleedAmount->setEnabled(fBleedCheck->isChecked() && inState != Qt::Checked);
  emit DataChanged();
}

void GCUSPDFSettingsAdjWdt::OnPrinterMarksChecked(int inState) {
  const bool checked = inState == Qt::Checked;
  for (QCheckBox* mark : {fColorBarsMark, fPageInfoMark, fCropMark, fRegistrationMark}) mark->setChecked(checked);
  if (IsBleedMarkOffered()) fBleedMark->setChecked(checked);
  fAllMarks->setTristate(false);
  emit DataChanged();
}

void GCUSPDFSettingsAdjWdt::SummariseMarks(int state) {
  const bool blocked = fAllMarks->blockSignals(true);
  const bool allChecked = fAllMarks->checkState() == Qt::Checked;
  if ((state == Qt::Unchecked && allChecked) || (state == Qt::Checked && !allChecked)) {
    fAllMarks->setTristate(true);
    fAllMarks->setCheckState(Qt::PartiallyChecked);
  }
  const bool fourMarks = fColorBarsMark->isChecked() && fPageInfoMark->isChecked() && fCropMark->isChecked() &&
                         fRegistrationMark->isChecked();
  const bool bleedMark = IsBleedMarkOffered() && fBleedMark->isChecked();
  if (fourMarks && (!IsBleedMarkOffered() || bleedMark)) {
    fAllMarks->setTristate(false);
    fAllMarks->setCheckState(Qt::Checked);
  } else if (!(fColorBarsMark->isChecked() || fPageInfoMark->isChecked() || fCropMark->isChecked() ||
               fRegistrationMark->isChecked() || bleedMark)) {
    fAllMarks->setTristate(false);
    fAllMarks->setCheckState(Qt::Unchecked);
  }
  fAllMarks->blockSignals(blocked);
}

void GCUSPDFSettingsAdjWdt::OnPrinterMarkItemChecked(int inState) {
  SummariseMarks(inState);
  emit DataChanged();
}

void GCUSPDFSettingsAdjWdt::LoadFromSettings(GSettingsInterface& settings) {
  const bool wasLoading = fLoading;
  fLoading = true;
  // Only the panel's own signals: the controls' signals still run the slots that keep them consistent.
  const bool blocked = blockSignals(true);

  const int32_t choice = GetBleedChoice(settings);
  fBleedCheck->setChecked(choice == kBleedValueSet || choice == kBleedUseDocSettingsSet);
  if (choice == kBleedValueSet) fUseDocBleed->setChecked(false);
  if (choice == kBleedUseDocSettingsSet) fUseDocBleed->setChecked(true);

  fBleedAmount->setValue(GetPluginDouble(settings, kPluginBleedTopValue));
  SetChecked(fSlugArea, settings, kPluginBleedSlugArea);
  SetChecked(fPrintSpreads, settings, kPluginPrintSpreads);
  SetChecked(fAllMarks, settings, kPluginPrinterMarks);
  SetChecked(fCropMark, settings, kPluginTrim);
  SetChecked(fBleedMark, settings, kPluginBleed);
  SetChecked(fRegistrationMark, settings, kPluginPrinterRegistration);
  SetChecked(fColorBarsMark, settings, kPluginColorBars);
  SetChecked(fPageInfoMark, settings, kPluginPageInfo);
  fWeight->setCurrentIndex(fWeight->findData(GetMarkWeight(settings)));
  fOffset->setValue(GetPluginDouble(settings, kPluginMarkOffset));

  for (QCheckBox* mark : {fColorBarsMark, fPageInfoMark, fCropMark, fBleedMark, fRegistrationMark}) {
    if (mark != fBleedMark || IsBleedMarkOffered()) SummariseMarks(mark->checkState());
  }
  ApplyEnablingRules();
  fBleedAmountEdited = false;

  blockSignals(blocked);
  fLoading = wasLoading;
}

void GCUSPDFSettingsAdjWdt::SaveToSettings(GSettingsInterface& settings) {
  if (fLoading) return;
  SetBleedChoice(settings, !fBleedCheck->isChecked() ? kBleedNotSet
                           : fUseDocBleed->isChecked() ? kBleedUseDocSettingsSet
                                                       : kBleedValueSet);
  if (fBleedAmountEdited) {
    for (const char* key :
         {kPluginBleedTopValue, kPluginBleedBottomValue, kPluginBleedInsideValue, kPluginBleedOutsideValue}) {
      SetPluginDouble(settings, key, fBleedAmount->value());
    }
  }
  SetPluginBool(settings, kPluginBleedSlugArea, fSlugArea->isChecked());
  SetPluginBool(settings, kPluginPrintSpreads, fPrintSpreads->isChecked());
  SetPluginBool(settings, kPluginPrinterMarks, fAllMarks->checkState() != Qt::Unchecked);
  SetPluginBool(settings, kPluginTrim, fCropMark->isChecked());
  SetPluginBool(settings, kPluginColorBars, fColorBarsMark->isChecked());
  SetPluginBool(settings, kPluginPageInfo, fPageInfoMark->isChecked());
  SetPluginBool(settings, kPluginBleed, fBleedMark->isChecked());
  SetPluginBool(settings, kPluginPrinterRegistration, fRegistrationMark->isChecked());
  SetMarkWeight(settings, fWeight->currentData().toInt());
  SetPluginDouble(settings, kPluginMarkOffset, fOffset->value());
}

void GCUSPDFSettingsAdjWdt::ShowSlugArea(bool show) { fSlugArea->setHidden(!show); }

void GCUSPDFSettingsAdjWdt::ShowPrintSpreads(bool show) { fPrintSpreads->setHidden(!show); }

void GCUSPDFSettingsAdjWdt::ShowBleedMark(bool show) { fBleedMark->setHidden(!show); }

void GCUSPDFSettingsAdjWdt::ShowMarkWeight(bool show) {
  fWeightLabel->setHidden(!show);
  fWeight->setHidden(!show);
}
