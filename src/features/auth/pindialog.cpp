#include "features/auth/pindialog.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "core/utils/posnum.h"
#include "features/auth/authlook.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/postextbutton.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QValidator>

namespace {

constexpr char pinIcon[] = "pin";

// Keeps the digits of what is typed or pasted, an Arabic keyboard's as their Western digits,
// and drops everything else (letters, signs, other scripts' digits).
class PinDigitsValidator final : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &position) const override
    {
        input = posWesternDigits(input);
        QString digits;
        digits.reserve(input.size());
        int keptBeforeCursor = 0;
        for (int i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
                digits.append(c);
                if (i < position)
                    ++keptBeforeCursor;
            }
        }
        input = digits;
        position = keptBeforeCursor;
        return Acceptable;
    }
};

void setTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

PinDialog::PinDialog(const QString &title, const QColor &confirmColor, QWidget *window)
    : PosDialog(window, title)
{
    setObjectName(QStringLiteral("pinDialog"));
    setContentWidth(contentWidth);
    setActionsCentered(true);
    titleLabel()->setFont(AuthLook::font(20, QFont::Black));
    titleLabel()->setAlignment(Qt::AlignCenter);

    m_hint = new QLabel(QStringLiteral("أدخل رمز PIN فقط"), card());
    m_hint->setFont(AuthLook::font(14, QFont::Normal));

    m_caption = new QLabel(QStringLiteral("PIN"), card());
    m_caption->setObjectName(QStringLiteral("pinCaption"));
    m_caption->setFont(AuthLook::font(12, QFont::DemiBold));

    m_field = new QLineEdit(card());
    m_field->setObjectName(QStringLiteral("pinField"));
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setMaxLength(maximumLength);
    m_field->setValidator(new PinDigitsValidator(m_field));
    m_field->setAlignment(Qt::AlignCenter);
    m_field->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhSensitiveData
                                 | Qt::ImhNoPredictiveText);
    m_field->setContextMenuPolicy(Qt::NoContextMenu);
    // Sized so the ten dots of the longest PIN fit the field, none of them scrolled away.
    QFont pinFont = AuthLook::font(20, QFont::Black);
    pinFont.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    m_field->setFont(pinFont);
    m_field->setMinimumHeight(56);
    // The mask only: fill, line and focus come from the theme's field style.
    m_field->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 8226; }"));

    m_error = new QLabel(card());
    m_error->setObjectName(QStringLiteral("pinError"));
    m_error->setFont(AuthLook::font(13, QFont::Bold));
    m_error->setWordWrap(true);
    m_error->hide();

    QVBoxLayout *column = body();
    column->addWidget(m_hint);
    column->addSpacing(12);
    column->addWidget(m_caption);
    column->addSpacing(4);
    column->addWidget(m_field);
    column->addSpacing(8);
    column->addWidget(m_error);

    PosTextButton *cancel = addCancelButton(QStringLiteral("إلغاء"));
    cancel->setObjectName(QStringLiteral("pinCancel"));
    PosFilledButton *enter = addConfirmButton(QStringLiteral("دخول"));
    enter->setObjectName(QStringLiteral("pinConfirm"));
    enter->setFillColor(confirmColor);
    enter->setLabelFont(AuthLook::font(14, QFont::Black));

    connect(m_field, &QLineEdit::returnPressed, this, &PinDialog::submitFromField);
    connect(this, &PosModalOverlay::finished, this, [this](Result result) {
        emit submitted(result == Result::yes ? std::optional<QString>(pin()) : std::nullopt);
    });
    setFocusTarget(m_field);
    refreshColors();
    refreshAlignment();
    PosTheme::whenChanged(this, [this] { refreshColors(); });
}

QString PinDialog::errorText() const
{
    return m_error->isHidden() ? QString() : m_errorText;
}

QString PinDialog::pin() const
{
    return m_field->text().trimmed();
}

void PinDialog::confirm()
{
    if (pin().size() >= minimumLength) {
        accept();
        return;
    }
    // Stays until the dialog closes; typing does not clear it.
    m_errorText = QStringLiteral("PIN من 4 أرقام على الأقل");
    refreshAlignment();
    m_error->show();
    // The click gave the button the focus: the next digits belong to the field.
    m_field->setFocus(Qt::OtherFocusReason);
}

void PinDialog::submitFromField()
{
    if (pin().size() >= minimumLength)
        accept();
}

void PinDialog::refreshColors()
{
    const PosColors &colors = PosTheme::colors();
    setTextColor(m_hint, PosTheme::withOpacity(colors.ink, 0.54 + (PosTheme::isDark() ? 0.16 : 0)));
    setTextColor(m_caption, colors.muted);
    setTextColor(m_error, AuthLook::errorRed());
    const QList<QAction *> actions = m_field->actions();
    for (QAction *action : actions) {
        m_field->removeAction(action);
        delete action;
    }
    m_field->addAction(PosIcons::icon(QLatin1String(pinIcon), colors.muted),
                       QLineEdit::LeadingPosition);
}

void PinDialog::refreshAlignment()
{
    // "PIN" and the error line start with Latin letters: they are placed by the layout's
    // direction, not by their own first letter.
    const Qt::Alignment side
        = Qt::AlignAbsolute | (isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft);
    for (QLabel *label : {m_hint, m_caption, m_error})
        label->setAlignment(side | Qt::AlignVCenter);
    // The line reads as a right-to-left sentence whose first word happens to be Latin.
    const QChar mark = isRightToLeft() ? QChar(0x200F) : QChar(0x200E);
    m_error->setText(m_errorText.isEmpty() ? QString() : mark + m_errorText);
}

void PinDialog::changeEvent(QEvent *event)
{
    PosDialog::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        refreshAlignment();
}
