#include "ui/GQUICollapsibleFrame.h"

#include <QGridLayout>
#include <QLabel>

#include "ui/GQUIExpandCollapseButton.h"

namespace {

constexpr int kMargin = 5;
constexpr int kHeaderRow = 0;
constexpr int kContentRow = 1;
constexpr int kButtonColumn = 0;
constexpr int kTitleColumn = 1;
constexpr int kHeaderColumn = 2;
constexpr int kColumnCount = 3;

}  // namespace

GQUICollapsibleFrame::GQUICollapsibleFrame(QWidget* parent, const QString& expandedTitle,
                                           const QString& collapsedTitle, bool expanded, int32_t paneID)
    : QWidget(parent),
      fExpandedTitle(expandedTitle),
      fCollapsedTitle(collapsedTitle),
      fTitle(new QLabel(this)),
      fButton(new GQUIExpandCollapseButton(expanded, this)),
      fLayout(new QGridLayout(this)),
      fPaneID(paneID) {
  fLayout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  fLayout->addWidget(fButton, kHeaderRow, kButtonColumn);
  fLayout->addWidget(fTitle, kHeaderRow, kTitleColumn);
  fLayout->setRowStretch(kContentRow, 1);
  fLayout->setColumnStretch(kHeaderColumn, 1);
  connect(fButton, &QToolButton::clicked, this, &GQUICollapsibleFrame::DisclosableButtonClicked);
  SetExpanded(expanded);
}

void GQUICollapsibleFrame::SetContentWidget(QWidget* content) {
  if (content == nullptr) return;
  TakeOut(fContent);
  fContent = content;
  fLayout->addWidget(content, kContentRow, 0, 1, kColumnCount);
  SetExpanded(IsExpanded());
}

void GQUICollapsibleFrame::SetHeaderWidget(QWidget* header) {
  if (header == nullptr) return;
  TakeOut(fHeader);
  fHeader = header;
  fLayout->addWidget(header, kHeaderRow, kHeaderColumn);
  SetExpanded(IsExpanded());
}

void GQUICollapsibleFrame::SetFlags(int32_t flags) {
  fFlags = flags;
  SetExpanded(IsExpanded());
}

void GQUICollapsibleFrame::SetExpanded(bool expanded) {
  fButton->SetExpanded(expanded);
  if (fContent != nullptr) fContent->setVisible(expanded && (fFlags & kNeverShowContent) == 0);
  if (fHeader != nullptr) {
    if ((fFlags & kAlwaysShowHeader) != 0) {
      fHeader->setVisible(true);
    } else {
      fHeader->setVisible(expanded && (fFlags & kNeverShowHeader) == 0);
    }
  }
  const QString& title = expanded ? fExpandedTitle : fCollapsedTitle;
  fTitle->setText(title);
  // The button draws its sign and has no text: it is named by the title, and says what a click does.
  fButton->setAccessibleName(title);
  fButton->setToolTip(expanded ? tr("Hide %1").arg(title) : tr("Show %1").arg(title));
  updateGeometry();
}

bool GQUICollapsibleFrame::IsExpanded() const { return fButton->IsExpanded(); }

void GQUICollapsibleFrame::DisclosableButtonClicked() {
  const bool expanded = !IsExpanded();
  SetExpanded(expanded);
  emit StateChanged(fPaneID, expanded);
}

void GQUICollapsibleFrame::TakeOut(QWidget* widget) {
  if (widget == nullptr) return;
  fLayout->removeWidget(widget);
  // Out of the layout it would stay where it was, under the widget that takes its place.
  widget->hide();
}
