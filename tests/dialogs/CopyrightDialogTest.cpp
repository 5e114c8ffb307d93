// The legal notices dialog: its text from the notices file beside the plug-in module (or the copyright line
// alone without one), its window and its "Done" button.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include "core/files/GSpecialFolders.h"
#include "dialogs/CopyrightDialog.h"
#include "dialogstext/GCSPULegalNotices.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/UIFixture.h"
#include "tests/support/WidgetPictures.h"

namespace {

class CopyrightDialogTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    SetSpecialFolder(kSpecialFolderModuleFile, Path("bundle/Plugin.aip"));
  }
};

TEST_F(CopyrightDialogTest, ShowsTheCopyrightLineAloneWithoutTheNoticesFile) {
  const QString html = CopyrightDialog::BuildHtml();
  EXPECT_TRUE(html.contains("2025")) << html.toStdString();
  EXPECT_FALSE(html.contains("<p>")) << html.toStdString();
  CopyrightDialog dialog(nullptr);
  EXPECT_TRUE(dialog.findChild<QTextBrowser*>()->toPlainText().contains("2025"));
}

TEST_F(CopyrightDialogTest, ShowsTheNoticesOfTheFileBesideTheModule) {
  WriteFile("bundle/Resources/Licenses/TextInSoftware.txt",
            "This product includes Z\xC3\xBCrich code.\r\n\r\nwith or without\r\nmodification\r\n");
  const QString html = CopyrightDialog::BuildHtml();
  EXPECT_TRUE(html.endsWith(BuildNoticesHtml({"This product includes Z\u00FCrich code.", "", "with or without",
                                              "modification"})))
      << html.toStdString();
  EXPECT_TRUE(html.contains(QString::fromUtf8("<p><strong>This product includes Z\xC3\xBCrich code.</strong></p>")));
}

TEST_F(CopyrightDialogTest, IsAReadOnlyWindowThatDoneCloses) {
  CopyrightDialog dialog(nullptr);
  EXPECT_EQ(dialog.windowTitle(), "Copyrights");
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
  EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(dialog.minimumSize(), QSize(550, 450));
  EXPECT_TRUE(dialog.findChild<QTextBrowser*>()->isReadOnly());
  auto* done = dialog.findChild<QPushButton*>();
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->text(), "Done");
  EXPECT_TRUE(done->isDefault());

  ModalAnswers answers({[](QWidget* modal) {
    SaveWidgetPicture(modal, "CopyrightDialog");
    QTest::mouseClick(modal->findChild<QPushButton*>(), Qt::LeftButton);
  }});
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
}

}  // namespace
