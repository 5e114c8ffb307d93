#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/errors/GException.h"
#include "core/errors/GExceptionContext.h"
#include "core/files/GPathName.h"
#include "core/memory/GFastAllocator.h"
#include "core/messages/GStringTables.h"
#include "core/text/GWideText.h"
#include "platform/WinAPI.h"
#include "tests/support/ExceptionTestSupport.h"
#include "tests/support/FrameworkFixture.h"
#include "tests/support/WineDifferences.h"

namespace {

std::string Text(const GMessageText& message) { return message.Resolve().GetUTF8().GetCString(); }
std::string Text(const GString& text) { return Utf8Of(text); }

// The full description of the exception thrown by the call.
template <typename Call>
std::string FullDescriptionOfThrow(Call call) {
  try {
    call();
  } catch (const GException& e) {
    return Text(e.GetFullDescription());
  }
  return "(nothing thrown)";
}

class GExceptionTest : public FrameworkTest {};

TEST_F(GExceptionTest, DescriptionIsTheTextOfTheErrorCode) {
  const GSimpleException e(kErrorInvalidPath);
  EXPECT_EQ(e.GetErrorCode(), kErrorInvalidPath);
  EXPECT_EQ(e.GetDescription().GetStringID(), 40068u);
  EXPECT_EQ(Text(e.GetDescription()), "Invalid path");
  EXPECT_EQ(Text(e.GetFullDescription()), "Invalid path");  // no context pushed
  EXPECT_EQ(Text(GetExceptionText(e)), "Invalid path");
}

TEST_F(GExceptionTest, CodeClassesCarryTheirCodes) {
  EXPECT_EQ(GMemoryException().GetErrorCode(), kErrorOutOfMemory);
  EXPECT_EQ(Text(GMemoryException().GetDescription()), "Out of memory");
  EXPECT_EQ(GAbortException().GetErrorCode(), kErrorCanceled);
  EXPECT_EQ(Text(GAbortException().GetDescription()), "Action has been canceled");
  EXPECT_EQ(PWin32SystemException(5).GetErrorCode(), kErrorSystem);
  EXPECT_EQ(PWin32SystemException(5).GetSystemErrorCode(), 5u);
}

TEST_F(GExceptionTest, MemoryExceptionIsAlsoABadAlloc) {
  try {
    throw GMemoryException();
  } catch (const std::bad_alloc& e) {
    EXPECT_STREQ(e.what(), "bad allocation");
    EXPECT_EQ(dynamic_cast<const GException&>(e).GetErrorCode(), kErrorOutOfMemory);
  }
}

TEST_F(GExceptionTest, CustomExceptionShowsItsTextOrElseTheTextOfItsCode) {
  const struct {
    const char* text;
    const char* description;
  } cases[] = {{"x", "x"}, {"", "General Exception"}, {"100%1 sure", "100%1 sure"}};
  for (const auto& c : cases) {
    const GCustomException e(kErrorGeneral, GString(c.text));
    EXPECT_EQ(Text(e.GetDescription()), c.description) << c.text;
    EXPECT_EQ(e.GetErrorCode(), kErrorGeneral);
  }
}

TEST_F(GExceptionTest, CustomExceptionCopiesAndAssignsItsText) {
  GCustomException original(kErrorGeneral, GString("first"));
  const GCustomException copy(original);
  GCustomException assigned(kErrorUnknown, GString());
  assigned = copy;
  original = GCustomException(kErrorGeneral, GString("changed"));
  EXPECT_EQ(Text(copy.GetDescription()), "first");
  EXPECT_EQ(Text(assigned.GetDescription()), "first");
  EXPECT_EQ(assigned.GetErrorCode(), kErrorGeneral);
  EXPECT_EQ(Text(original.GetDescription()), "changed");
}

TEST_F(GExceptionTest, ExceptionTextIsTranslatedAndFallsBackToEnglish) {
  GLanguageTable& french = GetOrCreateLanguageTable("frFR");
  AddString(french, kErrorInvalidPath, GString("Chemin non valide"), nullptr);
  ASSERT_TRUE(SetCurrentLanguage("frFR"));
  EXPECT_EQ(Text(GetExceptionText(GSimpleException(kErrorInvalidPath))), "Chemin non valide");
  EXPECT_EQ(Text(GetExceptionText(GSimpleException(kErrorPathNotAbsolute))), "Path is not absolute");
}

// --- contexts

TEST_F(GExceptionTest, ExceptionRecordsOnlyTheInnermostContext) {
  const GPathName outer("C:/Data/outer.txt");
  const GPathName inner("C:/Data/inner.txt");
  GExceptionContextGuard outerGuard(outer);
  GExceptionContextGuard innerGuard(inner);
  const GSimpleException e(kErrorPathNotFound);
  EXPECT_EQ(Text(e.GetFullDescription()),
            "C:/Data/inner.txt: File or directory not found or incomplete path name");
  // The description and the exception text leave the context out.
  EXPECT_EQ(Text(e.GetDescription()), "File or directory not found or incomplete path name");
  EXPECT_EQ(Text(GetExceptionText(e)), "File or directory not found or incomplete path name");
}

TEST_F(GExceptionTest, GuardPopsItsContextWhenTheOperationThrows) {
  const GPathName path("C:/Data/a.txt");
  EXPECT_EQ(FullDescriptionOfThrow([&] {
              GExceptionContextGuard guard(path);
              throw GSimpleException(kErrorInvalidPath);
            }),
            "C:/Data/a.txt: Invalid path");
  EXPECT_EQ(GetInnermostExceptionContext(), nullptr);
  EXPECT_EQ(Text(GSimpleException(kErrorInvalidPath).GetFullDescription()), "Invalid path");
}

TEST_F(GExceptionTest, CopyContextNamesBothPathsAroundTheSystemText) {
  ZZ_SKIP_UNDER_WINE("Wine's system message texts are its own");
  const GPathName source("Z:/tmp/zz-no-such-folder-9d41/A.txt");
  const GPathName destination("Z:/tmp/zz-no-such-folder-9d41/B.txt");
  EXPECT_EQ(FullDescriptionOfThrow([&] {
              GExceptionContextGuard guard(kContextCopying, source, destination);
              const std::u16string from = GToWide(source.GetLongPlatformText());
              const std::u16string to = GToWide(destination.GetLongPlatformText());
              ThrowLastErrorIfFalse(CopyFileW(WinText(from.c_str()), WinText(to.c_str()), TRUE));
            }),
            "Copying Z:/tmp/zz-no-such-folder-9d41/A.txt to Z:/tmp/zz-no-such-folder-9d41/B.txt: "
            "The system cannot find the path specified.");
}

TEST_F(GExceptionTest, MemoryExceptionCollectsNoContext) {
  const GPathName path("C:/Data/a.txt");
  GExceptionContextGuard guard(path);
  EXPECT_EQ(Text(GMemoryException().GetFullDescription()), "Out of memory");
  EXPECT_EQ(Text(GSimpleException(kErrorOutOfMemory).GetFullDescription()), "Out of memory");
  EXPECT_EQ(Text(GSimpleException(kErrorGeneral).GetFullDescription()), "C:/Data/a.txt: General Exception");
}

TEST_F(GExceptionTest, CopyKeepsTheContextOfTheOriginal) {
  const GPathName first("C:/first");
  const GPathName second("C:/second");
  std::vector<GSimpleException> kept;
  {
    GExceptionContextGuard guard(first);
    kept.emplace_back(GSimpleException(kErrorInvalidPath));
  }
  {
    GExceptionContextGuard guard(second);
    const GSimpleException copy(kept.front());
    EXPECT_EQ(Text(copy.GetFullDescription()), "C:/first: Invalid path");
    GSimpleException assigned(kErrorUnknown);
    assigned = kept.front();
    EXPECT_EQ(Text(assigned.GetFullDescription()), "C:/first: Invalid path");
  }
  const GSimpleException copy(kept.front());
  EXPECT_EQ(Text(copy.GetFullDescription()), "C:/first: Invalid path");
}

TEST_F(GExceptionTest, PopWithoutContextDoesNothing) {
  std::thread([] {
    PopExceptionContext();
    EXPECT_EQ(GetInnermostExceptionContext(), nullptr);
  }).join();
  const GPathName path("C:/kept");
  GExceptionContextGuard guard(path);
  std::thread([] { PopExceptionContext(); }).join();  // another thread's pop leaves this thread's stack
  EXPECT_EQ(Text(GSimpleException(kErrorInvalidPath).GetFullDescription()), "C:/kept: Invalid path");
}

TEST_F(GExceptionTest, EachThreadSeesOnlyItsOwnContexts) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 100;
  std::vector<std::vector<GSimpleException>> raised(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &raised] {
      const GPathName path(GString(("C:/thread" + std::to_string(t)).c_str()));
      for (int round = 0; round < kRounds; ++round) {
        GExceptionContextGuard guard(path);
        raised[t].emplace_back(kErrorInvalidPath);
      }
      raised[t].emplace_back(kErrorInvalidPath);  // every context popped
    });
  }
  for (auto& thread : threads) thread.join();
  // Resolved here: the string tables belong to the main thread.
  for (int t = 0; t < kThreads; ++t) {
    const std::string expected = "C:/thread" + std::to_string(t) + ": Invalid path";
    for (int round = 0; round < kRounds; ++round) {
      ASSERT_EQ(Text(raised[t][round].GetFullDescription()), expected) << t << " " << round;
    }
    EXPECT_EQ(Text(raised[t].back().GetFullDescription()), "Invalid path");
  }
}

