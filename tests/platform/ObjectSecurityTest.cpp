// The security of kernel objects: building a DACL, and who may open an object created with one, across
// users (where the tests run as root and may start a holder as another user).
#include <cstring>
#include <string>
#include <vector>

#include "tests/platform/KernelObjectTestSupport.h"
#include "tests/support/CurrentUserSid.h"
#include "tests/support/WineDifferences.h"

namespace {

// A DACL with a buffer of its own.
class Dacl {
 public:
  Dacl() { EXPECT_TRUE(InitializeAcl(List(), sizeof(fBytes), ACL_REVISION)); }
  void Allow(PSID sid, DWORD mask = GENERIC_ALL) { EXPECT_TRUE(AddAccessAllowedAce(List(), ACL_REVISION, mask, sid)); }
  // Turns the last entry into one that denies its rights.
  void DenyLast() {
    BYTE* entry = fBytes + sizeof(ACL);
    for (WORD index = 1; index < List()->AceCount; ++index) entry += reinterpret_cast<ACE_HEADER*>(entry)->AceSize;
    reinterpret_cast<ACE_HEADER*>(entry)->AceType = ACCESS_DENIED_ACE_TYPE;
  }
  PACL List() { return reinterpret_cast<PACL>(fBytes); }

 private:
  alignas(DWORD) BYTE fBytes[256];
};

class ObjectSecurityTest : public KernelObjectTest {
 protected:
  // Security attributes of a descriptor that holds dacl (present and null for everyone, absent for none).
  SECURITY_ATTRIBUTES Attributes(PACL dacl, bool present) {
    EXPECT_TRUE(InitializeSecurityDescriptor(&fDescriptor, SECURITY_DESCRIPTOR_REVISION));
    EXPECT_TRUE(SetSecurityDescriptorDacl(&fDescriptor, present, dacl, FALSE));
    return SECURITY_ATTRIBUTES{sizeof(SECURITY_ATTRIBUTES), &fDescriptor, FALSE};
  }

 private:
  SECURITY_DESCRIPTOR fDescriptor{};
};

TEST_F(ObjectSecurityTest, BuildingADescriptorChecksItsParts) {
  SECURITY_DESCRIPTOR descriptor{};
  EXPECT_FALSE(InitializeSecurityDescriptor(&descriptor, 2));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_REVISION));
  EXPECT_FALSE(SetSecurityDescriptorDacl(&descriptor, TRUE, nullptr, FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_REVISION));
  alignas(DWORD) BYTE small[sizeof(ACL) + 20];
  auto* acl = reinterpret_cast<PACL>(small);
  EXPECT_FALSE(InitializeAcl(acl, sizeof(ACL) - 1, ACL_REVISION));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_FALSE(InitializeAcl(acl, sizeof(small), 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  ASSERT_TRUE(InitializeAcl(acl, sizeof(small), ACL_REVISION));
  std::vector<BYTE> sid = CurrentUserSid();
  EXPECT_FALSE(AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_ALL, sid.data()));  // needs 24 bytes
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALLOTTED_SPACE_EXCEEDED));
  sid[0] = 2;
  EXPECT_FALSE(AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_ALL, sid.data()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_SID));
}

TEST_F(ObjectSecurityTest, AListOfAnUnknownRevisionIsInvalid) {
  ZZ_SKIP_UNDER_WINE("Wine answers 1306 (ERROR_REVISION_MISMATCH) for a list of revision 7");
  alignas(DWORD) BYTE bytes[64];
  auto* acl = reinterpret_cast<PACL>(bytes);
  ASSERT_TRUE(InitializeAcl(acl, sizeof(bytes), ACL_REVISION));
  acl->AclRevision = 7;
  std::vector<BYTE> sid = CurrentUserSid();
  EXPECT_FALSE(AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_ALL, sid.data()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ACL));
}

