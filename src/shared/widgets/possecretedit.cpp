#include "shared/widgets/possecretedit.h"

PosSecretEdit::PosSecretEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setEchoMode(QLineEdit::Password);
    // The style decides the mask character unless the sheet names one.
    setStyleSheet(QStringLiteral("lineedit-password-character: %1;").arg(int(mask)));
    setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText
                        | Qt::ImhNoAutoUppercase);
    setContextMenuPolicy(Qt::NoContextMenu);
    setDragEnabled(false);
    setLayoutDirection(Qt::LeftToRight);
}

void PosSecretEdit::wipe()
{
    // setText() resets the undo stack, so no earlier entry can be brought back.
    setText(QString(text().size(), QLatin1Char(' ')));
    setText(QString());
}
