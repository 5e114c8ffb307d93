#include "saveas/GCPTZozurirorHandOff.h"

#include <QUrl>
#include <QUrlQuery>

#include "qtcore/GQUIConversions.h"
#include "saveas/GCPTSaveAsProperties.h"

namespace {

// Applications of versions above this one, and the one of version 666, take packages as file URLs.
constexpr int32_t kLastVersionWithPackagePaths = 637639;
constexpr int32_t kVersionWithPackageURLs = 666;

GZozurirorHandOff SubmitJobPath(const GCPTSaveAsProperties& properties, const GPathName& path) {
  GZozurirorJob job;
  job.UserName = GetJobUserName();
  job.JobPath = path;
  job.PrinterName = properties.GetZozurirorName();
  job.PortName = GetZozurirorPortName();
  job.CopyCount = 1;
  return SubmitZozurirorJob(job);
}

}  // namespace

GZozurirorHandOff SubmitFileToZozuriror(const GCPTSaveAsProperties& properties, const GPathName& file) {
  return file.IsEmpty() ? GZozurirorHandOff::kNotSent : SubmitJobPath(properties, file);
}

GString MakePackageHandOffText(const GPathName& package, int32_t version) {
  const GString path = package.GetPlatformText();
  if (version <= kLastVersionWithPackagePaths && version != kVersionWithPackageURLs) return path;
  QUrl url;
  url.setScheme(QStringLiteral("file"));
  url.setPath(ToQString(path), QUrl::DecodedMode);
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("isinddpkg"), QStringLiteral("true"));
  url.setQuery(query);
  return ToGString(QString::fromLatin1(url.toEncoded(QUrl::FullyEncoded)));
}

GZozurirorHandOff SubmitPackageToZozuriror(const GCPTSaveAsProperties& properties, const GPathName& package) {
  if (package.IsEmpty()) return GZozurirorHandOff::kNotSent;
  return SubmitJobPath(properties, GPathName(MakePackageHandOffText(package, properties.GetZozurirorVersion())));
}
