#include "core/framework/GFramework.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/encodings/GEncoding.h"
#include "core/encodings/GSharedEncodings.h"
#include "core/errors/GFrameworkErrors.h"
#include "core/memory/GRefPtr.h"
#include "core/messages/GStringTables.h"
#include "core/signals/GIdleTimeManager.h"
#include "core/signals/GProgressCenter.h"
#include "platform/WinAPI.h"

namespace {

// What a service at the user-message handler's places saw of the framework when it was started and stopped.
struct HandlerView {
  bool called = false;
  bool idleManager = false;
  bool progressCenter = false;
  bool englishTexts = false;
};
HandlerView gAtStart;
HandlerView gAtStop;

HandlerView Look() {
  GString text;
  return {true, GetIdleTimeManager() != nullptr, GetProgressCenter() != nullptr,
          GetLocalString(kErrorOutOfMemory, text) && text == GString("Out of memory")};
}
void HandlerStarted() { gAtStart = Look(); }
void HandlerStopped() { gAtStop = Look(); }

class GFrameworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetFrameworkStartCount(), 0);
    gAtStart = gAtStop = HandlerView();
  }
};

TEST_F(GFrameworkTest, OnlyTheFirstStartAndTheLastStopDoWork) {
  EXPECT_EQ(GetASCIIEncoding(), nullptr);
  ASSERT_TRUE(GInitializeFramework());
  GEncoding* ascii = GetASCIIEncoding();
  ASSERT_NE(ascii, nullptr);
  EXPECT_EQ(GetDefaultEncoding(), ascii);
  ASSERT_TRUE(GInitializeFramework());
  EXPECT_EQ(GetFrameworkStartCount(), 2);
  EXPECT_EQ(GetASCIIEncoding(), ascii);

  GTerminateFramework();
  EXPECT_NE(GetASCIIEncoding(), nullptr);
  GTerminateFramework();
  EXPECT_EQ(GetFrameworkStartCount(), 0);
  EXPECT_EQ(GetASCIIEncoding(), nullptr);

  GTerminateFramework();  // surplus: stays at 0
  EXPECT_EQ(GetFrameworkStartCount(), 0);
}

// The encodings are made once per process: a start-up after the last shut-down shares the same ones again.
// The first ones are held across the stop, so that new ones could not take their places.
TEST_F(GFrameworkTest, AStartUpAfterTheLastStopSharesTheSameEncodings) {
  const auto shared = [] {
    return std::vector<GEncoding*>{GetASCIIEncoding(),   GetUTF8Encoding(),     GetUnicodeEncoding(),
                                   GetWinAnsiEncoding(), GetMacRomanEncoding(), GetPDFDocEncoding(),
                                   GetStandardEncoding(), GetMacExpertEncoding()};
  };
  ASSERT_TRUE(GInitializeFramework());
  const std::vector<GEncoding*> first = shared();
  std::vector<GRefPtr<GEncoding>> held;
  for (GEncoding* encoding : first) held.emplace_back(encoding, kAddRef);
  GTerminateFramework();
  EXPECT_EQ(GetUnicodeEncoding(), nullptr);
  ASSERT_TRUE(GInitializeFramework());
  EXPECT_EQ(shared(), first);
  EXPECT_EQ(GetDefaultEncoding(), GetASCIIEncoding());
  GTerminateFramework();
}

TEST_F(GFrameworkTest, TheUserMessageHandlersPlacesAreInsideTheRestOfTheFramework) {
  static constexpr GFrameworkService kHandler[] = {
      {GFrameworkStartSlot::kUserMessageHandler, &HandlerStarted, GFrameworkStopSlot::kUserMessageHandler,
       &HandlerStopped},
  };
  GAddFrameworkServices(kHandler);
  ASSERT_TRUE(GInitializeFramework());
  ASSERT_TRUE(GInitializeFramework());
  GTerminateFramework();
  EXPECT_FALSE(gAtStop.called);  // only the last shut-down does work
  GTerminateFramework();

  for (const HandlerView* view : {&gAtStart, &gAtStop}) {
    EXPECT_TRUE(view->called);
    EXPECT_TRUE(view->idleManager);
    EXPECT_TRUE(view->progressCenter);
    EXPECT_TRUE(view->englishTexts);
  }
}

TEST_F(GFrameworkTest, StartUpInitialisesComForTheCallingThread) {
  void* link = nullptr;
  EXPECT_FALSE(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, &link)));
  ASSERT_TRUE(GInitializeFramework());
  ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, &link)));
  static_cast<IUnknown*>(link)->Release();
  GTerminateFramework();
}

// A higher layer's services: each notes what it found when it ran, so the test sees where it ran.
std::vector<std::string> gLayerSteps;
void NoteStart() {
  gLayerSteps.push_back(std::string("start, string tables ") + (GetLanguageTables().GetCount() > 0 ? "up" : "down"));
}
void NoteStop() {
  gLayerSteps.push_back(std::string("stop, idle manager ") + (GetIdleTimeManager() != nullptr ? "up" : "down"));
}
void NoteLateStart() { gLayerSteps.push_back("late start"); }

TEST_F(GFrameworkTest, ALayersServicesRunAtTheirPlacesOnce) {
  using Start = GFrameworkStartSlot;
  using Stop = GFrameworkStopSlot;
  // Before the string tables start, and after the idle-time manager stops.
  static constexpr GFrameworkService kLayer[] = {
      {Start::kDiagnosticSettings, &NoteStart, Stop::kDiagnosticSettings, &NoteStop},
  };
  gLayerSteps.clear();
  GAddFrameworkServices(kLayer);
  GAddFrameworkServices(kLayer);  // the same table again: still once
  ASSERT_TRUE(GInitializeFramework());
  ASSERT_TRUE(GInitializeFramework());
  GTerminateFramework();
  EXPECT_EQ(gLayerSteps, std::vector<std::string>({"start, string tables down"}));
  GTerminateFramework();
  EXPECT_EQ(gLayerSteps, std::vector<std::string>({"start, string tables down", "stop, idle manager down"}));
}

TEST_F(GFrameworkTest, ServicesAddedWhileRunningTakePartFromTheNextStartUp) {
  static constexpr GFrameworkService kLate[] = {
      {GFrameworkStartSlot::kIdleTimeManager, &NoteLateStart, GFrameworkStopSlot::kIdleTimeManager, &NoteStop},
  };
  gLayerSteps.clear();
  ASSERT_TRUE(GInitializeFramework());
  GAddFrameworkServices(kLate);
  GTerminateFramework();
  EXPECT_TRUE(std::find(gLayerSteps.begin(), gLayerSteps.end(), "late start") == gLayerSteps.end());
  EXPECT_EQ(std::count(gLayerSteps.begin(), gLayerSteps.end(), "stop, idle manager down"), 0);

  gLayerSteps.clear();
  ASSERT_TRUE(GInitializeFramework());
  GTerminateFramework();
  EXPECT_EQ(std::count(gLayerSteps.begin(), gLayerSteps.end(), "late start"), 1);
}

}  // namespace
