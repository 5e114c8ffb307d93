// The system information report: its groups and lines, from the processor to the memory; on Linux also of
// the systems that ZZ_WINDOWS_VERSION makes the platform play.
#include "zozuriror/system/windows/PWin32SystemInfo.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/PosixMapping.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/StringTablesFixture.h"
#include "zozuriror/system/windows/GMachineInfo.h"

#if ZZ_POSIX_MAPPING
#include <unistd.h>
#endif

namespace {

struct ReportLine {
  std::string label;
  std::string value;  // with its unit
};

// The report's lines, each split at its tab; false when a line has no tab or does not end in a line feed.
bool ParseReport(const std::string& report, std::vector<ReportLine>& lines) {
  if (report.empty() || report.back() != '\n') return false;
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) return false;
    lines.push_back({line.substr(0, tab), line.substr(tab + 1)});
  }
  return true;
}

std::vector<std::string> Labels(const std::vector<ReportLine>& lines) {
  std::vector<std::string> labels;
  for (const ReportLine& line : lines) labels.push_back(line.label);
  return labels;
}

std::vector<ReportLine> Report() {
  PWin32SystemInfo info;
  GString report;
  info.WriteReport(report);
  std::vector<ReportLine> lines;
  EXPECT_TRUE(ParseReport(Utf8(report), lines)) << Utf8(report);
  return lines;
}

using SystemInfoReportTest = StringTablesTest;

TEST_F(SystemInfoReportTest, HasTheProcessorTheVersionAndTheMemoryInGroups) {
  const ScopedEnvironmentVariable noChoice("ZZ_WINDOWS_VERSION", std::nullopt);
  const std::vector<ReportLine> lines = Report();
  const std::vector<std::string> expected = {
      "Processor Name:", "Num Processors:", "",
      "Windows Major Version:", "Windows Minor Version:", "Build number:", "Platform ID:",
      "Service Pack Description:", "",
      "Memory Total physical:", "Memory Available physical:", "Memory Total pagefile:",
      "Memory Available pagefile:", "Memory Total virtual:", "Memory Available virtual:", ""};
  ASSERT_EQ(Labels(lines), expected);

  GString processor;
  GetProcessorName(processor);
  EXPECT_EQ(lines[0].value, Utf8(processor));
  EXPECT_EQ(lines[1].value, std::to_string(std::thread::hardware_concurrency()));
  EXPECT_EQ(lines[6].value, "2");
  EXPECT_EQ(lines[7].value, "");
  // Group ends hold only the tab.
  EXPECT_EQ(lines[2].value, "");
#if ZZ_POSIX_MAPPING
  // The system the platform plays by default, and the machine's memory.
  EXPECT_EQ(lines[3].value, "10");
  EXPECT_EQ(lines[4].value, "0");
  EXPECT_EQ(lines[5].value, "19045");
  const unsigned long long totalMiB =
      static_cast<unsigned long long>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE) / (1024 * 1024);
  EXPECT_EQ(lines[9].value, std::to_string(totalMiB) + " MB");
#endif
  for (size_t index = 3; index < 6; ++index) {
    EXPECT_FALSE(lines[index].value.empty()) << lines[index].label;
    EXPECT_EQ(lines[index].value.find_first_not_of("0123456789"), std::string::npos) << lines[index].label;
  }
  for (size_t index = 9; index < 15; ++index) {
    const std::string& value = lines[index].value;
    ASSERT_GT(value.size(), 3u);
    EXPECT_EQ(value.substr(value.size() - 3), " MB") << lines[index].label;
    EXPECT_EQ(value.find_first_not_of("0123456789"), value.size() - 3) << lines[index].label;
  }
}

#if ZZ_POSIX_MAPPING
TEST_F(SystemInfoReportTest, AServerEditionSaysSo) {
  const ScopedEnvironmentVariable server2003("ZZ_WINDOWS_VERSION", "5.2.3790 server");
  const std::vector<ReportLine> lines = Report();
  const std::vector<std::string> labels = Labels(lines);
  ASSERT_EQ(labels.size(), 17u);
  EXPECT_EQ(labels[8], "Windows Server version");
  EXPECT_EQ(lines[8].value, "");
  EXPECT_EQ(labels[9], "");
  EXPECT_EQ(lines[3].value, "5");
  EXPECT_EQ(lines[4].value, "2");
}

TEST_F(SystemInfoReportTest, AVersionThatCannotBeReadLeavesItsGroupEmpty) {
  const ScopedEnvironmentVariable unreadable("ZZ_WINDOWS_VERSION", "not a version");
  const std::vector<std::string> labels = Labels(Report());
  ASSERT_EQ(labels.size(), 11u);
  EXPECT_EQ(labels[2], "");
  EXPECT_EQ(labels[3], "");
  EXPECT_EQ(labels[4], "Memory Total physical:");
}
#endif

}  // namespace