TEST_F(GExceptionTest, ShutDownDestroysTheContexts) {
  const GPathName path("C:/a");
  PushExceptionContext(path);
  ASSERT_NE(GetInnermostExceptionContext(), nullptr);
  GTerminateFramework();
  EXPECT_EQ(GetInnermostExceptionContext(), nullptr);
  PopExceptionContext();  // the push's pair, after shut-down: nothing left to pop
  ASSERT_TRUE(GInitializeFramework());
  EXPECT_EQ(GetInnermostExceptionContext(), nullptr);
}

// A path whose text runs the new-handler, as a failed allocation would while the context text is built.
class PathThatRunsOutOfMemory : public GPathName {
 public:
  using GPathName::GPathName;
  const GString& GetPathString() const override {
    std::get_new_handler()();
    return GPathName::GetPathString();
  }
};

int gLowMemoryNotifications = 0;
void CountLowMemory(bool*) { ++gLowMemoryNotifications; }

TEST_F(GExceptionTest, CollectingTheContextDoesNotRunTheLowMemoryProtocol) {
  const std::new_handler allocatorHandler = std::get_new_handler();
  GFastAllocator::SetLowMemoryNotifier(&CountLowMemory);
  gLowMemoryNotifications = 0;
  const PathThatRunsOutOfMemory path("C:/a");
  {
    GExceptionContextGuard guard(path);
    const GSimpleException e(kErrorInvalidPath);
    EXPECT_EQ(Text(e.GetFullDescription()), "Invalid path");  // the exception goes without its context
  }
  GFastAllocator::SetLowMemoryNotifier(nullptr);
  EXPECT_EQ(gLowMemoryNotifications, 0);
  EXPECT_EQ(std::get_new_handler(), allocatorHandler);
}

