#include "features/auth/waitingscreen.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

class WaitingSpinner final : public QWidget
{
public:
    explicit WaitingSpinner(QWidget *parent)
        : QWidget(parent)
        , m_turn(new QVariantAnimation(this))
    {
        m_turn->setStartValue(0.0);
        m_turn->setEndValue(360.0);
        m_turn->setDuration(1000);
        m_turn->setLoopCount(-1);
        connect(m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
        m_turn->start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        const QRectF box = QRectF(rect()).adjusted(3, 3, -3, -3);
        painter.drawArc(box, int(-m_turn->currentValue().toReal() * 16), 270 * 16);
    }

private:
    QVariantAnimation *m_turn;
};

} // namespace

WaitingScreen::WaitingScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("waitingScreen"));
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(0x0E, 0x1A, 0x2A));
    setPalette(background);

    auto *spinner = new WaitingSpinner(this);
    spinner->setFixedSize(36, 36);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(spinner, 0, Qt::AlignCenter);
}