TEST_F(ObjectSecurityTest, TheDaclDecidesWhichOfTheUsersRightsAnOpenGets) {
  std::vector<BYTE> user = CurrentUserSid();
  Dacl waitOnly;
  waitOnly.Allow(user.data(), SYNCHRONIZE);
  SECURITY_ATTRIBUTES attributes = Attributes(waitOnly.List(), true);
  const HANDLE mutex = CreateMutexA(&attributes, FALSE, "Waiting");
  ASSERT_NE(mutex, nullptr);  // the creator's handle has every right
  EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "Waiting"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  const HANDLE waiter = OpenMutexA(SYNCHRONIZE, FALSE, "Waiting");
  EXPECT_NE(waiter, nullptr);
  CloseHandle(waiter);

  Dacl denying;
  denying.Allow(user.data(), GENERIC_ALL);
  denying.Allow(user.data(), SYNCHRONIZE);
  denying.DenyLast();
  attributes = Attributes(denying.List(), true);
  const HANDLE section = CreateFileMappingA(INVALID_HANDLE_VALUE, &attributes, PAGE_READWRITE, 0, 16, "Denying");
  ASSERT_NE(section, nullptr);
  const HANDLE reader = OpenFileMappingA(FILE_MAP_READ, FALSE, "Denying");  // granted before the denial
  EXPECT_NE(reader, nullptr);
  CloseHandle(reader);
  CloseHandle(section);
  CloseHandle(mutex);
}

TEST_F(ObjectSecurityTest, ADescriptorThatIsNotInitialisedIsRefused) {
  SECURITY_DESCRIPTOR descriptor{};
  SECURITY_ATTRIBUTES attributes{sizeof(attributes), &descriptor, FALSE};
  EXPECT_EQ(CreateMutexA(&attributes, FALSE, "Refused"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_REVISION));
}

#if ZZ_POSIX_MAPPING
// The SID of a user as the platform builds it (S-1-22-1-<uid>).
std::vector<BYTE> SidOfUser(uid_t user) {
  std::vector<BYTE> sid = {1, 2, 0, 0, 0, 0, 0, 22, 1, 0, 0, 0, 0, 0, 0, 0};
  const auto id = static_cast<DWORD>(user);
  std::memcpy(sid.data() + 12, &id, sizeof(id));
  return sid;
}

// Another user is a POSIX user the holder becomes.
TEST_F(ObjectSecurityTest, AnotherUserOpensWhatTheDaclGrantsIt) {
  if (!MayBecomeAnotherUser()) GTEST_SKIP() << "only root may act as another user";
  OpenToOtherUsers();
  std::vector<BYTE> user = CurrentUserSid();
  std::vector<BYTE> other = SidOfUser(kObjectTestOtherUser);
  std::vector<BYTE> third = SidOfUser(kObjectTestOtherUser - 1);
  Dacl currentUserOnly;
  currentUserOnly.Allow(user.data());
  Dacl otherUser;
  otherUser.Allow(user.data());
  otherUser.Allow(other.data());
  Dacl thirdUser;
  thirdUser.Allow(user.data());
  thirdUser.Allow(third.data());
  struct Row {
    const char* what;
    PACL dacl;
    bool present;
    bool opens;
  };
  const Row rows[] = {
      {"the current user only", currentUserOnly.List(), true, false},
      {"no DACL (the default)", nullptr, false, false},
      {"a null DACL (everyone)", nullptr, true, true},
      {"the other user too", otherUser.List(), true, true},
      {"a third user", thirdUser.List(), true, false},
  };
  for (const Row& row : rows) {
    SECURITY_ATTRIBUTES attributes = Attributes(row.dacl, row.present);
    const HANDLE mutex = CreateMutexA(&attributes, FALSE, "Global\\Guarded");
    const HANDLE section =
        CreateFileMappingA(INVALID_HANDLE_VALUE, &attributes, PAGE_READWRITE, 0, 16, "Global\\GuardedData");
    ASSERT_NE(mutex, nullptr);
    ASSERT_NE(section, nullptr);
    ObjectHolder holder(kObjectTestOtherUser);
    const std::string denied = "error " + std::to_string(ERROR_ACCESS_DENIED);
    EXPECT_EQ(holder.Ask("open-mutex Global\\Guarded"), row.opens ? "ok 0" : denied) << row.what;
    EXPECT_EQ(holder.Ask("mutex Global\\Guarded"), row.opens ? "ok 183" : denied) << row.what;
    EXPECT_EQ(holder.Ask("open-section Global\\GuardedData"), row.opens ? "ok 0" : denied) << row.what;
    holder.Kill();
    CloseHandle(section);
    CloseHandle(mutex);
  }
}
#endif

}  // namespace