TEST_F(GExceptionTest, ConcurrentCollectionsRestoreTheAllocatorsHandler) {
  const std::new_handler allocatorHandler = std::get_new_handler();
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([] {
      const GPathName path("C:/a");
      GExceptionContextGuard guard(path);
      for (int i = 0; i < 500; ++i) GSimpleException(kErrorInvalidPath).GetErrorCode();
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(std::get_new_handler(), allocatorHandler);
}

// --- system errors

TEST_F(GExceptionTest, SystemErrorTextIsTheSystemsWithoutItsLineBreak) {
  ZZ_SKIP_UNDER_WINE("Wine's system message texts are its own");
  EXPECT_EQ(Text(PWin32SystemException(ERROR_FILE_NOT_FOUND).GetDescription()),
            "The system cannot find the file specified.");
  EXPECT_EQ(Text(GetExceptionText(PWin32SystemException(ERROR_ACCESS_DENIED))), "Access is denied.");
}

TEST_F(GExceptionTest, SystemErrorTextOutsideEnglishUsesTheUsersLanguage) {
  ZZ_SKIP_UNDER_WINE("Wine's system message texts are its own");
  GetOrCreateLanguageTable("deDE");
  ASSERT_TRUE(SetCurrentLanguage("deDE"));
  EXPECT_EQ(Text(PWin32SystemException(ERROR_FILE_NOT_FOUND).GetDescription()),
            "The system cannot find the file specified.");
}

TEST_F(GExceptionTest, UnknownSystemErrorNamesBothNumbers) {
  EXPECT_EQ(Text(PWin32SystemException(0xDEADBEEFu).GetDescription()),
            "Get system error string for error code -559038737 failed with error code 317");
}

TEST_F(GExceptionTest, FailedCallsThrowOnlyWithALastError) {
  int dummy = 0;
  const struct {
    int32_t result;
    void* handle;
    DWORD lastError;
    bool throws;
  } cases[] = {
      {TRUE, &dummy, ERROR_ACCESS_DENIED, false},
      {FALSE, nullptr, ERROR_SUCCESS, false},
      {FALSE, INVALID_HANDLE_VALUE, ERROR_SUCCESS, false},
      {FALSE, nullptr, ERROR_ACCESS_DENIED, true},
      {FALSE, INVALID_HANDLE_VALUE, ERROR_ACCESS_DENIED, true},
  };
  for (const auto& c : cases) {
    for (const bool byHandle : {false, true}) {
      SetLastError(c.lastError);
      try {
        if (byHandle) {
          ThrowLastErrorIfInvalidHandle(c.handle);
        } else {
          ThrowLastErrorIfFalse(c.result);
        }
        EXPECT_FALSE(c.throws) << c.lastError << " " << byHandle;
      } catch (const PWin32SystemException& e) {
        EXPECT_TRUE(c.throws) << c.lastError << " " << byHandle;
        EXPECT_EQ(e.GetSystemErrorCode(), c.lastError);
      }
    }
  }
}

}  // namespace
