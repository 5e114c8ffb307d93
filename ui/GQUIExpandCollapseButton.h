// GQUIExpandCollapseButton: the small borderless button of a collapsible frame, which draws a plus sign in a
// box while its frame is collapsed and a minus sign while it is expanded. It holds the frame's state.
#pragma once

#include <QToolButton>

class GQUIExpandCollapseButton : public QToolButton {
  Q_OBJECT

 public:
  GQUIExpandCollapseButton(bool expanded, QWidget* parent);

  void SetExpanded(bool expanded);
  bool IsExpanded() const { return fExpanded; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool fExpanded;
};
