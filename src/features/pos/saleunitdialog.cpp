/*
 * Asks in a modal dialog which unit of a product to sell, with one tappable row per choice of the
 * offer. A click stores the row's key and accepts the dialog; the handler of finished() then turns
 * result and key into a single chosen() signal, empty when nothing was picked. The dialog also
 * filters the rows' events so that the arrow keys walk through them in the order they were added.
 */
#include "features/pos/saleunitdialog.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "core/utils/posmoney.h"
#include "features/pos/checkouticons.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One tappable unit row: an icon in a tinted circle, the unit's label and its price.
class UnitRow : public QAbstractButton
{
public:
    enum class Tone { brand, accent, secondary };

    // The title becomes the button's own text, read back in paintEvent(). The accessible name
    // joins title and subtitle, because the subtitle is only painted and a screen reader would not
    // find it.
    UnitRow(
        const char *icon, Tone tone, const QString &title, const QString &subtitle, QWidget *parent)
        : QAbstractButton(parent)
        , m_icon(QString::fromLatin1(icon))
        , m_tone(tone)
        , m_subtitle(subtitle)
    {
        setText(title);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(64);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(title + QLatin1Char(' ') + subtitle);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const PosColors &colors = PosTheme::colors();
        const QColor tone = m_tone == Tone::brand    ? colors.brand
                            : m_tone == Tone::accent ? colors.accent
                                                     : colors.secondary;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        // Pressed, hovered and focused rows share one fill; only focus also changes the border, so
        // the keyboard's row stays distinct from the one under the mouse.
        painter.fillPath(path, isDown() || underMouse() || hasFocus() ? colors.chip : colors.card);
        // The choice Return takes is ringed.
        if (hasFocus())
            painter.setPen(QPen(colors.brand, 2));
        else
            painter.setPen(
                QPen(PosTheme::withOpacity(colors.line, PosTheme::isDark() ? 0.2 : 0.8), 1));
        painter.drawPath(path);

        // In a row 64 px high the 40 px circle starts at (64 - 40) / 2 = 12, the same as the side
        // inset. Its 10 px margins leave 20 for the icon, and the words start 52 px in: the circle
        // plus a 12 px gap.
        const QRect content = rect().adjusted(12, 0, -12, 0);
        const QRect circle = QStyle::visualRect(
            layoutDirection(), content, QRect(content.left(), (height() - 40) / 2, 40, 40));
        painter.setPen(Qt::NoPen);
        painter.setBrush(PosTheme::withOpacity(tone, 0.14));
        painter.drawEllipse(circle);
        const QRect iconRect = circle.adjusted(10, 10, -10, -10);
        painter.drawPixmap(iconRect, PosIcons::pixmap(m_icon, tone, 20, devicePixelRatioF()));

        // The two lines meet around the middle of the row: the title sits on the bottom of the
        // strip from 10 to 31, the subtitle hangs from 34. Both rectangles are mirrored with the
        // layout direction.
        const QRect words
            = QStyle::visualRect(layoutDirection(), content, content.adjusted(52, 0, 0, 0));
        painter.setPen(colors.ink);
        painter.setFont(PosTheme::font(15, QFont::ExtraBold));
        painter.drawText(
            words.adjusted(0, 10, 0, -height() / 2), Qt::AlignLeading | Qt::AlignBottom, text());
        painter.setPen(colors.muted);
        painter.setFont(PosTheme::font(13, QFont::DemiBold));
        painter.drawText(
            words.adjusted(0, height() / 2 + 2, 0, 0), Qt::AlignLeading | Qt::AlignTop, m_subtitle);
    }

private:
    QString m_icon;
    Tone m_tone;
    QString m_subtitle;
};

} // namespace

