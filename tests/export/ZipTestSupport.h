// The zip tests' fixture: packages written with minizip's writer (the stand-in's ZipPackageWriter) into a
// fresh folder, opened with the plug-in's reader, and the diagnostics sent meanwhile.
#pragma once

#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "apps/zozuriror/ZipPackageWriter.h"
#include "core/messages/GDiagnostics.h"
#include "export/ZipArchive.h"
#include "tests/support/ExceptionTestSupport.h"
#include "tests/support/TempFolderFixture.h"
#include "ui/GQUIConversions.h"

using RawEntry = ZipPackageWriter::RawEntry;

inline RawEntry MakeEntry(const std::string& name, const std::string& data, const std::string& password = "",
                          int method = Z_DEFLATED) {
  return ZipPackageWriter::MakeEntry(name, data, password, method);
}

class ZipTest : public TempFolderTest, private GDiagnosticListener {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    AddDiagnosticListener(this);
  }
  void TearDown() override {
    RemoveDiagnosticListener(this);
    TempFolderTest::TearDown();
  }

  void WritePackage(const std::string& relative, const std::vector<RawEntry>& entries) const {
    ZipPackageWriter writer(Path(relative));
    ASSERT_TRUE(writer.IsOpen());
    for (const RawEntry& entry : entries) ASSERT_TRUE(writer.AddRawEntry(entry));
    ASSERT_TRUE(writer.Close());
  }

  QString QtPath(const std::string& relative = "") const { return ToQtFilePath(Path(relative)); }

  // The archive, opened and on its first entry.
  std::unique_ptr<Talvaro::ZipArchive> Open(const std::string& relative, int32_t expectedEntries) const {
    auto archive = std::make_unique<Talvaro::ZipArchive>(QtPath(relative));
    EXPECT_EQ(archive->OpenArchive(), expectedEntries);
    return archive;
  }

  // The diagnostics sent since the test began, one "context: text" each.
  const std::vector<std::string>& Diagnostics() const { return fDiagnostics; }

 private:
  void OnDiagnostic(int32_t level, const GString& context, const GString& text) override {
    EXPECT_EQ(level, kDiagnosticFailure);
    fDiagnostics.push_back(Utf8Of(context) + ": " + Utf8Of(text));
  }

  std::vector<std::string> fDiagnostics;
};
