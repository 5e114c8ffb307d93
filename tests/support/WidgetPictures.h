// Pictures of widgets for a person to look at: a test renders a widget (offscreen) into
// <build>/tests/<suite>/pictures/<name>.png. Nothing compares them; the suite defines ZZ_PICTURES_FOLDER.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

inline void SaveWidgetPicture(QWidget* widget, const QString& name) {
  const QString folder = QStringLiteral(ZZ_PICTURES_FOLDER);
  QDir().mkpath(folder);
  EXPECT_TRUE(widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"))) << name.toStdString();
}
