// File streams over real files in a temporary folder, and the text streams on top of them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/encodings/GSharedEncodings.h"
#include "core/errors/GException.h"
#include "core/errors/GFrameworkErrors.h"
#include "core/streams/GBin2TextStream.h"
#include "core/streams/GBufferedInStreamDecorator.h"
#include "core/streams/GFileStreams.h"
#include "core/streams/GText2BinStream.h"
#include "tests/support/StreamTestSupport.h"
#include "tests/support/TempFolderFixture.h"

namespace {

using GFileStreamsTest = TempFolderTest;

void WriteBytes(GOutStream& stream, const std::string& bytes) { stream.Write(BytesBuffer(bytes)); }

TEST_F(GFileStreamsTest, OutputStreamsCreateMissingFolders) {
  {
    GFileOutStream stream(Path("a/b/c/out.txt"), true);
    WriteBytes(stream, "hello");
  }
  EXPECT_EQ(ReadFile("a/b/c/out.txt"), "hello");
}

TEST_F(GFileStreamsTest, OutputStreamsTruncateOnlyWhenAsked) {
  WriteFile("file", "0123456789");
  {
    GFileOutStream stream(Path("file"), false);
    WriteBytes(stream, "ab");
    EXPECT_EQ(stream.GetSize(), 10u);
  }
  EXPECT_EQ(ReadFile("file"), "ab23456789");
  {
    GFileOutStream stream(Path("file"), true);
    WriteBytes(stream, "x");
  }
  EXPECT_EQ(ReadFile("file"), "x");
}

TEST_F(GFileStreamsTest, OutputStreamsSeekRewindAndReopenAfterClose) {
  GFileOutStream stream(Path("file"), true);
  WriteBytes(stream, "abc");
  EXPECT_EQ(stream.Seek(2), 2);
  WriteBytes(stream, "d");
  EXPECT_EQ(stream.GetSize(), 6u);
  stream.Rewind();
  WriteBytes(stream, "X");
  stream.Close();
  EXPECT_EQ(ReadFile("file"), std::string("Xbc\0\0d", 6));
  // Writing after Close opens the file again where writing stopped, without truncating it a second time.
  WriteBytes(stream, "Y");
  EXPECT_EQ(stream.Seek(-100), -2);
  WriteBytes(stream, "Z");
  stream.Close();
  EXPECT_EQ(ReadFile("file"), std::string("ZYc\0\0d", 6));
}

TEST_F(GFileStreamsTest, InputStreamsReadSkipAndRewind) {
  const std::string bytes = CountingBytes(3000);
  WriteFile("file", bytes);
  GFileInStream stream(Path("file"));
  EXPECT_EQ(stream.GetSize(), 3000u);
  GBuffer out;
  EXPECT_EQ(stream.Read(out, 10), 10);
  EXPECT_EQ(BytesOf(out), bytes.substr(0, 10));
  EXPECT_EQ(stream.Skip(2980), 2980);
  EXPECT_EQ(stream.Read(out, 100), 10);
  EXPECT_EQ(BytesOf(out), bytes.substr(2990));
  EXPECT_EQ(stream.Read(out, 100), GInStream::kEndOfData);
  EXPECT_EQ(stream.Skip(5), 0);
  stream.Rewind();
  EXPECT_EQ(stream.Skip(5000), 3000);
  stream.Rewind();
  EXPECT_EQ(ReadAll(stream, 0x7FFFFFFF), bytes);
}

TEST_F(GFileStreamsTest, ClonesShareTheFileWithPositionsOfTheirOwn) {
  const std::string bytes = CountingBytes(200000);
  WriteFile("file", bytes);
  GFileInStream stream(Path("file"));
  stream.Skip(100);
  std::vector<std::unique_ptr<GInStream>> clones;
  for (int i = 0; i < 4; ++i) clones.push_back(stream.Clone());
  std::vector<std::string> results(clones.size());
  std::vector<std::thread> readers;
  for (size_t i = 0; i < clones.size(); ++i) {
    readers.emplace_back([&, i] { results[i] = ReadAll(*clones[i], 1000 + static_cast<int32_t>(i) * 333); });
  }
  for (std::thread& reader : readers) reader.join();
  for (const std::string& result : results) EXPECT_EQ(result, bytes.substr(100));
  EXPECT_EQ(ReadAll(stream), bytes.substr(100));
}

TEST_F(GFileStreamsTest, OpenFailuresNameTheFile) {
  try {
    GFileInStream stream(Path("missing/file"));
    FAIL() << "opened a missing file";
  } catch (const PWin32SystemException& e) {
    EXPECT_EQ(e.GetSystemErrorCode(), static_cast<uint32_t>(ERROR_PATH_NOT_FOUND));
    const std::string description = Utf8Of(e.GetFullDescription().Resolve());
    EXPECT_EQ(description.find(Utf8Of(Path("missing/file").GetPathString())), 0u) << description;
  }
  WriteFile("file");
  const GPathName withZero(GString(u"Z:/tmp/file\0x", 13 * 2, GetUnicodeEncoding(), true));
  EXPECT_EQ(ErrorCodeOf([&] { GFileInStream stream(withZero); }), kErrorInvalidPath);
}

// A file written by the text writer (UTF-16 with its mark, as prefs files are) reads back through a buffered
// text reader that detects the encoding.
TEST_F(GFileStreamsTest, TextStreamsOverFiles) {
  {
    GText2BinStream writer(std::make_unique<GFileOutStream>(Path("prefs/Test.prefs"), true), nullptr);
    writer.SetEncoding(GetUnicodeEncoding(), true);
    writer.WriteText("#BEGINDICT");
    writer.WriteLineEnd();
    writer.WriteQuoted(GString("caf\xC3\xA9\n\"x\"", GetUTF8Encoding(), false));
    writer.WriteLineEnd();
  }
  EXPECT_EQ(ReadFile("prefs/Test.prefs").substr(0, 4), std::string("\xFF\xFE#\0", 4));

  GBin2TextStream reader(std::make_unique<GBufferedInStreamDecorator>(
                             std::make_unique<GFileInStream>(Path("prefs/Test.prefs")), 1024),
                         nullptr);
  EXPECT_EQ(reader.GetEncoding(), GetUnicodeEncoding());
  GString text;
  EXPECT_TRUE(reader.ReadWord(text));
  EXPECT_EQ(Utf8Of(text), "#BEGINDICT");
  reader.SkipBlanks(true);
  EXPECT_TRUE(reader.ReadQuoted(text));
  EXPECT_EQ(Utf8Of(text), "caf\xC3\xA9\r\n\"x\"");
}

}  // namespace
