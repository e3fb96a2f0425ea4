// Digits-only line edits.
#include "platform/ui/numeric_text_box.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace qvt {

namespace {
constexpr auto kName = "qvtDigitsOnly";
}

void SetNumericTextBox(QLineEdit* box) {
  if (!box) return;
  if (const QValidator* v = box->validator(); v && v->objectName() == QLatin1String(kName)) return;
  // A pattern, not an integer validator: that would refuse out-of-range numbers.
  auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box);
  digits->setObjectName(QLatin1String(kName));
  box->setValidator(digits);
  box->setInputMethodHints(box->inputMethodHints() | Qt::ImhDigitsOnly);
}

}  // namespace qvt
