/*
 * Builds one labelled line whose look and behaviour both derive from whether m_action is set.
 * setAction() stores the callable and render() then brings underline, colour, trailing mark and
 * cursor into line with it. A theme change runs through render() as well, since the colours are
 * written into the style sheet as fixed values. Clicks are taken on the whole row, on release.
 */
#include "features/about/aboutinforow.h"

#include "core/theme/posicons.h"
#include "core/utils/postext.h"
#include "shared/widgets/posiconlabel.h"
#include "shared/widgets/postextstyles.h"
#include "shared/widgets/posthemedsheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

AboutInfoRow::AboutInfoRow(const QString &icon,
                           const QString &label,
                           const QString &value,
                           QWidget *parent)
    : QWidget(parent)
    , m_value(new QLabel(posIsolateLtrRuns(value), this))
    , m_open(new QLabel(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(12);
    auto *tile = new PosIconLabel(icon, &PosColors::brandText, 20, this);
    tile->setFixedSize(36, 36);
    tile->setAlignment(Qt::AlignCenter);
    PosThemedSheet::apply(
        tile, QStringLiteral("background: %1; border-radius: 10px;"), {&PosColors::inputFill});
    row->addWidget(tile);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *caption = new QLabel(label, this);
    caption->setFont(PosTextStyles::smallBody(500));
    caption->setProperty("posVariant", QStringLiteral("muted"));
    texts->addWidget(caption);
    m_value->setFont(PosTextStyles::body(800));
    // Without text interaction the label leaves mouse events unhandled, so a click on the value
    // reaches the row's mouseReleaseEvent().
    m_value->setTextInteractionFlags(Qt::NoTextInteraction);
    texts->addWidget(m_value);
    row->addLayout(texts, 1);
    m_open->setPixmap(PosIcons::pixmap(
        QStringLiteral("open_in_new"), PosTheme::colors().secondaryText, 18, devicePixelRatioF()));
    PosTheme::whenChanged(m_open, [this] {
        m_open->setPixmap(PosIcons::pixmap(QStringLiteral("open_in_new"),
                                           PosTheme::colors().secondaryText,
                                           18,
                                           devicePixelRatioF()));
        render();
    });
    row->addWidget(m_open);
    render();
}

QString AboutInfoRow::value() const
{
    // The label holds the text after posIsolateLtrRuns(). Dropping the directional isolates U+2066
    // and U+2069 gives back plain text; such marks in the original value are lost too.
    QString text = m_value->text();
    text.remove(QChar(0x2066));
    text.remove(QChar(0x2069));
    return text;
}

void AboutInfoRow::setAction(std::function<void()> action)
{
    m_action = std::move(action);
    render();
}

void AboutInfoRow::render()
{
    const bool link = bool(m_action);
    // Starts from the label's present font, so that only the underline changes and size and weight
    // stay as the constructor set them.
    QFont font = m_value->font();
    font.setUnderline(link);
    m_value->setFont(font);
    const PosColors &colors = PosTheme::colors();
    m_value->setStyleSheet(
        QStringLiteral("color: %1;").arg((link ? colors.secondaryText : colors.ink).name()));
    m_open->setVisible(link);
    setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void AboutInfoRow::mouseReleaseEvent(QMouseEvent *event)
{
    // The row keeps receiving the mouse while the button is held, so a release may lie outside it;
    // dragging off the row before letting go cancels the click.
    if (m_action && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint())) {
        // The action may take itself away (the page disables its links while one opens).
        const std::function<void()> action = m_action;
        action();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
