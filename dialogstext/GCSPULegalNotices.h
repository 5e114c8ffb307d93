// The text of the legal notices dialog, as simple HTML: the maker's copyright line and the notices of the
// software the plug-in includes, made from the lines of the notices file "TextInSoftware.txt".
//
// The notices file is read as blocks of lines, separated by blank lines (only spaces count as blank) or by
// lines that start with "-" (which are dropped). A block whose first line starts with "This product includes "
// names a component: when it has one line only, it is shown bold. A block whose first line starts with
// "For more legal notices" opens the closing part of the file, whose lines each end a line of the page.
// Every finished block is a paragraph; the lines of a block are joined with a space, as the file wraps its
// paragraphs. A last block that no blank line ends is appended as it stands.
#pragma once
#include <QString>
#include <QStringList>

// The copyright line: "__YEAR__" becomes the year of the build date text ("Dec 12 2025", its last four
// characters), every "/n" a line break ("<br>"), and then every "<br/>" a space.
QString BuildCopyrightLine(const QString& line, const QString& buildDate);

// The notices HTML of the file's lines (carriage returns are removed).
QString BuildNoticesHtml(const QStringList& lines);

// "&", "<", ">" and the double quote as HTML entities; two apostrophes in a row become "&quot;".
QString EscapeNoticesLine(const QString& line);
