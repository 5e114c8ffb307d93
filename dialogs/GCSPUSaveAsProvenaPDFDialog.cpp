#include "dialogs/GCSPUSaveAsProvenaPDFDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegExp>
#include <QRegExpValidator>
#include <QStandardItemModel>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <functional>

#include "core/errors/GException.h"
#include "core/messages/GStringTables.h"
#include "dialogs/CopyrightDialog.h"
#include "dialogs/GCUSPDFSettingsAdjWdt.h"
#include "qtcore/GQUIConversions.h"
#include "saveas/GCSPUExportDialogTool.h"
#include "saveas/GExportFailureReport.h"
#include "settings/GPreferences.h"
#include "ui/GQUICollapsibleFrame.h"
#include "ui/GQUIOverrideCursor.h"
#include "usermessage/GUserMessage.h"
#include "zozuriror/registry/GPluginSettings.h"

namespace {

constexpr char kUISection[] = "CSPluginUI";
constexpr char kLastSelectedKey[] = "LastSelectedPDFSetting";
constexpr char kIncludeFilePackageCheckedKey[] = "IncludeFilePackageChecked";
const char kPageRangePattern[] = "^(\\d+(-\\d+)?)(,\\d+(-\\d+)?)*$";

enum PageChoice : int { kAllPagesID = 0, kPageRangeID = 1 };

// Runs a step of a slot; a failure reaches the user under the export's error title with its full text,
// since no exception may leave a slot.
void RunReportingFailures(const std::function<void()>& step) {
  try {
    step();
  } catch (const GException& e) {
    ReportExportFailure(e);
  } catch (const std::exception& e) {
    ReportExportFailure(e);
  }
}

// The controls of the window, its own windows (the legal notices) apart.
QList<QWidget*> Controls(QWidget* window) {
  QList<QWidget*> controls;
  for (QWidget* child : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!child->isWindow()) controls.append(child);
  }
  return controls;
}

QLabel* NewLabel(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

}  // namespace

GCSPUSaveAsProvenaPDFDialog::GCSPUSaveAsProvenaPDFDialog(const GString& title, GCSPUExportDialogTool& tool)
    : GQUIWindow(title, true, nullptr), fTool(tool) {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint);
  BuildWidgets();
  BuildLayout();
  fPanel->ShowSlugArea(fTool.IsOptionEnabled(kOptionSlugArea));
  fPanel->ShowPrintSpreads(fTool.IsOptionEnabled(kOptionPrintSpreads));
  fPanel->ShowBleedMark(fTool.IsOptionEnabled(kOptionBleedMark));
  fPanel->ShowMarkWeight(fTool.IsOptionEnabled(kOptionMarkWeight));
  if (!fTool.IsOptionEnabled(kOptionIncludeFilePackage)) fIncludeFilePackage->hide();

  FillList();
  MakeConnections();

  fAllPages->setChecked(true);
  fPageRange->setEnabled(false);
  if (!fTool.IsOptionEnabled(kOptionPageRange)) {
    fAllPages->setEnabled(false);
    fPageRangeChoice->setEnabled(false);
  }
  UpdateOkButton();
  fPDFSettings->setFocus(Qt::TabFocusReason);
}

GCSPUSaveAsProvenaPDFDialog::~GCSPUSaveAsProvenaPDFDialog() = default;

