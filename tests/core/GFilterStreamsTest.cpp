// The filters GHexDecode and GDecryptInStream, and the stored-password chain built from them.
#include <gtest/gtest.h>

#include <string>

#include "core/errors/GFrameworkErrors.h"
#include "core/streams/GDecryptConstants.h"
#include "core/streams/GDecryptInStream.h"
#include "core/streams/GHexDecode.h"
#include "core/streams/GMemoryInStream.h"
#include "tests/support/FrameworkFixture.h"
#include "tests/support/StreamTestSupport.h"

namespace {

using GHexDecodeTest = FrameworkTest;

TEST_F(GHexDecodeTest, DecodesDigitPairsUpToTheEndMark) {
  const struct {
    std::string text;
    std::string bytes;
  } cases[] = {
      {"48 65 6C6C6F>", "Hello"},
      {"4>", "\x40"},
      {"4>41", "\x40"},               // nothing after the end mark is read
      {"\t4\n8\r\x0B\b 6 f>", "Ho"},  // blank bytes between the digits of a pair
      {"6a6B", "jk"},                 // the end of the data ends it too
      {"6", "\x60"},
      {">", ""},
      {"", ""},
      {"  \n", ""},
  };
  for (const auto& c : cases) {
    for (int32_t readSize : {1, 2, 100}) {
      const GBuffer text = BytesBuffer(c.text);
      GMemoryInStream source(text);
      GHexDecode decode(source);
      EXPECT_EQ(ReadAll(decode, readSize), c.bytes) << c.text << " read by " << readSize;
      GBuffer out;
      EXPECT_EQ(decode.Read(out, 1), GInStream::kEndOfData);
    }
  }
}

TEST_F(GHexDecodeTest, OtherCharactersAreInvalidData) {
  for (const char* text : {"4G", "41\x0C", "41 x>", "0x41"}) {
    const GBuffer data = BytesBuffer(text);
    GMemoryInStream source(data);
    GHexDecode decode(source);
    EXPECT_EQ(ErrorCodeOf([&] { ReadAll(decode); }), kErrorInvalidDataToDecode) << text;
  }
}

TEST_F(GHexDecodeTest, RewindAndCloneStartAfresh) {
  const GBuffer text = BytesBuffer("41 4 2 43>");
  GMemoryInStream source(text);
  GHexDecode decode(source);
  GBuffer out;
  ASSERT_EQ(decode.Read(out, 1), 1);
  std::unique_ptr<GInStream> clone = decode.Clone();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(ReadAll(decode), "BC");
  EXPECT_EQ(ReadAll(*clone), "BC");
  decode.Rewind();
  EXPECT_EQ(ReadAll(decode), "ABC");
}

TEST(GDecryptInStreamTest, UndoesTheScrambling) {
  std::string clear;
  std::string scrambled;
  for (int byte = 0; byte < 256; ++byte) {
    clear += static_cast<char>(byte);
    scrambled += static_cast<char>(GScrambleByte(static_cast<uint8_t>(byte)));
  }
  EXPECT_NE(scrambled, clear);
  const GBuffer data = BytesBuffer(scrambled);
  GMemoryInStream source(data);
  GDecryptInStream decrypt(source);
  EXPECT_EQ(ReadAll(decrypt, 100), clear);

  decrypt.Rewind();
  EXPECT_EQ(decrypt.Skip(250), 250);
  std::unique_ptr<GInStream> clone = decrypt.Clone();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(ReadAll(*clone), clear.substr(250));
  EXPECT_EQ(ReadAll(decrypt), clear.substr(250));
}

// The stored package password is hexadecimal text of scrambled bytes, read through the hex decoder and the
// descrambling filter.
TEST_F(GHexDecodeTest, StoredPasswordChain) {
  const std::string password = "Open sesame!";
  std::string stored;
  for (char c : password) {
    static const char kDigits[] = "0123456789ABCDEF";
    const uint8_t scrambled = GScrambleByte(static_cast<uint8_t>(c));
    stored += kDigits[scrambled >> 4];
    stored += kDigits[scrambled & 0x0F];
  }
  stored += ">";
  const GBuffer text = BytesBuffer(stored);
  GMemoryInStream source(text);
  GHexDecode decode(source);
  GDecryptInStream decrypt(decode);
  GBuffer out;
  EXPECT_EQ(decrypt.Read(out, static_cast<int32_t>(stored.size())), static_cast<int32_t>(password.size()));
  EXPECT_EQ(BytesOf(out), password);
}

}  // namespace
