// GQUIOverrideCursor: the application's cursor is the given shape while the object lives (the wait cursor
// while the plug-in is busy, the arrow over a message box that waits for the user), and what it was before
// afterwards; the objects nest.
#pragma once

#include <QApplication>
#include <QCursor>

class GQUIOverrideCursor {
 public:
  explicit GQUIOverrideCursor(Qt::CursorShape shape) { QApplication::setOverrideCursor(QCursor(shape)); }
  ~GQUIOverrideCursor() { QApplication::restoreOverrideCursor(); }
  GQUIOverrideCursor(const GQUIOverrideCursor&) = delete;
  GQUIOverrideCursor& operator=(const GQUIOverrideCursor&) = delete;
};
