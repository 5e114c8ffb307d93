// GQUIWinWidget: a Qt widget inside a native window of the host, so that the plug-in's Qt dialogs can be
// children of the host's main window. The widget makes its own native window a child of the native parent;
// for its child windows it keeps the native parent in step: disabled while a modal one is shown, activated
// when one closes, brought to the top when a hidden modal one is deactivated. The tab order runs on from
// its last widget into the native parent and back.
//
// Where Qt's platform gives no native handle (every platform but Windows), nothing is embedded: the widget
// stays a window of its own, and only what it does to the native parent takes place.
//
// A GQUIWinWidget goes with its windows: when a child window that is deleted on close is hidden or closed,
// the widget deletes itself too. GQUIWidgetWrapper, the wrapper of the host's main window that the UI module
// owns, does not.
#pragma once

#include <QWidget>

#include "platform/WinTypes.h"

class GQUIWinWidget : public QWidget {
  Q_OBJECT

 public:
  // nativeParent may be null (nothing to embed in); parent becomes the Qt parent when given.
  GQUIWinWidget(HWND nativeParent, QObject* parent, Qt::WindowFlags flags);

  HWND GetNativeParent() const { return fNativeParent; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void childEvent(QChildEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  bool nativeEvent(const QByteArray& eventType, void* message, long* result) override;
  bool focusNextPrevChild(bool next) override;

 private:
  // Whether the widget deletes itself with a child window that is deleted on close.
  virtual bool GoesWithItsWindows() const { return true; }
  void GoWithWindow();
  // Whether moving the focus on in that direction leaves the widget's own widgets.
  bool FocusLeaves(bool next) const;

  HWND fNativeParent;
  bool fParentDisabled = false;  // this widget disabled the native parent for a modal child window
};

class GQUIWidgetWrapper : public GQUIWinWidget {
  Q_OBJECT

 public:
  using GQUIWinWidget::GQUIWinWidget;

 private:
  // The UI module owns the host wrapper and deletes it; it outlives the dialogs parented to it.
  bool GoesWithItsWindows() const override { return false; }
};
