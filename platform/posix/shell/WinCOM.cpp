// Component object model calls on POSIX: the initialisation count of each thread and the creation of the
// shell-link object, the one component the layer has.
#include "platform/WinCOM.h"

#include "platform/WinShell.h"
#include "platform/posix/shell/ShellLink.h"

namespace {

constexpr DWORD kSupportedInitFlags =
    COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE | COINIT_SPEED_OVER_MEMORY;

// The apartment of the thread: how often it was initialised, and with which model.
struct Apartment {
  ULONG initialisations = 0;
  bool singleThreaded = false;
};

thread_local Apartment tApartment;

}  // namespace

HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit) {
  if (reserved != nullptr || (coInit & ~kSupportedInitFlags) != 0) return E_INVALIDARG;
  const bool singleThreaded = (coInit & COINIT_APARTMENTTHREADED) != 0;
  if (tApartment.initialisations == 0) {
    tApartment.singleThreaded = singleThreaded;
  } else if (tApartment.singleThreaded != singleThreaded) {
    return RPC_E_CHANGED_MODE;
  }
  return ++tApartment.initialisations == 1 ? S_OK : S_FALSE;
}

void CoUninitialize() {
  if (tApartment.initialisations > 0) --tApartment.initialisations;
}

HRESULT CoCreateInstance(REFCLSID classId, LPUNKNOWN outer, DWORD classContext, REFIID riid, LPVOID* object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (tApartment.initialisations == 0) return CO_E_NOTINITIALIZED;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  if (classId != CLSID_ShellLink || (classContext & (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)) == 0) {
    return REGDB_E_CLASSNOTREG;
  }
  return zzplatform::CreateShellLink(riid, object);
}
