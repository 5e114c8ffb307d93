// GZipEntryReader: reads the data of the current entry of an archive that minizip has open. minizip delivers
// the entry's raw data; the reader decrypts it when the entry is encrypted (traditional zip encryption,
// GZipCrypto.h), inflates it when it is deflated, stops at a size limit and checks the size and the CRC-32
// at the end. Debian's minizip cannot decrypt at all (it refuses every password), which is why it is asked
// for raw data only. At most one entry of an archive is open at a time; the reader closes its entry at the
// latest when it goes.
#pragma once

#include <unzip.h>
#include <zlib.h>

#include <cstdint>
#include <optional>

#include "core/memory/GNonCopyable.h"
#include "core/text/GBuffer.h"
#include "export/GZipCrypto.h"

class GZipEntryReader : private GNonCopyable {
 public:
  // The archive, positioned on the entry the information describes; both stay valid while the reader lives.
  GZipEntryReader(unzFile archive, const unz_file_info64& info);
  ~GZipEntryReader();

  // Opens the entry with the password's bytes (empty: none). False when the entry cannot be read: stored
  // other than plain or deflated, declared larger than sizeLimit, encrypted without a password or with one
  // that fails the header's check byte, or refused by minizip.
  bool Open(const GBuffer& password, uint64_t sizeLimit);
  // Reads up to size bytes of the entry's data; answers their count, 0 at the end of the data, or -1 when
  // the data cannot be read: minizip's read error, data that does not inflate or ends early, more data than
  // the entry declares or the limit allows.
  int32_t Read(uint8_t* buffer, int32_t size);
  // Closes the entry; true only when minizip closes it and the whole data was read with the declared size
  // and CRC-32 (a wrong password that passed the check byte fails here).
  bool Close();

 private:
  // Reads the next raw bytes into fInput, decrypted; false on a read error or raw data that ends early.
  bool ReadRaw(uint32_t count);
  int32_t ReadStored(uint8_t* buffer, int32_t size);
  int32_t ReadDeflated(uint8_t* buffer, int32_t size);
  // Refuses the rest of the entry; answers -1.
  int32_t Fail();

  unzFile fArchive;
  const unz_file_info64& fInfo;
  bool fOpen = false;
  std::optional<GZipCryptoKeys> fKeys;  // set for an encrypted entry
  uint64_t fSizeLimit = 0;
  uint64_t fRawLeft = 0;  // raw bytes of the data that minizip has not delivered yet
  uint64_t fProduced = 0;
  uint32_t fCrc = 0;
  bool fInflating = false;  // fStream is set up for inflating
  bool fEnded = false;      // the data was read to its end
  bool fFailed = false;
  z_stream fStream{};
  uint8_t fInput[16384];
};