SaleUnitDialog::SaleUnitDialog(QWidget *window, const PosProductOffer &offer)
    : PosDialog(window, QStringLiteral("اختر وحدة البيع"))
    , m_availableText(availableLine(offer))
{
    setObjectName(QStringLiteral("saleUnitDialog"));
    auto *name = new QLabel(offer.name, card());
    name->setObjectName(QStringLiteral("saleUnitProduct"));
    name->setFont(PosTheme::font(15, QFont::Bold));
    name->setWordWrap(true);
    name->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    body()->addWidget(name);
    auto *available = new QLabel(m_availableText, card());
    available->setObjectName(QStringLiteral("saleUnitAvailable"));
    available->setFont(PosTheme::font(12));
    available->setProperty("posVariant", QStringLiteral("muted"));
    available->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    body()->addWidget(available);
    body()->addSpacing(10);

    for (const PosUnitChoice &choice : offer.choices()) {
        // A key that is neither carton nor base falls through to the box icon and the accent tone.
        const bool carton = choice.key == QLatin1String(PosSaleUnit::carton);
        const bool base = choice.key == QLatin1String(PosSaleUnit::base);
        // A choice whose price is refused still gets a row that can be clicked, with a text in
        // place of the price, so chosen() can carry its key.
        auto *row = new UnitRow(carton ? CheckoutIcons::warehouse
                                : base ? CheckoutIcons::strips
                                       : CheckoutIcons::box,
                                carton ? UnitRow::Tone::brand
                                : base ? UnitRow::Tone::secondary
                                       : UnitRow::Tone::accent,
                                choice.label,
                                offer.priceRefusal(choice.key) ? QStringLiteral("سعر غير صالح")
                                                               : PosMoney::format(choice.price),
                                card());
        // Copied for the lambda, which runs long after the loop's reference has ended.
        const QString key = choice.key;
        connect(row, &QAbstractButton::clicked, this, [this, key] {
            // Stored before accept(), because the handler of finished() reads it.
            m_choice = key;
            accept();
        });
        body()->addWidget(row);
        body()->addSpacing(8);
        // The position in this list is what the arrow keys step through, so it has to follow the
        // order on screen.
        m_buttons.append(row);
        m_keys.append(key);
        // Lets the dialog see arrow keys before the button, which has its own handling of them.
        row->installEventFilter(this);
    }
    addCancelButton(QStringLiteral("إلغاء"));
    // By keys alone: the first choice has the focus, the arrows move it, Return chooses.
    if (!m_buttons.isEmpty())
        setFocusTarget(m_buttons.first());
    // Needs both an accepting result and a stored key. Cancelling, or accepting without a row
    // having been clicked, emits an empty optional, so a listener gets an answer either way.
    connect(this, &PosModalOverlay::finished, this, [this](PosModalOverlay::Result result) {
        emit chosen(result == PosModalOverlay::Result::yes && !m_choice.isEmpty()
                        ? std::optional<QString>(m_choice)
                        : std::nullopt);
    });
}

bool SaleUnitDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // The cast pointer is only compared with the list, so another watched object simply gives
        // -1 and goes on to the base class.
        const int at = int(m_buttons.indexOf(static_cast<QAbstractButton *>(watched)));
        const int key = static_cast<QKeyEvent *>(event)->key();
        const int step = key == Qt::Key_Down ? 1 : key == Qt::Key_Up ? -1 : 0;
        if (at >= 0 && step != 0) {
            // Stops at the ends without wrapping: with three rows, Down on index 2 gives clamp(3,
            // 0, 2) = 2. The key is consumed even then, so focus does not leave the rows.
            const int next = std::clamp(at + step, 0, int(m_buttons.size()) - 1);
            m_buttons.at(next)->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    // Other keys, Return among them, take the base class's path.
    return PosDialog::eventFilter(watched, event);
}

QString SaleUnitDialog::availableLine(const PosProductOffer &offer)
{
    // The quantity is followed by the base unit's name, whichever units the rows offer.
    return QStringLiteral("المتاح: ") + PosMoney::formatNumber(offer.availableQuantity)
           + QLatin1Char(' ') + offer.baseUnit;
}
