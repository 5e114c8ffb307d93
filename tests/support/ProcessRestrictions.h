// The restrictions a helper process of the tests puts on itself before it acts, given as the leading options
// of its command line:
//   --as-user <uid>       becomes that user (and its group of the same number), which needs root;
//   --deny-memory-reads   the kernel refuses its reads of other processes' memory (process_vm_readv), as
//                         Windows refuses PROCESS_VM_READ to a process of lower integrity.
// A command "exec <program> [arguments]" after them replaces the helper with the program, which keeps the
// restrictions: so a test starts the application stand-in as another user.
// Both are POSIX means (the tests that use them stand inside ZZ_POSIX_MAPPING): a Windows helper refuses them.
#pragma once

#include <cstdio>
#include <cstring>

#ifdef _WIN32

// Answers the index of the first argument, or -1 for a restriction or "exec" (the reason is on standard error).
inline int ApplyProcessRestrictions(int argc, char** argv) {
  if (argc > 1 && (std::strncmp(argv[1], "--", 2) == 0 || std::strcmp(argv[1], "exec") == 0)) {
    std::fprintf(stderr, "%s: not available on Windows\n", argv[1]);
    return -1;
  }
  return 1;
}

#else

#include <grp.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>

inline bool DenyMemoryReads() {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_process_vm_readv, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(sizeof(filter) / sizeof(filter[0])), filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

inline bool BecomeUser(const char* text) {
  const auto user = static_cast<uid_t>(std::strtoul(text, nullptr, 10));
  return setgroups(0, nullptr) == 0 && setgid(static_cast<gid_t>(user)) == 0 && setuid(user) == 0;
}

// Applies the leading options and runs an "exec" command; answers the index of the first other argument,
// or -1 when something could not be done (the reason is on standard error).
inline int ApplyProcessRestrictions(int argc, char** argv) {
  int next = 1;
  for (; next < argc; ++next) {
    if (std::strcmp(argv[next], "--as-user") == 0 && next + 1 < argc) {
      if (!BecomeUser(argv[++next])) {
        std::perror("--as-user");
        return -1;
      }
    } else if (std::strcmp(argv[next], "--deny-memory-reads") == 0) {
      if (!DenyMemoryReads()) {
        std::perror("--deny-memory-reads");
        return -1;
      }
    } else {
      break;
    }
  }
  if (next + 1 < argc && std::strcmp(argv[next], "exec") == 0) {
    execv(argv[next + 1], argv + next + 1);
    std::perror("exec");
    return -1;
  }
  return next;
}

#endif
