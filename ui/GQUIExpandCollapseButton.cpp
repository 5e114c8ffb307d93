#include "ui/GQUIExpandCollapseButton.h"

#include <QPainter>

GQUIExpandCollapseButton::GQUIExpandCollapseButton(bool expanded, QWidget* parent)
    : QToolButton(parent), fExpanded(expanded) {
  setStyleSheet(QStringLiteral("QToolButton { border: none }"));
}

void GQUIExpandCollapseButton::SetExpanded(bool expanded) {
  fExpanded = expanded;
  update();
}

void GQUIExpandCollapseButton::paintEvent(QPaintEvent* event) {
  QToolButton::paintEvent(event);
  QPainter painter(this);
  const QRect area = rect();
  const int x = area.x();
  const int middle = area.y() + area.height() / 2;
  // The sign in the painter's pen: a minus, crossed into a plus while collapsed.
  painter.drawLine(x + 6, middle, x + 10, middle);
  if (!fExpanded) painter.drawLine(x + 8, middle - 2, x + 8, middle + 2);
  // Its box in the palette's dark colour.
  const QPen signPen = painter.pen();
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawRect(x + 4, middle - 4, 8, 8);
  painter.setPen(signPen);
}
