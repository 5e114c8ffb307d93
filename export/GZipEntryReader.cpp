#include "export/GZipEntryReader.h"

#include <algorithm>

namespace {

constexpr uLong kMethodStored = 0;
constexpr uLong kMethodDeflated = Z_DEFLATED;
// Bit 6 of the flags: strong encryption, which the reader does not know.
constexpr uLong kFlagStrongEncryption = 0x0040;

}  // namespace

GZipEntryReader::GZipEntryReader(unzFile archive, const unz_file_info64& info) : fArchive(archive), fInfo(info) {}

GZipEntryReader::~GZipEntryReader() {
  if (fOpen) Close();
}

bool GZipEntryReader::Open(const GBuffer& password, uint64_t sizeLimit) {
  if (fOpen) return false;
  const bool encrypted = (fInfo.flag & GZipCryptoKeys::kFlagEncrypted) != 0;
  if ((fInfo.compression_method != kMethodStored && fInfo.compression_method != kMethodDeflated) ||
      (fInfo.flag & kFlagStrongEncryption) != 0 || fInfo.uncompressed_size > sizeLimit ||
      (encrypted && password.IsEmpty())) {
    return false;
  }
  int method = 0;
  int level = 0;
  if (unzOpenCurrentFile2(fArchive, &method, &level, 1) != UNZ_OK) return false;
  fOpen = true;
  fSizeLimit = sizeLimit;
  fRawLeft = fInfo.compressed_size;
  fCrc = crc32(0L, Z_NULL, 0);
  if (encrypted) {
    fKeys.emplace(password);
    uint8_t header[GZipCryptoKeys::kHeaderSize];
    const uint8_t check = GZipCryptoKeys::GetCheckByte(fInfo.flag, fInfo.crc, fInfo.dosDate);
    // The header is read plain here: the keys decrypt it themselves, then the data.
    const bool headerRead = fRawLeft >= GZipCryptoKeys::kHeaderSize &&
                            unzReadCurrentFile(fArchive, header, GZipCryptoKeys::kHeaderSize) ==
                                GZipCryptoKeys::kHeaderSize;
    if (!headerRead || !fKeys->DecryptHeader(header, check)) {
      Close();
      return false;
    }
    fRawLeft -= GZipCryptoKeys::kHeaderSize;
  }
  if (fInfo.compression_method == kMethodDeflated) {
    if (inflateInit2(&fStream, -MAX_WBITS) != Z_OK) {
      Close();
      return false;
    }
    fInflating = true;
  }
  return true;
}

int32_t GZipEntryReader::Read(uint8_t* buffer, int32_t size) {
  if (!fOpen || fFailed || size < 0) return -1;
  if (fEnded || size == 0) return 0;
  const int32_t count = fInflating ? ReadDeflated(buffer, size) : ReadStored(buffer, size);
  if (count < 0) return Fail();
  if (count == 0) {
    fEnded = true;
    return 0;
  }
  fProduced += static_cast<uint64_t>(count);
  if (fProduced > fInfo.uncompressed_size || fProduced > fSizeLimit) return Fail();
  fCrc = crc32(fCrc, buffer, static_cast<uInt>(count));
  return count;
}

bool GZipEntryReader::Close() {
  if (!fOpen) return false;
  if (fInflating) inflateEnd(&fStream);
  fInflating = false;
  fOpen = false;
  const bool closed = unzCloseCurrentFile(fArchive) == UNZ_OK;
  return closed && fEnded && !fFailed && fProduced == fInfo.uncompressed_size && fCrc == fInfo.crc;
}

bool GZipEntryReader::ReadRaw(uint32_t count) {
  const int read = unzReadCurrentFile(fArchive, fInput, count);
  if (read <= 0) return false;
  if (fKeys) fKeys->Decrypt(fInput, static_cast<size_t>(read));
  fRawLeft -= static_cast<uint64_t>(read);
  fStream.next_in = fInput;
  fStream.avail_in = static_cast<uInt>(read);
  return true;
}

int32_t GZipEntryReader::ReadStored(uint8_t* buffer, int32_t size) {
  if (fRawLeft == 0) return 0;
  const uint32_t wanted = static_cast<uint32_t>(std::min<uint64_t>({fRawLeft, sizeof fInput, uint64_t(size)}));
  if (!ReadRaw(wanted)) return -1;
  const int32_t count = static_cast<int32_t>(fStream.avail_in);
  std::copy_n(fInput, count, buffer);
  fStream.avail_in = 0;
  return count;
}

int32_t GZipEntryReader::ReadDeflated(uint8_t* buffer, int32_t size) {
  fStream.next_out = buffer;
  fStream.avail_out = static_cast<uInt>(size);
  while (fStream.avail_out == static_cast<uInt>(size)) {
    if (fStream.avail_in == 0 && fRawLeft > 0 &&
        !ReadRaw(static_cast<uint32_t>(std::min<uint64_t>(fRawLeft, sizeof fInput)))) {
      return -1;
    }
    const int result = inflate(&fStream, Z_NO_FLUSH);
    if (result == Z_STREAM_END) {
      fRawLeft = 0;  // what follows the compressed stream is no data of the entry
      break;
    }
    // Without input left, an unfinished stream is data that ends early.
    if (result != Z_OK && !(result == Z_BUF_ERROR && (fStream.avail_in > 0 || fRawLeft > 0))) return -1;
  }
  return size - static_cast<int32_t>(fStream.avail_out);
}

int32_t GZipEntryReader::Fail() {
  fFailed = true;
  return -1;
}
