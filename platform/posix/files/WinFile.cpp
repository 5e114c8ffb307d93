// File handles on POSIX: a handle is a FileObject in the handle table; data moves with read and write on its
// descriptor, whose file offset is the handle's file pointer. Also the conversions of file times.
#include "platform/WinFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

#include "platform/WinBase.h"
#include "platform/WinError.h"
#include "platform/WinProcess.h"
#include "platform/posix/files/FileEntry.h"
#include "platform/posix/files/FileObject.h"
#include "platform/posix/files/PathMapping.h"

using zzplatform::FileObject;

namespace {

constexpr DWORD kWriteRights = FILE_WRITE_DATA | FILE_APPEND_DATA;
constexpr int64_t kTicksPerMillisecond = 10000;
constexpr int64_t kMillisecondsPerDay = 86400000;
// Days from 1 January 1601 to 1 January 1970.
constexpr int64_t kDaysFrom1601To1970 = 134774;
constexpr WORD kLastSystemTimeYear = 30827;

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// The file object of a handle through which data can move; folders and shortcuts have none.
std::shared_ptr<FileObject> DataFileOf(HANDLE handle) {
  std::shared_ptr<FileObject> file = zzplatform::FindHandle<FileObject>(handle);
  const bool carriesData = file == nullptr || file->GetKind() == FileObject::Kind::kFile ||
                           file->GetKind() == FileObject::Kind::kNullDevice;
  if (!carriesData) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return nullptr;
  }
  return file;
}

// Days since 1 January 1970 of a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
  year -= month <= 2 ? 1 : 0;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
  const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

// The date of a count of days since 1 January 1970.
void CivilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
  day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  year = static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
}

