// GBQLayoutDebugger: a diagnostic aid for laying out dialogs. Installed as an event filter on the
// application (when the preference "General" / "ShowQtLayoutDebugGuides" is true), it lets every widget that
// has a layout paint itself and then draws the layout's guides over it: the rectangle of each layout in
// blue and of each item in red, so that margins, spacing and stretch can be seen.
#pragma once

#include <QObject>

class QLayout;
class QPainter;

class GBQLayoutDebugger : public QObject {
 public:
  GBQLayoutDebugger() = default;

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static void DrawGuides(QPainter& painter, QLayout* layout);
};
