#include "ui/GQUISharedApplication.h"

#include <QVariant>

namespace {

constexpr char kSharedCountProperty[] = "RAVA:Talvaro_GBQCSharedObject_RefCount";

}  // namespace

int GetSharedApplicationCount(const QCoreApplication* application) {
  return application->property(kSharedCountProperty).toInt();
}

void SetSharedApplicationCount(QCoreApplication* application, int count) {
  application->setProperty(kSharedCountProperty, count);
}

void ChooseQtPlatformWithoutDisplay() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
#endif
}
