// The UI suite runs the framework with the UI layer's services, as the plug-in does, and creates the
// process's Qt application before its tests and deletes it after them, as a host does: an application the
// toolkit did not make.
#include <gtest/gtest.h>

#include <QApplication>

#include "ui/GQUIServices.h"
#include "ui/GQUISharedApplication.h"

namespace {

class HostApplication : public ::testing::Environment {
 public:
  void SetUp() override {
    ChooseQtPlatformWithoutDisplay();
    fApplication = new QApplication(fArgumentCount, fArguments);
  }
  void TearDown() override { delete fApplication; }

 private:
  int fArgumentCount = 1;
  char fProgramName[9] = "ui_tests";
  char* fArguments[2] = {fProgramName, nullptr};
  QApplication* fApplication = nullptr;
};

const bool gUIServicesAdded =
    (GAddUIServices(), ::testing::AddGlobalTestEnvironment(new HostApplication), true);

}  // namespace
