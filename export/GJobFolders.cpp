#include "export/GJobFolders.h"

#include <QFile>
#include <QFileInfo>

#include <string>

#include "core/errors/GException.h"
#include "core/errors/GFrameworkErrors.h"
#include "core/files/GFileSystem.h"
#include "core/files/GSpecialFolders.h"
#include "core/streams/GFileStreams.h"
#include "export/GWindowsDeviceNames.h"
#include "qtcore/GQUIConversions.h"
#include "zozuriror/ipc/GZozurirorJob.h"

namespace {

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;

// Takes every permission of group and others away (from a folder that existed before); false when that is
// not allowed.
bool MakePrivate(const GPathName& folder) { return QFile::setPermissions(ToQtFilePath(folder), kOwnerOnly); }

[[noreturn]] void RefuseJobRoot(const GPathName& root) {
  throw GCustomException(kErrorAccessDenied,
                         GString("The job folder ") + root.GetDisplayText() +
                             GString(" is a link or belongs to another user; no PDF is written there."));
}

// Whether the folder has the owner of the user's own application data folder (on systems without owners
// of files every folder has).
bool IsTheUsersOwn(const GPathName& folder) {
  const QFileInfo own(ToQtFilePath(GetSpecialFolder(kSpecialFolderUserAppData)));
  return QFileInfo(ToQtFilePath(folder)).ownerId() == own.ownerId();
}

}  // namespace

GString MakeSafeFolderName(const GString& zozurirorName) {
  static const QString kReserved = QStringLiteral("/\\:*?\"<>|");
  QString name = ToQString(zozurirorName);
  for (QChar& c : name) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7F || kReserved.contains(c)) c = QLatin1Char('_');
  }
  for (int i = name.size() - 1; i >= 0 && (name[i] == QLatin1Char('.') || name[i] == QLatin1Char(' ')); --i) {
    name[i] = QLatin1Char('_');
  }
  if (IsWindowsDeviceName(name)) name.prepend(QLatin1Char('_'));
  return ToGString(name);
}

void GetJobRootFolder(GPathName& out) {
  const GPathName temporary = GetSpecialFolder(kSpecialFolderTemporary);
  out = GPathName(temporary, GetJobUserName());
  if (QFileInfo(ToQtFilePath(out)).isSymLink()) RefuseJobRoot(out);
  if (!IsFolder(out)) CreateFolder(out);
  if (!IsTheUsersOwn(out)) RefuseJobRoot(out);
  // Without a user name the root is the temporary folder itself, whose permissions are not the plug-in's.
  if (out != temporary && !MakePrivate(out)) RefuseJobRoot(out);
}

GPathName GetJobFolder(const GString& zozurirorName) {
  GPathName root;
  GetJobRootFolder(root);
  const GPathName folder(root, MakeSafeFolderName(zozurirorName));
  if (folder == root || !folder.IsInside(root)) {
    throw GCustomException(kErrorInvalidArgument, GString("No job folder can be made of the Zozuriror name \"") +
                                                      zozurirorName + GString("\"."));
  }
  return folder;
}

void MakeUniquePDFPath(const GPathName& folder, const GString& baseName, GPathName& out) {
  if (!IsFolder(folder)) CreateFolder(folder);
  // A document named like a device would have its PDF written into the device.
  const GString fileName = (IsWindowsDeviceName(ToQString(baseName + GString(".pdf"))) ? GString("_") : GString()) +
                           baseName + GString(".pdf");
  out = GPathName(folder, fileName);
  if (!IsFileNoThrow(out) && !IsFolderNoThrow(out)) return;
  GPathName subfolder(folder, "XXXXX");
  CreateUniqueFolder(subfolder);
  out = GPathName(subfolder, fileName);
}

GPathName CreateExtractionFolder() {
  const GPathName temporary = GetSpecialFolder(kSpecialFolderTemporary);
  GPathName folder(temporary, "XXXXX");
  try {
    CreateUniqueFolder(folder);  // new folders are the user's own
  } catch (const GException&) {
    // The unique name's failure does not say why; the temporary folder itself does.
    CheckFolderTakesFiles(temporary);
    throw;
  }
  return folder;
}

void CheckFileCanBeWritten(const GPathName& file) {
  constexpr int32_t kProbeBytes = 64 * 1024;
  try {
    GFile probe(file, kFileWrite | kFileCreateAlways);
    probe.Write(GBuffer(std::string(kProbeBytes, '\0').data(), kProbeBytes));
  } catch (const GException&) {
    DeleteFileNoThrow(file);
    throw;
  }
  DeleteFileNoThrow(file);
}

void CheckFolderTakesFiles(const GPathName& folder) {
  // The probe is a file made anew (CREATE_NEW), so that no file the folder holds is ever emptied or deleted.
  constexpr int32_t kProbeNames = 100;
  for (int32_t number = 1; number <= kProbeNames; ++number) {
    const GPathName probe(folder, GString("Zozuriror write check ") + GString(number) + GString(".tmp"));
    if (CreateFile(probe)) {
      CheckFileCanBeWritten(probe);
      return;
    }
  }
}

GPathName GetPDFPresetFolder() {
  return GPathName(GPathName(GPathName(GetSpecialFolder(kSpecialFolderRoamingAppData), "Adobe"), "Adobe PDF"),
                   "Settings");
}
