// Who may open a kernel object: the access list an object keeps from the security descriptor of its
// creation, and the access check of an open against it. The calling process acts as its user's SID
// (Accounts.h) and, for root, also as SYSTEM. See platform/README.md.
#pragma once

#include <sys/types.h>

#include <vector>

#include "platform/WinFile.h"
#include "platform/WinSecurity.h"
#include "platform/WinTypes.h"

namespace zzplatform {

// What the generic rights stand for with one kind of object.
struct GenericMapping {
  ACCESS_MASK read;
  ACCESS_MASK write;
  ACCESS_MASK execute;
  ACCESS_MASK all;
};

// The generic rights of an access mask replaced by the specific rights they stand for.
ACCESS_MASK MapGenericRights(ACCESS_MASK access, const GenericMapping& mapping);

// An object's access list: everyone (a null DACL), or a copy of a DACL.
class ObjectAccessList {
 public:
  // The list of a creation's security attributes (null attributes or descriptor, or no DACL: the creator's
  // user and SYSTEM with every right). False with the last error set for a descriptor or list that is not
  // valid.
  static bool FromAttributes(const SECURITY_ATTRIBUTES* attributes, ObjectAccessList& list);
  // The list as an object file keeps it, and back; FromBytes is false for bytes that hold no valid list.
  std::vector<BYTE> ToBytes() const;
  static bool FromBytes(const BYTE* bytes, size_t size, ObjectAccessList& list);

  // Whether the calling process may open the object with these rights (generic ones mapped first).
  bool Grants(ACCESS_MASK desired, const GenericMapping& mapping) const;
  // Whether the list lets in no one but the user (and SYSTEM): then the kernel may enforce it alone.
  bool AdmitsOnly(uid_t user) const;

 private:
  bool fEveryone = false;
  std::vector<BYTE> fAcl;  // a valid ACL when not everyone
};

}  // namespace zzplatform
