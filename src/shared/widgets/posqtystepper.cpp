/*
 * Draws a quantity between two icon buttons and turns presses into requests. A press emits
 * valueRequested with a neighbouring value and leaves m_value alone; the number on screen changes
 * when the owner calls setValue, which repaints. The layout holds just the buttons and a gap of
 * valueWidth between them, and paintEvent draws the text into that gap, so sizeHint, layout and
 * painting have to agree on the same constants.
 */
#include "shared/widgets/posqtystepper.h"

#include "core/theme/postheme.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/posiconnames.h"
#include "shared/widgets/postextstyles.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr int boxHeight = 38;
constexpr int buttonSide = 36;
constexpr int valueWidth = 44;
// The box keeps its light look in both themes, so its text is always the dark ink.
QColor boxFill()
{
    return PosTheme::colors().inputFill;
}
QColor valueInk()
{
    return PosTheme::colors().ink;
}
QColor minusInk()
{
    return PosTheme::colors().bodyInk;
}

} // namespace

PosQtyStepper::PosQtyStepper(QWidget *parent)
    : QWidget(parent)
    , m_minus(new PosIconButton(QString::fromLatin1(PosIconNames::decrease), this))
    , m_plus(new PosIconButton(QString::fromLatin1(PosIconNames::increase), this))
{
    m_minus->setObjectName(QStringLiteral("minusButton"));
    m_plus->setObjectName(QStringLiteral("plusButton"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    for (PosIconButton *button : {m_minus, m_plus}) {
        button->setSide(buttonSide);
        button->setRadius(10);
        button->setIconPixelSize(18);
    }
    m_minus->setIconColor(minusInk());
    m_minus->setAccessibleName(QStringLiteral("إنقاص"));
    m_plus->setFillColor(PosTheme::colors().accent);
    m_plus->setIconColor(PosTheme::colors().onBrand);
    m_plus->setAccessibleName(QStringLiteral("زيادة"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(m_minus);
    layout->addSpacing(valueWidth);
    layout->addWidget(m_plus);

    connect(m_minus, &QAbstractButton::clicked, this, [this] {
        // With a minimum of 1, a value of 1.5 asks for 1, not 0.5; at the minimum the request
        // repeats the present value. Both buttons count from the accepted value, so two presses
        // before the owner calls setValue ask for the same number.
        emit valueRequested(std::max(m_minimum, m_value - 1));
    });
    connect(m_plus, &QAbstractButton::clicked, this, [this] { emit valueRequested(m_value + 1); });
}

PosQtyStepper::PosQtyStepper(double value, double minimum, QWidget *parent)
    : PosQtyStepper(parent)
{
    m_value = value;
    m_minimum = minimum;
}

void PosQtyStepper::setValue(double value)
{
    if (value == m_value)
        return;
    m_value = value;
    update();
}

QString PosQtyStepper::formatValue(double value)
{
    const QLocale c = QLocale::c();
    // 3.0 gives "3", 2.46 gives "2.5" and 2.96 gives "3.0". Infinity equals its own trunc, so
    // isfinite keeps it out of the whole-number branch.
    if (std::isfinite(value) && value == std::trunc(value))
        return c.toString(value, 'f', 0);
    return c.toString(value, 'f', 1);
}

QSize PosQtyStepper::sizeHint() const
{
    // 2 + 2 * 36 + 44 = 118 wide; the 2 is the layout's one-pixel margin on both sides, and 36 + 2
    // gives the 38 of boxHeight.
    return QSize(2 + 2 * buttonSide + valueWidth, boxHeight);
}

void PosQtyStepper::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centred when the widget is taller than the box. The half-pixel inset keeps the one-pixel
    // outline inside the widget and on whole pixels.
    const QRectF box = QRectF(0, (height() - boxHeight) / 2.0, width(), boxHeight)
                           .adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(PosTheme::withOpacity(PosTheme::colors().line, 0.70), 1));
    painter.setBrush(boxFill());
    painter.drawRoundedRect(box, 12, 12);
    // The value sits between the two buttons, whichever side each is on.
    const QRectF valueRect((width() - valueWidth) / 2.0, box.top(), valueWidth, box.height());
    painter.setPen(valueInk());
    painter.setFont(PosTextStyles::cairo(15, 900));
    painter.drawText(valueRect, Qt::AlignCenter, valueText());
}