// The widgets are made in the order of the layout, which is their tab order.
void GCSPUSaveAsProvenaPDFDialog::BuildWidgets() {
  fPDFSettings = new QComboBox(this);
  fPDFSettings->setAccessibleName(tr("PDF Settings"));
  fAllPages = new QRadioButton(tr("All"), this);
  fPageRangeChoice = new QRadioButton(tr("Range:"), this);
  fPagesGroup = new QButtonGroup(this);
  fPagesGroup->setExclusive(true);
  fPagesGroup->addButton(fAllPages, kAllPagesID);
  fPagesGroup->addButton(fPageRangeChoice, kPageRangeID);
  fPageRange = new QLineEdit(this);
  fPageRange->setPlaceholderText(tr("e.g. 1-5,8,11-13"));
  fPageRange->setAccessibleName(tr("Page range"));
  fPageRange->setValidator(
      new QRegExpValidator(QRegExp(QString::fromLatin1(kPageRangePattern), Qt::CaseSensitive), fPageRange));
  fRangeProblem = new QLabel(this);
  fMessage = new QLabel(this);
  fRegistryNotice = new QLabel(this);
  fRegistryNotice->setWordWrap(true);
  fRegistryNotice->hide();
  fIncludeFilePackage = new QCheckBox(tr("Include File Package"), this);
  fIncludeFilePackage->setToolTip(tr("Check this option to deliver an InDesign file Package."));

  fOptions = new GQUICollapsibleFrame(this, tr("Options"), tr("Options"), true, 0);
  auto* content = new QWidget(fOptions);
  auto* contentLayout = new QVBoxLayout(content);
  contentLayout->setContentsMargins(15, 0, 0, 0);
  fPanel = new GCUSPDFSettingsAdjWdt(content);
  contentLayout->addWidget(fPanel);
  fOptions->SetContentWidget(content);
  auto* line = new QFrame(fOptions);
  line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  fOptions->SetHeaderWidget(line);
  fOptions->SetExpanded(false);
  fOptions->SetFlags(GQUICollapsibleFrame::kAlwaysShowHeader);

  fNoticesButton = new QPushButton(QString(QChar(0x00A9)), this);
  fNoticesButton->setToolTip(tr("Copyrights"));
  fNoticesButton->setAccessibleName(tr("Copyrights"));
  fNoticesButton->setAutoDefault(false);
  fButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  OkButton()->setText(tr("OK"));
  fButtons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
}

void GCSPUSaveAsProvenaPDFDialog::BuildLayout() {
  auto* grid = new QGridLayout;
  QLabel* listLabel = NewLabel(tr("PDF Settings:"), this);
  listLabel->setBuddy(fPDFSettings);
  grid->addWidget(listLabel, 0, 0);
  grid->addWidget(fPDFSettings, 0, 1, 1, 2);
  grid->addItem(new QSpacerItem(0, 10), 1, 0);
  grid->addWidget(NewLabel(tr("Pages:"), this), 2, 0);
  grid->addWidget(fAllPages, 2, 1);
  grid->addWidget(fPageRangeChoice, 3, 1);
  grid->addWidget(fPageRange, 3, 2);
  grid->addItem(new QSpacerItem(0, 10), 4, 0);
  // Under the field, in the room of a line that it keeps also when empty: the dialog does not jump as the user
  // types.
  grid->addWidget(fRangeProblem, 4, 2);
  fRangeProblem->setMinimumHeight(fRangeProblem->fontMetrics().height());
  grid->addWidget(fIncludeFilePackage, 5, 0, 1, 4);
  grid->addWidget(fOptions, 6, 0, 1, 4);

  auto* buttonRow = new QHBoxLayout;
  buttonRow->addWidget(NewLabel(tr("Hold down the \"Alt\" key to remove a Zozuriror from the list."), this));
  buttonRow->addSpacing(5);
  buttonRow->addWidget(fNoticesButton);
  buttonRow->addSpacing(20);
  buttonRow->addWidget(fButtons);
  buttonRow->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(fMessage, 0, Qt::AlignHCenter);
  layout->addWidget(fRegistryNotice);
  layout->addLayout(buttonRow);
  layout->addStretch();
  layout->setSizeConstraint(QLayout::SetFixedSize);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Its size is fixed: nothing offers to change it.
  setSizeGripEnabled(false);
}

