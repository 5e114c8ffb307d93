// ZipPackageWriter: writes a zip archive with minizip's zip writer, through the platform's file calls as the
// plug-in reads them. Every entry is handed to minizip raw: deflated here and, given a password, encrypted
// here with traditional zip encryption (GZipCrypto.h), since Debian's minizip marks an entry encrypted but
// writes its data plain.
#pragma once

#include <zip.h>

#include <cstdint>
#include <string>

#include "core/files/GPathName.h"
#include "core/memory/GNonCopyable.h"

class ZipPackageWriter : private GNonCopyable {
 public:
  // The external attributes of a file entry: Unix permissions rw-r--r-- in the upper half.
  static constexpr uint32_t kFileAttributes = 0644u << 16;

  // An entry as minizip stores it: the data as it stands in the archive (after compression and
  // encryption), and what the headers say of it.
  struct RawEntry {
    std::string name;        // the name's bytes
    std::string extraField;  // of the central directory
    int method = Z_DEFLATED;
    uint32_t flags = 0;      // general-purpose flags
    uint32_t crc = 0;
    uint64_t uncompressedSize = 0;
    uint32_t externalAttributes = kFileAttributes;
    std::string data;
  };

  // Creates or replaces the archive file; IsOpen tells whether that worked. A path that no platform call can
  // be given as it stands (GToPlatformPathText) is refused with kErrorInvalidPath.
  explicit ZipPackageWriter(const GPathName& archive);
  // Closes an archive still open.
  ~ZipPackageWriter();

  bool IsOpen() const { return fArchive != nullptr; }
  // The raw form of an entry: the data stored or deflated (method), encrypted with the password's bytes when
  // the password is not empty.
  static RawEntry MakeEntry(const std::string& name, const std::string& data, const std::string& password,
                            int method = Z_DEFLATED);
  // Adds MakeEntry's entry of the data, deflated.
  bool AddEntry(const std::string& name, const std::string& data, const std::string& password,
                uint32_t externalAttributes = kFileAttributes);
  bool AddRawEntry(const RawEntry& entry);
  // Writes the central directory and closes the file; false when anything failed since the archive opened.
  bool Close();

 private:
  zipFile fArchive = nullptr;
  bool fFailed = false;
};

// The data deflated raw (without zlib's header), as zip entries hold it.
std::string DeflateRaw(const std::string& data);
// The CRC-32 of the data.
uint32_t Crc32Of(const std::string& data);
