// GMemoryInStream, GBufferedInStreamDecorator and the generic Skip.
#include <gtest/gtest.h>

#include <string>

#include "core/streams/GBufferedInStreamDecorator.h"
#include "core/streams/GMemoryInStream.h"
#include "tests/support/StreamTestSupport.h"

namespace {

std::string ReadBytes(GInStream& stream, int32_t count) {
  GBuffer out;
  stream.Read(out, count);
  return BytesOf(out);
}

TEST(GMemoryInStreamTest, UnreadNeverGoesBeforeTheStart) {
  const GBuffer data = BytesBuffer("0123456789");
  GMemoryInStream stream(data);
  GBuffer out;
  EXPECT_EQ(stream.Read(out, 4), 4);
  EXPECT_EQ(stream.Unread(6), 4u);
  EXPECT_EQ(stream.Read(out, 20), 10);
  EXPECT_EQ(BytesOf(out), "0123456789");
  EXPECT_EQ(stream.Read(out, 20), GInStream::kEndOfData);
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_EQ(stream.Read(out, 0), 0);
}

TEST(GMemoryInStreamTest, MarkSkipAndRewind) {
  const GBuffer data = BytesBuffer("0123456789");
  GMemoryInStream stream(data);
  EXPECT_EQ(stream.ResetToMark(), GBufferedInStream::kNoMark);
  stream.Skip(2);
  stream.Mark();
  EXPECT_EQ(ReadBytes(stream, 3), "234");
  EXPECT_EQ(stream.ResetToMark(), 3);
  EXPECT_EQ(ReadBytes(stream, 1), "2");
  EXPECT_EQ(stream.ResetToMark(), GBufferedInStream::kNoMark);  // the reset cleared the mark

  stream.Mark();
  stream.Unread(2);  // stepping back over the mark forgets it
  EXPECT_EQ(stream.ResetToMark(), GBufferedInStream::kNoMark);

  EXPECT_EQ(stream.Skip(100), 9);
  EXPECT_EQ(stream.Skip(-5), 0);
  stream.Mark();
  stream.Rewind();
  EXPECT_EQ(stream.ResetToMark(), GBufferedInStream::kNoMark);
  EXPECT_EQ(ReadBytes(stream, 2), "01");
}

TEST(GMemoryInStreamTest, ClonesReadOnAfterTheOriginalBufferIsGone) {
  std::unique_ptr<GInStream> clone;
  std::unique_ptr<GInStream> cloneOfClone;
  {
    const GBuffer data = BytesBuffer("abcdef");
    GMemoryInStream stream(data);
    stream.Skip(2);
    clone = stream.Clone();
    EXPECT_EQ(ReadBytes(stream, 2), "cd");
    cloneOfClone = clone->Clone();
  }
  EXPECT_EQ(ReadAll(*clone), "cdef");
  EXPECT_EQ(ReadAll(*cloneOfClone), "cdef");
}

TEST(GBufferedInStreamDecoratorTest, DeliversTheSourceWhateverTheReadSizes) {
  const std::string bytes = CountingBytes(5000);
  const GBuffer data = BytesBuffer(bytes);
  for (int32_t readSize : {1, 7, 511, 512, 513, 1300, 6000}) {
    for (int32_t sourcePiece : {3, 5000}) {
      TricklingStream source(data, sourcePiece);
      GBufferedInStreamDecorator stream(source, 512);
      EXPECT_EQ(ReadAll(stream, readSize), bytes)
          << "reads of " << readSize << ", source pieces " << sourcePiece;
      GBuffer out;
      EXPECT_EQ(stream.Read(out, 1), GInStream::kEndOfData);
    }
  }
}

TEST(GBufferedInStreamDecoratorTest, UnreadReachesIntoThePreviousChunkOnly) {
  const std::string bytes = CountingBytes(3000);
  const GBuffer data = BytesBuffer(bytes);
  // A source that delivers short pieces still gives full chunks, so a read of one chunk can be given back.
  TricklingStream source(data, 100);
  GBufferedInStreamDecorator stream(source, 512);
  GBuffer out;
  ASSERT_EQ(stream.Read(out, 1500), 1500);  // chunks 0-511, 512-1023, 1024-1535; 476 bytes into the last
  EXPECT_EQ(stream.Unread(2000), 476u + 512u);
  EXPECT_EQ(stream.Unread(1), 0u);
  EXPECT_EQ(ReadAll(stream, 700), bytes.substr(512));

  stream.Rewind();
  EXPECT_EQ(stream.Unread(10), 0u);
  ASSERT_EQ(stream.Read(out, 512), 512);
  EXPECT_EQ(stream.Unread(512), 512u);
  EXPECT_EQ(ReadBytes(stream, 3), bytes.substr(0, 3));
}

TEST(GBufferedInStreamDecoratorTest, ResetToMarkStepsBackOverTheBytesReadSince) {
  const std::string bytes = CountingBytes(2000);
  const GBuffer data = BytesBuffer(bytes);
  GMemoryInStream source(data);
  GBufferedInStreamDecorator stream(source, 512);
  EXPECT_EQ(stream.ResetToMark(), GBufferedInStream::kNoMark);
  stream.Skip(300);
  stream.Mark();
  EXPECT_EQ(stream.ResetToMark(), 0);
  stream.Mark();
  EXPECT_EQ(ReadBytes(stream, 400), bytes.substr(300, 400));
  stream.Unread(50);
  EXPECT_EQ(stream.ResetToMark(), 350);
  EXPECT_EQ(ReadBytes(stream, 10), bytes.substr(300, 10));

  stream.Mark();
  stream.Unread(20);  // before the mark: the mark is gone
  EXPECT_EQ(stream.ResetToMark(), GBufferedInStream::kNoMark);

  stream.Mark();
  stream.Rewind();
  EXPECT_EQ(stream.ResetToMark(), GBufferedInStream::kNoMark);
  EXPECT_EQ(ReadBytes(stream, 4), bytes.substr(0, 4));
}

TEST(GBufferedInStreamDecoratorTest, ClonesStartAtTheSamePosition) {
  const std::string bytes = CountingBytes(1500);
  const GBuffer data = BytesBuffer(bytes);
  GMemoryInStream source(data);
  GBufferedInStreamDecorator stream(source, 512);
  stream.Skip(700);
  stream.Unread(300);  // back into the previous chunk
  std::unique_ptr<GInStream> clone = stream.Clone();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(ReadAll(*clone, 100), bytes.substr(400));
  EXPECT_EQ(ReadAll(stream, 100), bytes.substr(400));

  TricklingStream uncloneable(data, 10);
  GBufferedInStreamDecorator overUncloneable(uncloneable, 512);
  EXPECT_EQ(overUncloneable.Clone(), nullptr);
}

TEST(GBufferedInStreamDecoratorTest, ChunkSizeStaysWithinItsBounds) {
  const GBuffer data = BytesBuffer("abc");
  GMemoryInStream source(data);
  EXPECT_EQ(GBufferedInStreamDecorator(source, 0).GetChunkSize(),
            GBufferedInStreamDecorator::kMinimumChunkSize);
  EXPECT_EQ(GBufferedInStreamDecorator(source, 524288).GetChunkSize(), 524288u);
  EXPECT_EQ(GBufferedInStreamDecorator(source, 0xFFFFFFFFu).GetChunkSize(),
            GBufferedInStreamDecorator::kMaximumChunkSize);
}

TEST(GInStreamTest, GenericSkipStopsAtTheEndOfTheData) {
  const std::string bytes = CountingBytes(3000);
  const GBuffer data = BytesBuffer(bytes);
  TricklingStream source(data, 64);
  EXPECT_EQ(source.Skip(1000), 1000);
  EXPECT_EQ(ReadBytes(source, 2), bytes.substr(1000, 2));
  EXPECT_EQ(source.Skip(5000), 1998);
  EXPECT_EQ(source.Skip(1), 0);
}

}  // namespace
