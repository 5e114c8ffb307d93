#include "core/memory/GCountedModule.h"

#include <gtest/gtest.h>

namespace {

TEST(GModuleCountTest, OnlyTheFirstStartAndTheLastStopAct) {
  GModuleCount count;
  EXPECT_FALSE(count.Stop());  // a stop before any start does nothing
  EXPECT_EQ(count.GetCount(), 0);
  EXPECT_TRUE(count.Start());
  EXPECT_FALSE(count.Start());
  EXPECT_FALSE(count.Stop());
  EXPECT_TRUE(count.Stop());
  EXPECT_FALSE(count.Stop());  // surplus: stays at 0
  EXPECT_EQ(count.GetCount(), 0);
  EXPECT_TRUE(count.Start());  // so the next start is a first start again
}

TEST(GModuleCountTest, ACancelledFirstStartLeavesTheModuleStopped) {
  GModuleCount count;
  ASSERT_TRUE(count.Start());
  count.CancelStart();
  EXPECT_EQ(count.GetCount(), 0);
  EXPECT_FALSE(count.Stop());
  EXPECT_TRUE(count.Start());
}

struct Service {
  explicit Service(int& deletions) : fDeletions(deletions) {}
  ~Service() { ++fDeletions; }
  int& fDeletions;
};

TEST(GServiceInstanceTest, AReplacedServiceIsDeleted) {
  int deletions = 0;
  GServiceInstance<Service> instance;
  EXPECT_FALSE(instance.IsLive());
  instance.Replace(new Service(deletions));
  Service* second = new Service(deletions);
  instance.Replace(second);
  EXPECT_EQ(deletions, 1);
  EXPECT_EQ(instance.Get(), second);
  instance.Release();
  EXPECT_EQ(deletions, 2);
  EXPECT_EQ(instance.Get(), nullptr);
  instance.Release();  // releasing nothing is harmless
  EXPECT_EQ(deletions, 2);
}

}  // namespace
