// Length expressions: what may be typed into a length field. A text is up to ten terms, each an optional
// operator (+ - * /), a number (with a decimal point or a decimal comma) and an optional unit abbreviation
// of the measurement-unit table, with blanks anywhere between; "1in+2.54cm", "10 - 4", "3*2in". Letter case
// does not matter.
//
// The evaluation is a pure function of the text and the current unit. Terms are summed, each in its own unit
// or the current one; a product or quotient applies a unit named on it to the whole result, so that with the
// current unit points "3*2in" is 6 inches, as "3in*2" is. Division by zero is ignored.
#pragma once

#include <cstdint>

#include <QRegExp>
#include <QString>

// The number of terms a text may have.
constexpr int kLengthExpressionTermCount = 10;

// The pattern of an acceptable text (case-insensitive); a text is acceptable when the whole of it matches.
QRegExp GetLengthExpressionPattern();

// The length in points of the text, with currentUnit (an index of the unit table) for terms that name no
// unit. The terms are those of the pattern's match at the start of the text, up to the first term without a
// number; a text that does not start with a number gives 0.
double EvaluateLengthExpression(const QString& text, int32_t currentUnit);
