// The legal notices' HTML: the copyright line with the build year and line breaks, and the notices file's
// blocks as paragraphs, by table.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "dialogstext/GCSPULegalNotices.h"

namespace {

TEST(CopyrightLineTest, TakesTheYearOfTheBuildDateAndBreaksTheLines) {
  EXPECT_EQ(BuildCopyrightLine("Copyright __YEAR__ Talvaro./nAll rights reserved./n", "Dec 12 2025"),
            "Copyright 2025 Talvaro.<br>All rights reserved.<br>");
  EXPECT_EQ(BuildCopyrightLine("a<br/>b", "Dec 12 2025"), "a b");
}

TEST(NoticesHtmlTest, MakesParagraphsOfTheFilesBlocks) {
  const struct {
    const char* name;
    QStringList lines;
    const char* html;
  } cases[] = {
      {"one-line component block is bold",
       {"This product includes the Adobe Glyph List.", ""},
       "<p><strong>This product includes the Adobe Glyph List.</strong></p>"},
      {"two-line component block is not bold",
       {"This product includes the Adobe Glyph List", "and more.", ""},
       "<p>This product includes the Adobe Glyph List and more.</p>"},
      {"lines of a paragraph are joined with a space",
       {"with or without", "modification", ""},
       "<p>with or without modification</p>"},
      {"the closing part ends every line",
       {"For more legal notices see below.", "", "Line one", "Line two", ""},
       "<p><br><br><br>For more legal notices see below.<br></p><p>Line one<br>Line two<br></p>"},
      {"escapes",
       {"A & B <c> \"d\" ''e''", ""},
       "<p>A &amp; B &lt;c&gt; &quot;d&quot; &quot;e&quot;</p>"},
      {"a last block without a blank line stays bare",
       {"First", "", "Last one"},
       "<p>First</p>Last one"},
      {"carriage returns, blank lines of spaces and dash lines",
       {"A\r", "   ", "----", "B\r", "-- dropped", "C"},
       "<p>A</p><p>B</p>C"},
      {"short lines never start a component",
       {"This product includes", ""},
       "<p>This product includes</p>"},
      {"no lines", {}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BuildNoticesHtml(c.lines).toStdString(), c.html) << c.name;
  }
}

}  // namespace
