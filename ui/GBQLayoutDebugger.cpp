#include "ui/GBQLayoutDebugger.h"

#include <QEvent>
#include <QLayout>
#include <QPainter>
#include <QWidget>

bool GBQLayoutDebugger::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
  QWidget* widget = static_cast<QWidget*>(watched);
  if (widget->layout() == nullptr) return false;
  // The widget paints itself first (the guides go on top), still inside its paint event, where painting on it
  // is allowed.
  watched->event(event);
  QPainter painter(widget);
  DrawGuides(painter, widget->layout());
  return true;
}

void GBQLayoutDebugger::DrawGuides(QPainter& painter, QLayout* layout) {
  painter.setPen(Qt::blue);
  painter.drawRect(layout->geometry().adjusted(0, 0, -1, -1));
  for (int index = 0; index < layout->count(); ++index) {
    QLayoutItem* item = layout->itemAt(index);
    if (QLayout* inner = item->layout()) {
      DrawGuides(painter, inner);
    } else if (!item->isEmpty()) {
      painter.setPen(Qt::red);
      painter.drawRect(item->geometry().adjusted(0, 0, -1, -1));
    }
  }
}
