#include "features/auth/pindialog.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "features/auth/authlook.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

namespace {

// Keeps the ASCII digits of what is typed or pasted and drops everything else (letters,
// signs, and the Arabic-Indic digits, which QChar::isDigit would let through).
class PinDigitsValidator final : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &position) const override
    {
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

QString buttonStyle(const QColor &fill)
{
    return QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:12px;"
                          "padding:8px 22px;}"
                          "QPushButton:hover{background:%2;}")
        .arg(fill.name(), fill.lighter(112).name());
}

} // namespace

PinDialog::PinDialog(const QString &title, const QColor &confirmColor, QWidget *host)
    : QWidget(host)
{
    setObjectName(QStringLiteral("pinDialog"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    host->installEventFilter(this);
    setGeometry(host->rect());

    const PosColors &colors = PosTheme::colors();
    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("pinCard"));
    m_card->setAttribute(Qt::WA_StyledBackground);
    m_card->setStyleSheet(QStringLiteral("#pinCard{background:%1;border-radius:18px;}")
                              .arg(colors.card.name()));

    auto *heading = new QLabel(title, m_card);
    heading->setFont(AuthLook::font(20, QFont::Black));
    heading->setAlignment(Qt::AlignCenter);

    auto *hint = new QLabel(QStringLiteral("أدخل رمز PIN فقط"), m_card);
    hint->setFont(AuthLook::font(14, QFont::Normal));
    hint->setStyleSheet(QStringLiteral("color:%1;")
                            .arg(PosTheme::withOpacity(colors.ink, 0.54).name(QColor::HexArgb)));

    auto *caption = new QLabel(QStringLiteral("PIN"), m_card);
    caption->setFont(AuthLook::font(12, QFont::DemiBold));
    caption->setStyleSheet(QStringLiteral("color:%1;").arg(colors.muted.name()));

    m_field = new QLineEdit(m_card);
    m_field->setObjectName(QStringLiteral("pinField"));
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setMaxLength(maximumLength);
    m_field->setValidator(new PinDigitsValidator(m_field));
    m_field->setAlignment(Qt::AlignCenter);
    m_field->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    m_field->setContextMenuPolicy(Qt::NoContextMenu);
    QFont pinFont = AuthLook::font(24, QFont::Black);
    pinFont.setLetterSpacing(QFont::AbsoluteSpacing, 8);
    m_field->setFont(pinFont);
    m_field->setMinimumHeight(56);
    m_field->addAction(PosIcons::icon(QStringLiteral("pin"), colors.muted), QLineEdit::LeadingPosition);
    m_field->setStyleSheet(QStringLiteral("QLineEdit{lineedit-password-character:8226;"
                                          "background:%1;border:1px solid %2;border-radius:12px;}"
                                          "QLineEdit:focus{border:2px solid %3;}")
                               .arg(colors.inputFill.name(),
                                    PosTheme::withOpacity(colors.line, 0.9).name(QColor::HexArgb),
                                    confirmColor.name()));

    m_error = new QLabel(m_card);
    m_error->setObjectName(QStringLiteral("pinError"));
    m_error->setFont(AuthLook::font(13, QFont::Bold));
    m_error->setStyleSheet(QStringLiteral("color:%1;").arg(AuthLook::errorRed.name()));
    m_error->hide();

    m_cancel = new QPushButton(QStringLiteral("إلغاء"), m_card);
    m_cancel->setObjectName(QStringLiteral("pinCancel"));
    m_cancel->setFlat(true);
    m_cancel->setFont(AuthLook::font(14, QFont::Bold));
    m_cancel->setCursor(Qt::PointingHandCursor);
    m_cancel->setStyleSheet(QStringLiteral("QPushButton{border:none;padding:8px 16px;color:%1;}")
                                .arg(confirmColor.name()));
    m_confirm = new QPushButton(QStringLiteral("دخول"), m_card);
    m_confirm->setObjectName(QStringLiteral("pinConfirm"));
    m_confirm->setFont(AuthLook::font(14, QFont::Black));
    m_confirm->setCursor(Qt::PointingHandCursor);
    m_confirm->setStyleSheet(buttonStyle(confirmColor));
    // Enter belongs to the field: it must not press "دخول" and its error line.
    m_confirm->setAutoDefault(false);
    m_cancel->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    buttons->addStretch();

    auto *body = new QVBoxLayout(m_card);
    body->setContentsMargins(24, 22, 24, 18);
    body->setSpacing(0);
    body->addWidget(heading);
    body->addSpacing(14);
    body->addWidget(hint);
    body->addSpacing(12);
    body->addWidget(caption);
    body->addSpacing(4);
    body->addWidget(m_field);
    body->addSpacing(8);
    body->addWidget(m_error);
    body->addSpacing(16);
    body->addLayout(buttons);
    m_card->setFixedWidth(300 + 48);

    connect(m_field, &QLineEdit::returnPressed, this, &PinDialog::submitFromField);
    connect(m_confirm, &QPushButton::clicked, this, &PinDialog::confirm);
    connect(m_cancel, &QPushButton::clicked, this, [this] { close(std::nullopt); });
    hide();
}

void PinDialog::open()
{
    setGeometry(parentWidget()->rect());
    m_card->adjustSize();
    m_card->move((width() - m_card->width()) / 2, (height() - m_card->height()) / 2);
    show();
    raise();
    m_field->setFocus(Qt::PopupFocusReason);
}

QString PinDialog::errorText() const
{
    return m_error->isHidden() ? QString() : m_error->text();
}

QString PinDialog::pin() const
{
    return m_field->text().trimmed();
}

void PinDialog::confirm()
{
    if (pin().size() >= minimumLength) {
        close(pin());
        return;
    }
    // Stays until the dialog closes; typing does not clear it.
    m_error->setText(QStringLiteral("PIN من 4 أرقام على الأقل"));
    m_error->show();
    m_card->adjustSize();
    m_card->move((width() - m_card->width()) / 2, (height() - m_card->height()) / 2);
}

void PinDialog::submitFromField()
{
    if (pin().size() >= minimumLength)
        close(pin());
}

void PinDialog::close(const std::optional<QString> &pin)
{
    if (m_closed)
        return;
    m_closed = true;
    hide();
    emit finished(pin);
    deleteLater();
}

bool PinDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        setGeometry(parentWidget()->rect());
        m_card->move((width() - m_card->width()) / 2, (height() - m_card->height()) / 2);
    }
    return QWidget::eventFilter(watched, event);
}

void PinDialog::mousePressEvent(QMouseEvent *event)
{
    // The card takes its own clicks; anything that reaches the dimmed area dismisses.
    if (!m_card->geometry().contains(event->position().toPoint())) {
        close(std::nullopt);
        return;
    }
    QWidget::mousePressEvent(event);
}

void PinDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close(std::nullopt);
        return;
    }
    QWidget::keyPressEvent(event);
}

void PinDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(0.54 * 255)));
}
