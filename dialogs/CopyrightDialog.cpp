#include "dialogs/CopyrightDialog.h"

#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStringList>
#include <QTextBrowser>
#include <QTextStream>
#include <QVBoxLayout>

#include "core/errors/GException.h"
#include "core/files/GPathName.h"
#include "core/files/GSpecialFolders.h"
#include "dialogs/GflFlavorData.h"
#include "dialogstext/GCSPULegalNotices.h"
#include "qtcore/GQUIConversions.h"

namespace {

QString Translate(const char* text) { return QCoreApplication::translate("CopyrightDialog", text); }

// The notices file beside the plug-in module; empty when the module's place is unknown.
QString GetNoticesFile() {
  try {
    const GPathName module(kSpecialFolderModuleFile);
    return ToQtFilePath(GPathName(module.GetParent(), "Resources/Licenses/TextInSoftware.txt"));
  } catch (const GException&) {
    return QString();
  }
}

// The file's lines as UTF-8 text; none when it cannot be read.
QStringList ReadNoticesLines(const QString& path) {
  QStringList lines;
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return lines;
  QTextStream stream(&file);
  stream.setCodec("UTF-8");
  while (!stream.atEnd()) lines.append(stream.readLine());
  return lines;
}

}  // namespace

CopyrightDialog::CopyrightDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Translate("Copyrights"));
  setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowStaysOnTopHint);

  fText = new QTextBrowser(this);
  fText->setReadOnly(true);
  fText->setHtml(BuildHtml());

  fDone = new QPushButton(Translate("Done"), this);
  fDone->setDefault(true);
  fDone->setAutoDefault(true);
  connect(fDone, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fText);
  layout->addWidget(fDone, 0, Qt::AlignHCenter);
  setMinimumSize(550, 450);
}

QString CopyrightDialog::BuildHtml() {
  const QString line = Translate(
      "Zozuriror Export for Adobe Illustrator/nCopyright &copy; __YEAR__ Talvaro. All rights reserved./n/n");
  return BuildCopyrightLine(line, QString::fromLatin1(kProductBuildDate).section(QLatin1Char(' '), 0, 2)) +
         BuildNoticesHtml(ReadNoticesLines(GetNoticesFile()));
}
