#include "shared/widgets/pospasswordedit.h"

PosPasswordEdit::PosPasswordEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setEchoMode(QLineEdit::Password);
    // The style sheet property is the one way to choose the mask character; it sets no colour.
    setStyleSheet(QStringLiteral("lineedit-password-character: %1;").arg(int(maskCharacter)));
    setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText
                        | Qt::ImhNoAutoUppercase);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void PosPasswordEdit::wipe()
{
    // setText() keeps the old text in the undo stack; clear() does not.
    clear();
}
