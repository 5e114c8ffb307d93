#include "apps/zozuriror/ZipPackageWriter.h"

#include <ctime>
#include <random>

#include "core/files/GPlatformPathText.h"
#include "export/GZipCrypto.h"
#include "export/GZipFileFunctions.h"

namespace {

// Version made by: Unix (3, so that readers take the upper half of the external attributes as permissions),
// format 2.0.
constexpr uLong kVersionMadeBy = (3u << 8) | 20u;

tm_zip Now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  tm_zip date{};
  date.tm_sec = static_cast<uInt>(local.tm_sec);
  date.tm_min = static_cast<uInt>(local.tm_min);
  date.tm_hour = static_cast<uInt>(local.tm_hour);
  date.tm_mday = static_cast<uInt>(local.tm_mday);
  date.tm_mon = static_cast<uInt>(local.tm_mon);
  date.tm_year = static_cast<uInt>(local.tm_year + 1900);
  return date;
}

}  // namespace

std::string DeflateRaw(const std::string& data) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return "";
  std::string compressed(deflateBound(&stream, data.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(&compressed[0]);
  stream.avail_out = static_cast<uInt>(compressed.size());
  const int result = deflate(&stream, Z_FINISH);
  compressed.resize(stream.total_out);
  deflateEnd(&stream);
  return result == Z_STREAM_END ? compressed : "";
}

uint32_t Crc32Of(const std::string& data) {
  return static_cast<uint32_t>(
      crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

ZipPackageWriter::ZipPackageWriter(const GPathName& archive) {
  zlib_filefunc64_def functions;
  FillPlatformZipFileFunctions(functions);
  const std::u16string path = GToPlatformPathText(archive);
  fArchive = zipOpen2_64(path.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
}

ZipPackageWriter::~ZipPackageWriter() {
  if (fArchive != nullptr) Close();
}

ZipPackageWriter::RawEntry ZipPackageWriter::MakeEntry(const std::string& name, const std::string& data,
                                                       const std::string& password, int method) {
  RawEntry entry;
  entry.name = name;
  entry.method = method;
  entry.crc = Crc32Of(data);
  entry.uncompressedSize = data.size();
  entry.data = method == Z_DEFLATED ? DeflateRaw(data) : data;
  if (!password.empty()) {
    GZipCryptoKeys keys(GBuffer(password.data(), static_cast<int32_t>(password.size())));
    uint8_t random[GZipCryptoKeys::kRandomHeaderBytes];
    std::random_device source;
    for (uint8_t& byte : random) byte = static_cast<uint8_t>(source());
    uint8_t header[GZipCryptoKeys::kHeaderSize];
    keys.EncryptHeader(random, GZipCryptoKeys::GetCheckByte(0, entry.crc, 0), header);
    keys.Encrypt(reinterpret_cast<uint8_t*>(&entry.data[0]), entry.data.size());
    entry.data.insert(0, reinterpret_cast<const char*>(header), sizeof header);
    entry.flags = GZipCryptoKeys::kFlagEncrypted;
  }
  return entry;
}

bool ZipPackageWriter::AddEntry(const std::string& name, const std::string& data, const std::string& password,
                                uint32_t externalAttributes) {
  RawEntry entry = MakeEntry(name, data, password);
  entry.externalAttributes = externalAttributes;
  return AddRawEntry(entry);
}

bool ZipPackageWriter::AddRawEntry(const RawEntry& entry) {
  if (fArchive == nullptr) return false;
  zip_fileinfo info{};
  info.tmz_date = Now();
  info.external_fa = entry.externalAttributes;
  const bool written =
      zipOpenNewFileInZip4_64(fArchive, entry.name.c_str(), &info, nullptr, 0,
                              entry.extraField.empty() ? nullptr : entry.extraField.data(),
                              static_cast<uInt>(entry.extraField.size()), nullptr, entry.method, Z_DEFAULT_COMPRESSION,
                              1, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, kVersionMadeBy, entry.flags, 0) == ZIP_OK &&
      zipWriteInFileInZip(fArchive, entry.data.data(), static_cast<unsigned>(entry.data.size())) == ZIP_OK &&
      zipCloseFileInZipRaw64(fArchive, entry.uncompressedSize, entry.crc) == ZIP_OK;
  fFailed = fFailed || !written;
  return written;
}

bool ZipPackageWriter::Close() {
  if (fArchive == nullptr) return false;
  const bool closed = zipClose(fArchive, nullptr) == ZIP_OK;
  fArchive = nullptr;
  return closed && !fFailed;
}
