#include "shared/widgets/posretrydialog.h"

#include "core/theme/postheme.h"
#include "shared/widgets/poselevationeffect.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/postextbutton.h"
#include "shared/widgets/postextstyles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int cardWidth = 340;
constexpr int padding = 24;
constexpr qreal radius = 18;

// The card paints its own fill from the theme, so a theme change needs no style sheet.
class RetryCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(shape, PosTheme::colors().card);
    }
};

} // namespace

PosRetryDialog::PosRetryDialog(QWidget *window, const QString &title, const QString &message)
    : PosModalOverlay(window, barrierOpacity, transitionMs)
    , m_titleText(title)
    , m_messageText(message)
    , m_card(new RetryCard(this))
    , m_close(new PosTextButton(QStringLiteral("إغلاق"), PosTheme::colors().accent, m_card))
    , m_retry(new PosFilledButton(QStringLiteral("إعادة المحاولة"), QString(), m_card))
    , m_effect(new PosElevationEffect(this))
{
    setObjectName(QStringLiteral("posRetryDialog"));
    setFocusPolicy(Qt::StrongFocus);
    m_card->setGraphicsEffect(m_effect);

    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(12);
    auto *titleLabel = new QLabel(title, m_card);
    titleLabel->setObjectName(QStringLiteral("retryTitle"));
    titleLabel->setFont(PosTextStyles::cairo(18, 900));
    titleLabel->setWordWrap(true);
    column->addWidget(titleLabel);
    if (!message.isEmpty()) {
        auto *messageLabel = new QLabel(message, m_card);
        messageLabel->setObjectName(QStringLiteral("retryMessage"));
        messageLabel->setFont(PosTextStyles::body());
        messageLabel->setWordWrap(true);
        column->addWidget(messageLabel);
    }
    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch();
    actions->addWidget(m_close);
    actions->addWidget(m_retry);
    column->addSpacing(4);
    column->addLayout(actions);

    connect(m_close, &QAbstractButton::clicked, this, &PosRetryDialog::dismiss);
    connect(m_retry, &QAbstractButton::clicked, this, [this] {
        m_retryChosen = true;
        dismiss();
    });
    connect(this, &PosModalOverlay::closed, this, [this] { emit answered(m_retryChosen); });
    open(m_retry);
}

PosRetryDialog::~PosRetryDialog() = default;

PosRetryDialog *PosRetryDialog::ask(QWidget *context,
                                    const QString &title,
                                    const QString &message,
                                    const QObject *receiver,
                                    std::function<void(bool retry)> answered)
{
    if (!context || !context->window()) {
        if (receiver && answered)
            QTimer::singleShot(0, receiver, [answered] { answered(false); });
        return nullptr;
    }
    auto *dialog = new PosRetryDialog(context->window(), title, message);
    if (receiver && answered)
        connect(dialog,
                &PosRetryDialog::answered,
                receiver,
                std::move(answered),
                Qt::SingleShotConnection);
    return dialog;
}

QRect PosRetryDialog::contentGeometry() const
{
    return m_card->geometry();
}

void PosRetryDialog::progressChanged(qreal t)
{
    m_effect->setOpacity(t);
    m_effect->setScale(0.92 + 0.08 * t);
}

void PosRetryDialog::followWindow(const QSize &windowSize)
{
    PosWindowOverlay::followWindow(windowSize);
    const int width = std::min(cardWidth, windowSize.width() - 32);
    const int height = m_card->layout()->heightForWidth(width) > 0
                           ? m_card->layout()->heightForWidth(width)
                           : m_card->sizeHint().height();
    m_card->setGeometry(
        (windowSize.width() - width) / 2, (windowSize.height() - height) / 2, width, height);
}
