// File streams. A file is opened through a file object, GFileBase<PWin32FileImp>, which keeps the platform
// handle, the logical position and the cached size, and guards every transfer with its lock. Input streams
// share their file object with their clones, each clone reading from a position of its own; an output stream
// owns its file object.
//
// Every platform call runs with the file's path as exception context, and a failing call throws
// PWin32SystemException, so that the error names the file.
#pragma once

#include <cstdint>
#include <memory>

#include "core/files/GPathName.h"
#include "core/memory/GCriticalSection.h"
#include "core/memory/GFastAllocator.h"
#include "core/memory/GNonCopyable.h"
#include "core/streams/GInStream.h"
#include "core/streams/GOutStream.h"

// Open modes of a file object, as bits.
enum GFileOpenMode : uint32_t {
  kFileRead = 1,
  kFileWrite = 2,
  kFileOpenAlways = 4,    // create the file (and its folder) when missing
  kFileCreateAlways = 8,  // create or truncate; without this and kFileOpenAlways: open an existing file
  kFileShareRead = 16,    // with kFileShareWrite: share for reading too
  kFileShareWrite = 32,   // share for writing instead of reading (reading is shared by default)
  kFileWriteThrough = 64,
};

// The Windows side of an open file: the file handle and the calls on it. Failures throw
// PWin32SystemException with the thread's last error.
class PWin32FileImp : private GNonCopyable {
 public:
  PWin32FileImp() = default;
  // Closes the handle.
  ~PWin32FileImp();

  // Opens the file, which must not be open yet, with the GFileOpenMode bits. An existing file keeps its
  // attributes, a new one gets normal attributes. A path that no platform call can take (GToPlatformPathText)
  // throws kErrorInvalidPath.
  void Open(const GPathName& path, uint32_t mode);
  void Close();
  bool IsOpen() const { return fHandle != nullptr; }
  void SetPosition(uint64_t position);
  // Reads up to count bytes into data; answers the number read, 0 at the end of the file.
  uint32_t Read(void* data, uint32_t count);
  // Writes all count bytes (a file that takes no more throws ERROR_DISK_FULL).
  void Write(const void* data, uint32_t count);
  // Makes what was written reach the disk.
  void Flush();
  uint64_t GetSize();
  // The size in the file's directory entry, for a file that is not open.
  static uint64_t GetEntrySize(const GPathName& path);

 private:
  void* fHandle = nullptr;  // the platform handle (HANDLE) of the open file; null while closed
};

// A file object: the path, the open mode, the logical position (where the next transfer starts) and the
// cached size. The file is opened on construction and closed by Close or destruction; a write after Close
// opens it again.
template <typename Imp>
class GFileBase : public GFastAllocatable, private GNonCopyable {
 public:
  // Opens the file at once; with kFileOpenAlways a missing parent folder is created first.
  GFileBase(const GPathName& path, uint32_t mode);

  // Reads up to maxBytes from position on; kEndOfData when there is nothing there.
  int32_t ReadAt(uint64_t position, GBuffer& out, int32_t maxBytes);
  // Writes all of data at the logical position and advances it.
  void Write(const GBuffer& data);
  uint64_t GetPosition() const { return fPosition; }
  void SetPosition(uint64_t position);
  // From the open handle, or from the directory entry when the file is closed; cached.
  uint64_t GetSize();
  void Close();
  const GPathName& GetPath() const { return fPath; }

 private:
  static constexpr uint64_t kUnknownSize = ~uint64_t{0};

  // Opens the file again after Close; a file created with truncation is not truncated a second time.
  void Reopen();
  // Moves the platform position to the logical one when they may differ.
  void SyncPosition();
  uint64_t GetSizeLocked();

  Imp fPlatform;
  GPathName fPath;
  uint32_t fMode;
  bool fPositionPending = false;  // the platform position must be set before the next transfer
  uint64_t fPosition = 0;
  uint64_t fSize = kUnknownSize;
  GCriticalSection fLock;
};

using GFile = GFileBase<PWin32FileImp>;

// Reads a file. The file is opened for reading (shared for reading) on construction.
class GFileInStream : public GInStream {
 public:
  explicit GFileInStream(const GPathName& path);

  // A reader of the same open file, at the same position.
  std::unique_ptr<GInStream> Clone() override;
  int32_t Read(GBuffer& out, int32_t maxBytes) override;
  // Advances at most to the end of the file.
  int64_t Skip(int64_t count) override;
  void Rewind() override { fPosition = 0; }
  uint64_t GetSize() { return fFile->GetSize(); }

 private:
  GFileInStream(std::shared_ptr<GFile> file, uint64_t position);

  std::shared_ptr<GFile> fFile;
  uint64_t fPosition = 0;
};

// Writes a file, which is created (with its missing folders) when it does not exist.
class GFileOutStream : public GOutStream {
 public:
  // With truncate, an existing file is emptied first; otherwise writing starts at its first byte.
  GFileOutStream(const GPathName& path, bool truncate);

  int32_t Write(const GBuffer& data) override;
  // Moves the write position offset bytes on (not before the first byte); answers the distance moved.
  int64_t Seek(int64_t offset) override;
  void Rewind() override { fFile->SetPosition(0); }
  void Close() override { fFile->Close(); }
  uint64_t GetSize() { return fFile->GetSize(); }

 private:
  std::unique_ptr<GFile> fFile;
};