void GCSPUSaveAsProvenaPDFDialog::MakeConnections() {
  connect(fPDFSettings, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &GCSPUSaveAsProvenaPDFDialog::OnPDFSettingsSelectionChanged);
  connect(fPagesGroup, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
          [this](QAbstractButton* button) { OnRadioGroupClicked(fPagesGroup->id(button)); });
  connect(fOptions, &GQUICollapsibleFrame::StateChanged, this, &GCSPUSaveAsProvenaPDFDialog::OnCollapsibleButtonClicked);
  connect(fIncludeFilePackage, &QCheckBox::toggled, this, &GCSPUSaveAsProvenaPDFDialog::OnIncludeFilePackageToggled);
  connect(fButtons, &QDialogButtonBox::accepted, this, &GCSPUSaveAsProvenaPDFDialog::OkOrRemoveClicked);
  connect(fButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(this, &QDialog::accepted, this, &GCSPUSaveAsProvenaPDFDialog::OnExit);
  connect(this, &QDialog::rejected, this, &GCSPUSaveAsProvenaPDFDialog::OnExit);
  connect(fPageRange, &QLineEdit::textChanged, this, &GCSPUSaveAsProvenaPDFDialog::UpdateOkButton);
  // The page choice is one stop of the tab order, its checked button (the arrow keys choose), as in Windows.
  connect(fPagesGroup, QOverload<QAbstractButton*, bool>::of(&QButtonGroup::buttonToggled), this,
          [](QAbstractButton* button, bool checked) {
            button->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
          });
  connect(fNoticesButton, &QPushButton::clicked, this, &GCSPUSaveAsProvenaPDFDialog::ShowLegalNotices);
}

bool GCSPUSaveAsProvenaPDFDialog::IsCompletePageRange(const QString& text) { return PageRangeProblem(text).isEmpty(); }

QString GCSPUSaveAsProvenaPDFDialog::PageRangeProblem(const QString& text) {
  if (text.isEmpty()) return tr("Enter the pages");
  if (!QRegExp(QString::fromLatin1(kPageRangePattern), Qt::CaseSensitive).exactMatch(text)) {
    return tr("Unfinished range");
  }
  for (const QString& part : text.split(QLatin1Char(','))) {
    const QStringList pages = part.split(QLatin1Char('-'));
    bool firstIsNumber = false;
    bool lastIsNumber = false;
    const qulonglong first = pages.first().toULongLong(&firstIsNumber);
    const qulonglong last = pages.last().toULongLong(&lastIsNumber);
    if (!firstIsNumber || !lastIsNumber) return tr("Page number too large");
    if (first == 0 || last == 0) return tr("Pages start at 1");
    if (last < first) return tr("Range %1 is reversed").arg(part);
  }
  return QString();
}

QPushButton* GCSPUSaveAsProvenaPDFDialog::OkButton() const { return fButtons->button(QDialogButtonBox::Ok); }

void GCSPUSaveAsProvenaPDFDialog::FillList() {
  QStringList missing;
  {
    const QSignalBlocker blocker(fPDFSettings);
    fPDFSettings->clear();
    GArray<GString> names;
    fTool.ListPluginZozurirors(names);
    GString damagedRegistry;
    if (fTool.IsListedRegistryDamaged(damagedRegistry)) {
      fRegistryNotice->setText(tr("The Zozuriror registry file %1 is damaged: some Zozurirors may be missing "
                                  "from the list. Publish them again from the Zozuriror application.")
                                   .arg(ToQString(damagedRegistry)));
      fRegistryNotice->show();
    } else {
      fRegistryNotice->hide();
    }
    for (int32_t i = 0; i < names.GetCount(); ++i) {
      const GString& name = names[i];
      GString displayName;
      if (fTool.GetZozurirorDisplayName(name, displayName)) {
        fPDFSettings->addItem(ToQString(displayName), ToQString(name));
      } else {
        missing.append(ToQString(name));
      }
    }
  }
  if (!missing.isEmpty()) {
    GetUserMessage()->ReportError(
        ToGString(tr("Export as Provena PDF Error")),
        ToGString(tr("PDF settings are missing for ") + missing.join(QStringLiteral(", ")) +
                  tr(". Launch the Zozuriror manually and try again.")));
  }
  if (fPDFSettings->count() == 0) {
    fMessage->setText(tr("No PDF Settings found"));
  } else {
    fMessage->clear();
    fPDFSettings->model()->sort(0);
    const QString remembered =
        ToQString(GPreferences::GetStringFrom(kPrefModuleUser, kUISection, kLastSelectedKey));
    fPDFSettings->setCurrentIndex(std::max(fPDFSettings->findData(remembered, Qt::UserRole, Qt::MatchExactly), 0));
  }
  OnPDFSettingsSelectionChanged(fPDFSettings->currentIndex());
  UpdateOkButton();
}

GBuffer GCSPUSaveAsProvenaPDFDialog::SettingsFolderSection(const GString& name) const {
  GString folder;
  fTool.GetZozurirorSettingsFolder(name, folder);
  return folder.GetUTF8();
}

void GCSPUSaveAsProvenaPDFDialog::OnPDFSettingsSelectionChanged(int inIndex) {
  RunReportingFailures([this, inIndex] {
    const QSignalBlocker blocker(fIncludeFilePackage);
    if (inIndex < 0) {
      fOptions->hide();
      GPreferences::SetString(kPrefModuleUser, kUISection, kLastSelectedKey, GString());
      fIncludeFilePackage->hide();
      fIncludeFilePackage->setChecked(false);
      return;
    }
    const GString name = ToGString(fPDFSettings->itemData(inIndex).toString());
    GPreferences::SetString(kPrefModuleUser, kUISection, kLastSelectedKey, name);
    fTool.SelectZozuriror(name);
    GSettingsInterface& settings = fTool.GetPluginSettings();
    const bool userSettings = GetPluginBool(settings, kPluginUserSettings);
    fOptions->setHidden(!userSettings);
    if (userSettings) fPanel->LoadFromSettings(settings);

    if (!fTool.IsOptionEnabled(kOptionIncludeFilePackage)) return;
    const bool packageDefault = GetPluginBool(settings, kPluginIncludeFilePackage);
    if (!userSettings) {
      fIncludeFilePackage->hide();
      fIncludeFilePackage->setChecked(packageDefault);
      return;
    }
    fIncludeFilePackage->show();
    const GBuffer section = SettingsFolderSection(name);
    if (GPreferences::HasKeyIn(kPrefModuleUser, section, kIncludeFilePackageCheckedKey)) {
      fIncludeFilePackage->setChecked(GPreferences::GetStringFrom(kPrefModuleUser, section,
                                                                  kIncludeFilePackageCheckedKey) == GString("true"));
    } else {
      fIncludeFilePackage->setChecked(packageDefault);
      GPreferences::SetBool(kPrefModuleUser, section, kIncludeFilePackageCheckedKey, packageDefault);
    }
  });
}

void GCSPUSaveAsProvenaPDFDialog::OnRadioGroupClicked(int inButtonId) {
  fPageRange->setEnabled(inButtonId == kPageRangeID);
  if (inButtonId == kPageRangeID) {
    // As the label of the field: the pages are typed next.
    fPageRange->setFocus(Qt::OtherFocusReason);
    fPageRange->selectAll();
  }
  UpdateOkButton();
}

void GCSPUSaveAsProvenaPDFDialog::OnCollapsibleButtonClicked() { updateGeometry(); }

void GCSPUSaveAsProvenaPDFDialog::OnIncludeFilePackageToggled(bool inState) {
  const int index = fPDFSettings->currentIndex();
  if (index < 0) return;
  RunReportingFailures([this, index, inState] {
    const GBuffer section = SettingsFolderSection(ToGString(fPDFSettings->itemData(index).toString()));
    GPreferences::SetBool(kPrefModuleUser, section, kIncludeFilePackageCheckedKey, inState);
  });
}

void GCSPUSaveAsProvenaPDFDialog::OkOrRemoveClicked() {
  if (fMode == kModeRemove) {
    RemoveSelectedZozuriror();
  } else {
    Export();
  }
}

// The dialog stays up, busy, until the export has ended: the host's save and the hand-off block this thread
// for seconds, and its messages come up over the dialog.
void GCSPUSaveAsProvenaPDFDialog::Export() {
  GCSPUExportOutcome outcome = GCSPUExportOutcome::kDone;
  QList<QWidget*> disabled;
  RunReportingFailures([this, &outcome, &disabled] {
    if (fPageRangeChoice->isChecked()) fTool.SetPageRange(ToGString(fPageRange->text()));
    GSettingsInterface& settings = fTool.GetPluginSettings();
    if (GetPluginBool(settings, kPluginUserSettings)) fPanel->SaveToSettings(settings);
    SetPluginBool(settings, kPluginIncludeFilePackage, fIncludeFilePackage->isChecked());
    disabled = ShowBusy();
    const GQUIOverrideCursor busy(Qt::WaitCursor);
    outcome = fTool.SaveAs();
  });
  if (outcome != GCSPUExportOutcome::kPageRangeRefused) {
    accept();
    return;
  }
  // Only the pages need correcting: the user's choices stay, and the range is ready to be typed over.
  EndBusy(disabled);
  // The message box has gone; not every platform gives the activation back to its owner.
  activateWindow();
  fPageRange->setFocus(Qt::OtherFocusReason);
  fPageRange->selectAll();
}

QList<QWidget*> GCSPUSaveAsProvenaPDFDialog::ShowBusy() {
  QList<QWidget*> disabled;
  for (QWidget* control : Controls(this)) {
    if (control == fMessage || !control->isEnabled()) continue;
    control->setEnabled(false);
    disabled.append(control);
  }
  fMessage->setText(tr("Handing the job to the Zozuriror application\u2026"));
  // Painted now: no event is handled until the export ends.
  layout()->activate();
  repaint();
  return disabled;
}

void GCSPUSaveAsProvenaPDFDialog::EndBusy(const QList<QWidget*>& disabled) {
  for (QWidget* control : disabled) control->setEnabled(true);
  fMessage->clear();
}

void GCSPUSaveAsProvenaPDFDialog::RemoveSelectedZozuriror() {
  const int index = fPDFSettings->currentIndex();
  // The mode may outlive the key (a release the dialog never saw): only a click with Alt held removes.
  const bool altHeld = QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier;
  SetMode(kModeOK);
  if (!altHeld || index < 0) return;
  RunReportingFailures([this, index] {
    if (!fTool.RemoveZozurirorFromPlugin(ToGString(fPDFSettings->itemData(index).toString()))) {
      GetUserMessage()->ReportError(ToGString(tr("Export as Provena PDF error")),
                                    ToGString(tr("Unable to remove selected PDF setting.")));
      return;
    }
    FillList();
  });
}

void GCSPUSaveAsProvenaPDFDialog::OnExit() {
  RunReportingFailures([this] {
    GArray<GString> names;
    fTool.ListPluginZozurirors(names);
    // Zozurirors missing from a damaged registry come back when they are published again, with their states.
    GString damagedRegistry;
    if (fTool.IsListedRegistryDamaged(damagedRegistry)) return;
    GArray<GBuffer> listed;
    for (int32_t i = 0; i < names.GetCount(); ++i) listed.Append(SettingsFolderSection(names[i]));
    GArray<GBuffer> sections;
    GPreferences::GetSections(kPrefModuleUser, sections);
    for (int32_t i = 0; i < sections.GetCount(); ++i) {
      const GBuffer& section = sections[i];
      if (!GPreferences::HasKeyIn(kPrefModuleUser, section, kIncludeFilePackageCheckedKey)) continue;
      bool isListed = false;
      for (int32_t j = 0; j < listed.GetCount(); ++j) isListed = isListed || listed[j] == section;
      // Only the key: the section may hold other settings of the plug-in under the same name.
      if (!isListed) GPreferences::RemoveKey(kPrefModuleUser, section, kIncludeFilePackageCheckedKey);
    }
  });
}

void GCSPUSaveAsProvenaPDFDialog::SetMode(Mode mode) {
  fMode = mode;
  OkButton()->setText(mode == kModeRemove ? tr("Remove") : tr("OK"));
  UpdateOkButton();
}

void GCSPUSaveAsProvenaPDFDialog::UpdateOkButton() {
  const QString problem = fPageRangeChoice->isChecked() ? PageRangeProblem(fPageRange->text()) : QString();
  fRangeProblem->setText(problem);
  fPageRange->setAccessibleDescription(problem);
  const bool pagesChosen = fMode == kModeRemove || problem.isEmpty();
  OkButton()->setEnabled(fPDFSettings->count() > 0 && pagesChosen);
}

void GCSPUSaveAsProvenaPDFDialog::ShowLegalNotices() {
  if (fNotices == nullptr) {
    fNotices = new CopyrightDialog(this);
    // Modal before it is shown: exec does not make an already visible dialog modal.
    fNotices->setModal(true);
  }
  fNotices->show();
  fNotices->activateWindow();
  fNotices->raise();
  fNotices->exec();
}

void GCSPUSaveAsProvenaPDFDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Alt && !event->isAutoRepeat()) SetMode(kModeRemove);
  GQUIWindow::keyPressEvent(event);
}

void GCSPUSaveAsProvenaPDFDialog::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Alt && !event->isAutoRepeat()) SetMode(kModeOK);
  GQUIWindow::keyReleaseEvent(event);
}

void GCSPUSaveAsProvenaPDFDialog::showEvent(QShowEvent* event) {
  GQUIWindow::showEvent(event);
  // The focus (on the list when the dialog opens) is drawn, as after a move by the keyboard.
  setAttribute(Qt::WA_KeyboardFocusChange);
}

void GCSPUSaveAsProvenaPDFDialog::changeEvent(QEvent* event) {
  // Alt released in another window never reaches this one.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) SetMode(kModeOK);
  GQUIWindow::changeEvent(event);
}
