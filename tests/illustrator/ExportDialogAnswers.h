// "AI Go" for tests that drive the plug-in in this process: the export dialog that the command opens is
// answered by ModalAnswers (tests/support/ModalAnswers.h), so that the command never waits for a user.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <functional>

#include "apps/host/StandInHost.h"
#include "tests/support/ModalAnswers.h"

// Sends "AI Go" for the item, expecting it to open the export dialog once; seen (when given) looks at the
// plug-in's state while the dialog is up, and the dialog is then cancelled. The plug-in's Qt application
// must exist (after a Startup).
inline HostError SendMenuGoCancellingTheDialog(StandInHost& host, HostMenuItem* item,
                                               const std::function<void()>& seen = {}) {
  const ModalAnswers answers({[&seen](QWidget* modal) {
    EXPECT_EQ(modal->windowTitle().toStdString(), "Export to Zozuriror");
    if (seen) seen();
    modal->close();  // the dialog's close is its Cancel
  }});
  return host.SendMenuGo(item);
}
