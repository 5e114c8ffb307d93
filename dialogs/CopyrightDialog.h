// CopyrightDialog: the legal notices of the export dialog: the maker's copyright line and the notices of the
// software the plug-in includes, from the notices file installed with it (Resources/Licenses/
// TextInSoftware.txt beside the plug-in module). The text is built once, when the dialog is made; without a
// readable notices file the dialog shows the copyright line alone.
#pragma once
#include <QDialog>
#include <QString>

class QPushButton;
class QTextBrowser;

class CopyrightDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CopyrightDialog(QWidget* parent);

  // The dialog's HTML: the copyright line, then the notices of the file (none when it cannot be read).
  static QString BuildHtml();

 private:
  QTextBrowser* fText;
  QPushButton* fDone;
};
