#include "ui/GQUIWinWidget.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QWindow>
#include <QWizardPage>
#include <qpa/qplatformnativeinterface.h>

#include "platform/WinAPI.h"

namespace {

// What Qt's native event type names for a Windows message.
constexpr char kWindowsMessageType[] = "windows_generic_MSG";

// The native window of a Qt window, null where the platform has no native handles.
HWND NativeWindowOf(QWindow* window) {
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  return native != nullptr ? static_cast<HWND>(native->nativeResourceForWindow("handle", window)) : nullptr;
}

bool TakesTabFocus(const QWidget* widget) { return (widget->focusPolicy() & Qt::TabFocus) != 0; }

}  // namespace

GQUIWinWidget::GQUIWinWidget(HWND nativeParent, QObject* parent, Qt::WindowFlags flags)
    : QWidget(nullptr, flags), fNativeParent(nativeParent) {
  if (parent != nullptr) QObject::setParent(parent);
  if (nativeParent == nullptr) return;
  winId();  // creates the native window
  QWindow* window = windowHandle();
  const HWND own = NativeWindowOf(window);
  SetWindowLongPtrW(own, GWL_STYLE, WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
  window->setProperty("_q_embedded_native_parent_handle", QVariant::fromValue(reinterpret_cast<WId>(nativeParent)));
  SetParent(own, nativeParent);
  window->setFlags(Qt::FramelessWindowHint);
  QEvent embedding(QEvent::EmbeddingControl);
  QCoreApplication::sendEvent(this, &embedding);
}

void GQUIWinWidget::childEvent(QChildEvent* event) {
  QObject* child = event->child();
  if (child->isWidgetType()) {
    if (event->added()) {
      child->installEventFilter(this);
    } else if (event->removed() && fParentDisabled) {
      EnableWindow(fNativeParent, TRUE);
      fParentDisabled = false;
      child->removeEventFilter(this);
    }
  }
  QWidget::childEvent(event);
}

bool GQUIWinWidget::eventFilter(QObject* watched, QEvent* event) {
  QWidget* child = static_cast<QWidget*>(watched);  // the filter is installed on child widgets only
  const bool isWizardPage = qobject_cast<QWizardPage*>(watched) != nullptr;
  switch (event->type()) {
    case QEvent::Show:
      if (!isWizardPage && child->isWindow()) {
        hide();
        if (child->isModal() && !fParentDisabled) {
          EnableWindow(fNativeParent, FALSE);
          fParentDisabled = true;
        }
      }
      break;
    case QEvent::Hide:
      if (isWizardPage) break;
      if (fParentDisabled) {
        EnableWindow(fNativeParent, TRUE);
        fParentDisabled = false;
      }
      if (child->isWindow() && child->testAttribute(Qt::WA_DeleteOnClose)) GoWithWindow();
      break;
    case QEvent::Close:
      SetActiveWindow(fNativeParent);
      if (child->testAttribute(Qt::WA_DeleteOnClose)) GoWithWindow();
      break;
    case QEvent::WindowDeactivate:
      if (child->isModal() && child->isHidden()) BringWindowToTop(fNativeParent);
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void GQUIWinWidget::focusInEvent(QFocusEvent* event) {
  const Qt::FocusReason reason = event->reason();
  if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) {
    QWidget::focusInEvent(event);
    return;
  }
  QWidget* candidate = this;
  while (!TakesTabFocus(candidate)) {
    candidate = candidate->nextInFocusChain();
    if (candidate == this) return;
  }
  candidate->setFocus(reason);
  candidate->setAttribute(Qt::WA_KeyboardFocusChange);
  candidate->window()->setAttribute(Qt::WA_KeyboardFocusChange);
  if (reason == Qt::BacktabFocusReason) QWidget::focusNextPrevChild(false);
}

bool GQUIWinWidget::nativeEvent(const QByteArray& eventType, void* message, long*) {
  if (eventType == kWindowsMessageType && static_cast<const MSG*>(message)->message == WM_SETFOCUS) {
    // The native parent gave the focus back: Shift held means it came backwards.
    QFocusEvent focus(QEvent::FocusIn, GetKeyState(VK_SHIFT) < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    QCoreApplication::sendEvent(this, &focus);
  }
  return false;
}

bool GQUIWinWidget::focusNextPrevChild(bool next) {
  if (!FocusLeaves(next)) return QWidget::focusNextPrevChild(next);
  SetFocus(fNativeParent);
  return true;
}

bool GQUIWinWidget::FocusLeaves(bool next) const {
  // Along the focus chain from the focus widget, the window (this widget) comes before any widget that takes
  // the tab focus.
  const QWidget* current = focusWidget() != nullptr ? focusWidget() : this;
  for (const QWidget* walk = current;;) {
    walk = next ? walk->nextInFocusChain() : walk->previousInFocusChain();
    if (walk->isWindow()) return true;
    if (TakesTabFocus(walk) || walk == current) return false;
  }
}

void GQUIWinWidget::GoWithWindow() {
  if (GoesWithItsWindows()) deleteLater();
}
