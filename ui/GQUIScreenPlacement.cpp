#include "ui/GQUIScreenPlacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CentreUnderCursor(QWidget* window) {
  QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->geometry();
  const QRect frame = window->frameGeometry();
  window->move(area.left() + area.width() / 2 - frame.width() / 2, area.top() + area.height() / 2 - frame.height() / 2);
}

void CentreOnOwner(QWidget* window) {
  const QWidget* owner = window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr;
  if (owner == nullptr || !owner->isVisible()) {
    CentreUnderCursor(window);
    return;
  }
  const QRect area = owner->frameGeometry();
  const QRect frame = window->frameGeometry();
  window->move(area.left() + area.width() / 2 - frame.width() / 2, area.top() + area.height() / 2 - frame.height() / 2);
}
