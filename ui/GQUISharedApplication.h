// The process's Qt application as the maker's plug-ins share it. Every plug-in module of the maker that uses
// an application one of them created counts itself in the application's dynamic property
// "RAVA:Talvaro_GBQCSharedObject_RefCount"; an application without the count (or with 0) belongs to
// somebody else, the host, and no plug-in ever deletes it.
#pragma once

#include <QApplication>

// GQUINativeLookingApplication<T>: the application class the toolkit creates, a T that adds nothing but its
// destructor.
template <class T>
class GQUINativeLookingApplication : public T {
 public:
  GQUINativeLookingApplication(int& argumentCount, char** arguments) : T(argumentCount, arguments) {}
  ~GQUINativeLookingApplication() override = default;
};

// The shared count of the application (0 for none).
int GetSharedApplicationCount(const QCoreApplication* application);
void SetSharedApplicationCount(QCoreApplication* application, int count);

// Before an application is created: on a system without a display (no X or Wayland display configured),
// and unless the user chose a Qt platform, selects Qt's offscreen platform, so that creating the
// application does not end the process.
void ChooseQtPlatformWithoutDisplay();
