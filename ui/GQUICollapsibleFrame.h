// GQUICollapsibleFrame: a titled section of a dialog whose content folds away under a plus/minus button, so
// that rarely used options take no room until the user opens them. Beside the title it may carry a header
// widget, which the flags can keep visible while the content is folded. The button, which has no text, is
// named by the title (its accessible name) and its tool tip says what a click does ("Show Options").
//
// Layout (a grid with a margin of 5): the button, the title and the header widget in the first row, the
// content below across the three columns; the content row and the header column take the extra room.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>

class GQUIExpandCollapseButton;
class QGridLayout;
class QLabel;

class GQUICollapsibleFrame : public QWidget {
  Q_OBJECT

 public:
  // The flags: bit 0 never shows the header widget, bit 1 always shows it (before bit 0), bit 2 never shows
  // the content. Without flags the header widget shows with the content.
  enum Flag : int32_t {
    kNeverShowHeader = 1,
    kAlwaysShowHeader = 2,
    kNeverShowContent = 4,
  };

  GQUICollapsibleFrame(QWidget* parent, const QString& expandedTitle, const QString& collapsedTitle, bool expanded,
                       int32_t paneID);

  // Puts the widget in place of the current content (or header widget), which is hidden and stays the frame's
  // child; null is ignored. The state applies to the new widget.
  void SetContentWidget(QWidget* content);
  void SetHeaderWidget(QWidget* header);
  void SetFlags(int32_t flags);
  // Applies the state; emits nothing.
  void SetExpanded(bool expanded);
  bool IsExpanded() const;

 signals:
  void StateChanged(int inPaneID, bool inState);

 public slots:
  // The user's click: toggles the state and emits StateChanged with the pane ID and the new state.
  void DisclosableButtonClicked();

 private:
  // Takes the widget out of the layout and hides it.
  void TakeOut(QWidget* widget);

  QString fExpandedTitle;
  QString fCollapsedTitle;
  QLabel* fTitle;
  QWidget* fContent = nullptr;
  QWidget* fHeader = nullptr;
  GQUIExpandCollapseButton* fButton;
  QGridLayout* fLayout;
  int32_t fFlags = 0;
  int32_t fPaneID;
};