bool IsLeapYear(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

unsigned DaysInMonth(unsigned year, unsigned month) {
  constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   LPSECURITY_ATTRIBUTES /*securityAttributes*/, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE /*templateFile*/) {
  zzplatform::OpenRequest request;
  request.access = desiredAccess;
  request.shareMode = shareMode;
  request.disposition = creationDisposition;
  request.flagsAndAttributes = flagsAndAttributes;
  std::string path;
  zzplatform::ReservedDevice device;
  std::shared_ptr<FileObject> file;
  if (zzplatform::ToPosixPath(fileName, zzplatform::PathKind::kFile, path, device)) {
    bool existed = false;
    file = zzplatform::OpenFileObject(path, request, existed);
  } else if (device == zzplatform::ReservedDevice::kNull) {
    file = zzplatform::OpenNullDevice(request);
  }
  if (file == nullptr) return INVALID_HANDLE_VALUE;
  return zzplatform::AddHandle(std::move(file));
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD numberOfBytesToRead, LPDWORD numberOfBytesRead,
              LPOVERLAPPED overlapped) {
  if (overlapped != nullptr || numberOfBytesRead == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  *numberOfBytesRead = 0;
  const std::shared_ptr<FileObject> object = DataFileOf(file);
  if (object == nullptr) return FALSE;
  if (!object->HasAccess(FILE_READ_DATA)) return Fail(ERROR_ACCESS_DENIED);
  if (buffer == nullptr && numberOfBytesToRead > 0) return Fail(ERROR_INVALID_PARAMETER);
  auto* bytes = static_cast<char*>(buffer);
  while (*numberOfBytesRead < numberOfBytesToRead) {
    const ssize_t count =
        read(object->Fd(), bytes + *numberOfBytesRead, numberOfBytesToRead - *numberOfBytesRead);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return Fail(zzplatform::ErrorFromErrno(errno));
    // The end of the file is no error: the count read tells.
    if (count == 0) break;
    *numberOfBytesRead += static_cast<DWORD>(count);
  }
  return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD numberOfBytesToWrite, LPDWORD numberOfBytesWritten,
               LPOVERLAPPED overlapped) {
  if (overlapped != nullptr || numberOfBytesWritten == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  *numberOfBytesWritten = 0;
  const std::shared_ptr<FileObject> object = DataFileOf(file);
  if (object == nullptr) return FALSE;
  if (!object->HasAccess(kWriteRights)) return Fail(ERROR_ACCESS_DENIED);
  if (buffer == nullptr && numberOfBytesToWrite > 0) return Fail(ERROR_INVALID_PARAMETER);
  // A handle that may only append writes at the end of the file.
  if (!object->HasAccess(FILE_WRITE_DATA)) lseek(object->Fd(), 0, SEEK_END);
  const auto* bytes = static_cast<const char*>(buffer);
  while (*numberOfBytesWritten < numberOfBytesToWrite) {
    const ssize_t count =
        write(object->Fd(), bytes + *numberOfBytesWritten, numberOfBytesToWrite - *numberOfBytesWritten);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return Fail(zzplatform::ErrorFromErrno(errno));
    *numberOfBytesWritten += static_cast<DWORD>(count);
  }
  return TRUE;
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distanceToMove, PLARGE_INTEGER newFilePointer,
                      DWORD moveMethod) {
  const std::shared_ptr<FileObject> object = DataFileOf(file);
  if (object == nullptr) return FALSE;
  static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (moveMethod > FILE_END) return Fail(ERROR_INVALID_PARAMETER);
  const off_t position = lseek(object->Fd(), distanceToMove.QuadPart, kWhence[moveMethod]);
  // The only invalid argument left is a position before the start of the file.
  if (position < 0) return Fail(errno == EINVAL ? ERROR_NEGATIVE_SEEK : zzplatform::ErrorFromErrno(errno));
  if (newFilePointer != nullptr) newFilePointer->QuadPart = position;
  return TRUE;
}

BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER fileSize) {
  const std::shared_ptr<FileObject> object = zzplatform::FindHandle<FileObject>(file);
  if (object == nullptr) return FALSE;
  if (fileSize == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  zzplatform::FileEntry entry;
  const bool isShortcut = object->GetKind() == FileObject::Kind::kShortcut;
  if (!zzplatform::ReadFileEntry(object->Fd(), object->Name(), isShortcut, entry)) {
    return Fail(zzplatform::ErrorFromErrno(errno));
  }
  fileSize->QuadPart = static_cast<LONGLONG>(entry.size);
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE file) {
  const std::shared_ptr<FileObject> object = zzplatform::FindHandle<FileObject>(file);
  if (object == nullptr) return FALSE;
  if (!object->HasAccess(kWriteRights)) return Fail(ERROR_ACCESS_DENIED);
  // The null device keeps nothing to flush.
  if (object->GetKind() == FileObject::Kind::kNullDevice) return TRUE;
  if (fsync(object->Fd()) != 0) return Fail(zzplatform::ErrorFromErrno(errno));
  return TRUE;
}

BOOL GetFileTime(HANDLE file, LPFILETIME creationTime, LPFILETIME lastAccessTime, LPFILETIME lastWriteTime) {
  const std::shared_ptr<FileObject> object = zzplatform::FindHandle<FileObject>(file);
  if (object == nullptr) return FALSE;
  zzplatform::FileEntry entry;
  const bool isShortcut = object->GetKind() == FileObject::Kind::kShortcut;
  if (!zzplatform::ReadFileEntry(object->Fd(), object->Name(), isShortcut, entry)) {
    return Fail(zzplatform::ErrorFromErrno(errno));
  }
  if (creationTime != nullptr) *creationTime = entry.creationTime;
  if (lastAccessTime != nullptr) *lastAccessTime = entry.lastAccessTime;
  if (lastWriteTime != nullptr) *lastWriteTime = entry.lastWriteTime;
  return TRUE;
}

BOOL SetFileTime(HANDLE file, const FILETIME* /*creationTime*/, const FILETIME* lastAccessTime,
                 const FILETIME* lastWriteTime) {
  const std::shared_ptr<FileObject> object = zzplatform::FindHandle<FileObject>(file);
  if (object == nullptr) return FALSE;
  // A shortcut's descriptor only names the link, whose times cannot be set through it.
  if (!object->HasAccess(FILE_WRITE_ATTRIBUTES) || object->GetKind() == FileObject::Kind::kShortcut) {
    return Fail(ERROR_ACCESS_DENIED);
  }
  // A time of 0 leaves the time as it is; all bits set (which stops further updates on Windows) too.
  const auto timeToSet = [](const FILETIME* time) {
    const uint64_t value = time == nullptr ? 0 : zzplatform::FileTimeValue(*time);
    if (value == 0 || value == UINT64_MAX) return timespec{0, UTIME_OMIT};
    return zzplatform::TimespecOf(*time);
  };
  const timespec times[2] = {timeToSet(lastAccessTime), timeToSet(lastWriteTime)};
  // The null device has no times of its own to keep.
  if (object->GetKind() == FileObject::Kind::kNullDevice) return TRUE;
  if (futimens(object->Fd(), times) != 0) return Fail(zzplatform::ErrorFromErrno(errno));
  return TRUE;
}

BOOL CloseHandle(HANDLE object) {
  // The pseudo handle of the process: closing it has no effect, as Microsoft documents.
  if (object == GetCurrentProcess()) return TRUE;
  return zzplatform::CloseHandleOf<zzplatform::KernelObject>(object) ? TRUE : FALSE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime) {
  if (fileTime == nullptr || systemTime == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const uint64_t ticks = zzplatform::FileTimeValue(*fileTime);
  if (ticks > static_cast<uint64_t>(INT64_MAX)) return Fail(ERROR_INVALID_PARAMETER);
  const int64_t milliseconds = static_cast<int64_t>(ticks) / kTicksPerMillisecond;
  const int64_t days = milliseconds / kMillisecondsPerDay;
  int64_t millisecondOfDay = milliseconds % kMillisecondsPerDay;
  int64_t year = 0;
  unsigned month = 0;
  unsigned day = 0;
  CivilFromDays(days - kDaysFrom1601To1970, year, month, day);
  systemTime->wYear = static_cast<WORD>(year);
  systemTime->wMonth = static_cast<WORD>(month);
  systemTime->wDay = static_cast<WORD>(day);
  // 1 January 1601 was a Monday (day 1; Sunday is 0).
  systemTime->wDayOfWeek = static_cast<WORD>((days + 1) % 7);
  systemTime->wMilliseconds = static_cast<WORD>(millisecondOfDay % 1000);
  millisecondOfDay /= 1000;
  systemTime->wSecond = static_cast<WORD>(millisecondOfDay % 60);
  systemTime->wMinute = static_cast<WORD>(millisecondOfDay / 60 % 60);
  systemTime->wHour = static_cast<WORD>(millisecondOfDay / 3600);
  return TRUE;
}

void GetSystemTimeAsFileTime(LPFILETIME systemTimeAsFileTime) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  *systemTimeAsFileTime = zzplatform::FileTimeOf(now.tv_sec, static_cast<uint32_t>(now.tv_nsec));
}

void GetSystemTime(LPSYSTEMTIME systemTime) {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  FileTimeToSystemTime(&now, systemTime);
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime) {
  if (systemTime == nullptr || fileTime == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const SYSTEMTIME& time = *systemTime;
  if (time.wYear < 1601 || time.wYear > kLastSystemTimeYear || time.wMonth < 1 || time.wMonth > 12 ||
      time.wDay < 1 || time.wDay > DaysInMonth(time.wYear, time.wMonth) || time.wHour > 23 ||
      time.wMinute > 59 || time.wSecond > 59 || time.wMilliseconds > 999) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  const int64_t days = DaysFromCivil(time.wYear, time.wMonth, time.wDay) + kDaysFrom1601To1970;
  const int64_t milliseconds = days * kMillisecondsPerDay +
                               ((time.wHour * 60 + time.wMinute) * 60 + time.wSecond) * 1000 +
                               time.wMilliseconds;
  const uint64_t ticks = static_cast<uint64_t>(milliseconds * kTicksPerMillisecond);
  fileTime->dwLowDateTime = static_cast<DWORD>(ticks);
  fileTime->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return TRUE;
}
