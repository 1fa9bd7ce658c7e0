/*
 * Builds one add-on's card from its JSON and turns clicks into signals. The item is read once in
 * the constructor, and its enabled state decides which buttons exist, so a changed state needs a
 * new card. Colours are set apart from the structure, in paintBadge(), which runs once at the end
 * of construction and again on each theme change. The buttons pass their clicks on as the card's
 * signals, while a click on the card itself becomes opened() in mouseReleaseEvent().
 */
#include "features/addons/addoncard.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "core/theme/postint.h"
#include "features/addons/addonitem.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posoutlinedbutton.h"
#include "shared/widgets/postextpaint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Text cut with an ellipsis after its last allowed line, painted in a theme colour.
class CutText : public QWidget
{
public:
    CutText(const QString &text, const QFont &font, int maxLines, PosTint color, QWidget *parent)
        : QWidget(parent)
        , m_text(text)
        , m_font(font)
        , m_maxLines(maxLines)
        , m_color(color)
    {
        // The width comes from the layout alone, so a long text is cut instead of widening the
        // card. The height may range from one line to the allowed lines plus 2 px: three lines
        // with a spacing of 20 give at most 62.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setMinimumHeight(QFontMetrics(m_font).lineSpacing());
        setMaximumHeight(m_maxLines * QFontMetrics(m_font).lineSpacing() + 2);
    }
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The colour is looked up at each paint, so a repaint is enough to follow the theme.
        painter.setPen(m_color.color());
        PosTextPaint::paintWrapped(&painter,
                                   QRectF(rect()),
                                   m_text,
                                   m_font,
                                   m_maxLines,
                                   Qt::AlignLeading,
                                   layoutDirection());
    }

private:
    QString m_text;
    QFont m_font;
    int m_maxLines;
    PosTint m_color;
};

} // namespace

AddonCard::AddonCard(const QJsonObject &item, QWidget *parent)
    : PosOutlinedCard(parent)
    , m_item(item)
    , m_icon(new QLabel(this))
    , m_badge(new QLabel(this))
{
    setObjectName(QStringLiteral("addonCard"));
    setCursor(Qt::PointingHandCursor);
    setRadius(18);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);

    auto *top = new QHBoxLayout;
    m_icon->setFixedSize(48, 48);
    m_icon->setAlignment(Qt::AlignCenter);
    top->addWidget(m_icon);
    top->addStretch(1);
    m_badge->setObjectName(QStringLiteral("addonBadge"));
    m_badge->setText(AddonItem::badgeText(item));
    m_badge->setFont(PosTheme::font(11, QFont::Bold));
    m_badge->setContentsMargins(10, 3, 10, 3);
    // An item with neither a state label nor a state code shows no badge, rather than an empty
    // pill.
    m_badge->setVisible(!m_badge->text().isEmpty());
    top->addWidget(m_badge, 0, Qt::AlignTop);
    column->addLayout(top);

    const QString fullName = AddonItem::name(item);
    auto *name = new CutText(fullName, PosTheme::font(16, QFont::Bold), 1, &PosColors::ink, this);
    name->setObjectName(QStringLiteral("addonName"));
    // The name is cut after one line, so the tooltip is where a long one can be read in full.
    name->setToolTip(fullName);
    column->addWidget(name);

    auto *text
        = new CutText(AddonItem::shortText(item), PosTheme::font(13), 3, &PosColors::muted, this);
    text->setObjectName(QStringLiteral("addonText"));
    // The text takes the card's spare height, up to its three lines.
    column->addWidget(text, 1);

    auto *version = new QLabel(QStringLiteral("الإصدار ") + AddonItem::version(item), this);
    version->setFont(PosTheme::font(11));
    version->setProperty("posVariant", QStringLiteral("muted"));
    column->addWidget(version);

    const bool enabled = AddonItem::isEnabled(item);
    // For an enabled add-on whose code has no label, m_primary stays null; paintBadge() checks for
    // that.
    if (const QString label = AddonItem::primaryLabel(item); enabled && !label.isEmpty()) {
        m_primary = new PosFilledButton(label, QString(), this);
        m_primary->setObjectName(QStringLiteral("addonPrimary"));
        m_primary->setMinimumButtonHeight(40);
        column->addWidget(m_primary);
        connect(m_primary, &QAbstractButton::clicked, this, &AddonCard::primaryClicked);
    }
    // Exactly one main button is made in either case, so m_main is set from here on. "Enable"
    // sends the same signal as the button above, so a receiver has to look at the item's state to
    // know which was meant.
    if (enabled) {
        m_main = new PosOutlinedButton(QStringLiteral("Disable"), QString(), this);
        connect(m_main, &QAbstractButton::clicked, this, &AddonCard::disableClicked);
    } else {
        m_main = new PosFilledButton(QStringLiteral("Enable"), QString(), this);
        connect(m_main, &QAbstractButton::clicked, this, &AddonCard::primaryClicked);
    }
    m_main->setObjectName(QStringLiteral("addonMain"));
    m_main->setMinimumButtonHeight(44);
    column->addWidget(m_main);

    // Has to follow the buttons, since it colours them. It is repeated on a theme change because
    // the pixmap, style sheets and button fills hold copies of the colours.
    paintBadge();
    PosTheme::whenChanged(this, [this] { paintBadge(); });
}

void AddonCard::paintBadge()
{
    const PosColors &colors = PosTheme::colors();
    const qreal dpr = devicePixelRatioF();
    m_icon->setPixmap(PosIcons::pixmap(AddonItem::iconName(m_item), colors.brandText, 26, dpr));
    // HexArgb keeps the 12 % opacity in the style sheet; the plain name() would drop the alpha and
    // give a solid block.
    m_icon->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 12px;")
            .arg(PosTheme::withOpacity(colors.brand, 0.12).name(QColor::HexArgb)));
    styleBadge(m_badge, AddonItem::stateCode(m_item));
    if (m_primary) {
        m_primary->setFillColor(PosTheme::withOpacity(colors.brand, 0.14));
        m_primary->setForegroundColor(colors.brandText);
    }
    // Only "Enable" is filled with the brand colour; the outlined "Disable" keeps its own look.
    if (!AddonItem::isEnabled(m_item))
        m_main->setFillColor(colors.brand);
}

// "disabled" differs from an unknown or empty code only in its text colour; both keep the chip
// fill. The comparison is exact, so the code must be in lower case.
void AddonCard::styleBadge(QLabel *badge, const QString &stateCode)
{
    QColor fill = PosTheme::colors().chip;
    QColor ink = PosTheme::colors().muted;
    if (stateCode == QLatin1String("active")) {
        fill = PosTheme::colors().greenTint;
        ink = PosTheme::colors().brandText;
    } else if (stateCode == QLatin1String("disabled")) {
        ink = PosTheme::colors().bodyInk;
    }
    badge->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 10px;")
                             .arg(fill.name(), ink.name()));
}

void AddonCard::mouseReleaseEvent(QMouseEvent *event)
{
    // The widget that got the press also gets the release, even outside its bounds, so the
    // position check lets the user cancel by dragging off the card.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit opened();
    PosOutlinedCard::mouseReleaseEvent(event);
}
