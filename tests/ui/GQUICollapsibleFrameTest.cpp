// Collapsible frames: what the state and the flags show, the signal of the button and its name, replaced
// widgets, and the drawn plus and minus.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "tests/support/WidgetPictures.h"
#include "ui/GQUICollapsibleFrame.h"
#include "ui/GQUIExpandCollapseButton.h"

namespace {

// A frame with a content and a header widget.
struct Frame {
  explicit Frame(bool expanded) : frame(nullptr, "Options", "Options...", expanded, 7) {
    frame.SetContentWidget(content);
    frame.SetHeaderWidget(header);
  }
  QString Title() const { return frame.findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly)->text(); }

  GQUICollapsibleFrame frame;
  QLabel* content = new QLabel("content of the frame", &frame);
  QLabel* header = new QLabel("header", &frame);
};

TEST(CollapsibleFrameTest, StateAndFlagsDecideWhatShows) {
  const struct {
    bool expanded;
    int32_t flags;
    bool contentShown;
    bool headerShown;
  } cases[] = {
      {true, 0, true, true},
      {false, 0, false, false},
      {true, GQUICollapsibleFrame::kNeverShowHeader, true, false},
      {false, GQUICollapsibleFrame::kAlwaysShowHeader, false, true},
      {true, GQUICollapsibleFrame::kAlwaysShowHeader | GQUICollapsibleFrame::kNeverShowHeader, true, true},
      {false, GQUICollapsibleFrame::kAlwaysShowHeader | GQUICollapsibleFrame::kNeverShowHeader, false, true},
      {true, GQUICollapsibleFrame::kNeverShowContent, false, true},
      {false, GQUICollapsibleFrame::kNeverShowContent, false, false},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(testing::Message() << "expanded " << each.expanded << ", flags " << each.flags);
    Frame frame(true);
    frame.frame.SetFlags(each.flags);
    frame.frame.SetExpanded(each.expanded);
    EXPECT_EQ(frame.frame.IsExpanded(), each.expanded);
    EXPECT_EQ(!frame.content->isHidden(), each.contentShown);
    EXPECT_EQ(!frame.header->isHidden(), each.headerShown);
    EXPECT_EQ(frame.Title(), each.expanded ? "Options" : "Options...");
  }
}

TEST(CollapsibleFrameTest, TheButtonTogglesAndSignalsWhileSetExpandedIsSilent) {
  Frame frame(false);
  QSignalSpy changes(&frame.frame, &GQUICollapsibleFrame::StateChanged);
  frame.frame.show();
  QTest::mouseClick(frame.frame.findChild<GQUIExpandCollapseButton*>(), Qt::LeftButton);
  EXPECT_TRUE(frame.frame.IsExpanded());
  EXPECT_TRUE(frame.content->isVisible());
  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(changes[0][0].toInt(), 7);
  EXPECT_EQ(changes[0][1].toBool(), true);
  SaveWidgetPicture(&frame.frame, "CollapsibleFrameExpanded");

  frame.frame.SetExpanded(false);
  EXPECT_EQ(changes.count(), 1);
  SaveWidgetPicture(&frame.frame, "CollapsibleFrameCollapsed");
}

// The button draws its sign and has no text: a screen reader and the host's dialog script know it by the
// title, and its tool tip says what a click does.
TEST(CollapsibleFrameTest, TheButtonIsNamedByTheTitleAndTellsWhatAClickDoes) {
  Frame frame(false);
  auto* button = frame.frame.findChild<GQUIExpandCollapseButton*>();
  EXPECT_EQ(button->accessibleName(), "Options...");
  EXPECT_EQ(button->toolTip(), "Show Options...");
  button->click();
  EXPECT_EQ(button->accessibleName(), "Options");
  EXPECT_EQ(button->toolTip(), "Hide Options");
}

TEST(CollapsibleFrameTest, AReplacedWidgetIsHiddenAndTheNewOneTakesTheState) {
  for (const bool expanded : {true, false}) {
    SCOPED_TRACE(expanded ? "expanded" : "collapsed");
    Frame frame(expanded);
    frame.frame.show();
    auto* newContent = new QLabel("new content", &frame.frame);
    auto* newHeader = new QLabel("new header", &frame.frame);
    frame.frame.SetContentWidget(newContent);
    frame.frame.SetHeaderWidget(newHeader);
    frame.frame.SetContentWidget(nullptr);  // ignored
    EXPECT_TRUE(frame.content->isHidden());
    EXPECT_TRUE(frame.header->isHidden());
    EXPECT_EQ(newContent->isHidden(), !expanded);
    EXPECT_EQ(newHeader->isHidden(), !expanded);
  }
}

// The sign's pixels: the middle of the horizontal bar, and a point of the vertical one (plus only).
TEST(ExpandCollapseButtonTest, DrawsAPlusWhileCollapsedAndAMinusWhileExpanded) {
  GQUIExpandCollapseButton button(false, nullptr);
  button.resize(20, 20);
  const int middle = 10;
  const QRgb background = button.grab().toImage().pixel(1, 1);
  for (const bool expanded : {false, true}) {
    SCOPED_TRACE(expanded ? "expanded" : "collapsed");
    button.SetExpanded(expanded);
    const QImage image = button.grab().toImage();
    EXPECT_NE(image.pixel(8, middle), background);
    EXPECT_EQ(image.pixel(8, middle - 2) != background, !expanded);
    EXPECT_EQ(image.pixel(4, middle - 4), button.palette().color(QPalette::Dark).rgb());
    EXPECT_EQ(image.pixel(12, middle + 4), button.palette().color(QPalette::Dark).rgb());
    SaveWidgetPicture(&button, expanded ? "ExpandCollapseButtonMinus" : "ExpandCollapseButtonPlus");
  }
}

}  // namespace
