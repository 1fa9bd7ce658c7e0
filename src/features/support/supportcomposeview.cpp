/*
 * Builds the form for a new ticket and brings it in line with the chat state on each render(). The
 * text field edits the state's own document, so submitTicket() reads what was typed without the
 * view passing it on. A category picked in the menu goes to the state by its key, and render()
 * then shows the state's choice again. The fields scroll, while the send button stands in a footer
 * outside the scroll area.
 */
#include "features/support/supportcomposeview.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "core/utils/postext.h"
#include "features/support/supportchatstate.h"
#include "features/support/supportlook.h"
#include "shared/widgets/posprimarybutton.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// A labelled value on a light orange box: icon, "label: ", and the value in heavy type.
class InfoChip : public QWidget
{
public:
    // The separator joins the label here, so the width measured in paintEvent() includes it and
    // the value starts right after.
    InfoChip(const QString &icon, const QString &label, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_icon(icon)
        , m_label(label + QStringLiteral(": "))
    {
        setFixedHeight(44);
    }

    void setValue(const QString &value)
    {
        // The dash replaces the empty text itself, so value(), and with it pharmacyText() and
        // ownerText(), returns the dash too.
        m_value = value.isEmpty() ? QStringLiteral("—") : value;
        update();
    }
    QString value() const { return m_value; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(PosTheme::withOpacity(SupportLook::accent(), 0.35), 1));
        painter.setBrush(SupportLook::accentTint());
        // Half a pixel inwards puts the 1 px pen on whole pixels; on the bare rectangle the border
        // would be smeared over two and cut at the edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);

        const QRect inner = rect().adjusted(12, 0, -12, 0);
        // Places are worked out left to right and then mirrored inside `inner`. In a chip 348 px
        // wide, `inner` runs from 12 to 335: the icon takes 12 to 31, or 316 to 335 when the
        // layout runs right to left.
        const QRect icon = QStyle::visualRect(
            layoutDirection(), inner, QRect(inner.left(), (height() - 20) / 2, 20, 20));
        painter.drawPixmap(
            icon, PosIcons::pixmap(m_icon, SupportLook::accent(), 20, devicePixelRatioF()));

        const QFont labelFont = PosTheme::font(13, QFont::DemiBold);
        // Measured with the font it is drawn in, since the value's place depends on it. The 28
        // below is the 20 px icon and a gap of 8.
        const int labelWidth = QFontMetrics(labelFont).horizontalAdvance(m_label);
        const QRect label = QStyle::visualRect(
            layoutDirection(), inner, QRect(inner.left() + 28, 0, labelWidth, height()));
        painter.setFont(labelFont);
        painter.setPen(SupportLook::muted());
        painter.drawText(label, Qt::AlignLeading | Qt::AlignVCenter, m_label);

        const QFont valueFont = PosTheme::font(14, QFont::Black);
        // The value gets what is left: with a label of 60 px in a 348 px chip it starts at 100 and
        // has 235 px, and a longer text ends in an ellipsis.
        const int left = inner.left() + 28 + labelWidth;
        const QRect value = QStyle::visualRect(
            layoutDirection(), inner, QRect(left, 0, inner.right() - left, height()));
        painter.setFont(valueFont);
        painter.setPen(SupportLook::ink());
        painter.drawText(
            value,
            Qt::AlignLeading | Qt::AlignVCenter,
            QFontMetrics(valueFont).elidedText(m_value, Qt::ElideRight, value.width()));
    }

private:
    QString m_icon;
    QString m_label;
    QString m_value = QStringLiteral("—");
};

QLabel *fieldLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setFont(PosTheme::font(13, QFont::Bold));
    return label;
}

} // namespace

// The widgets are made without a parent; the layouts and the scroll area take them over as they
// are added.
SupportComposeView::SupportComposeView(SupportChatState *state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_pharmacy(new InfoChip(QLatin1String(SupportLook::iconShop), QStringLiteral("المتجر")))
    , m_owner(new InfoChip(QLatin1String(SupportLook::iconPerson), QStringLiteral("اسم المالك")))
    , m_categoryMenu(new QComboBox)
    , m_body(new QPlainTextEdit)
    , m_send(new PosPrimaryButton(QStringLiteral("إرسال"), QString()))
{
    m_categoryMenu->setObjectName(QStringLiteral("supportCategory"));
    m_body->setObjectName(QStringLiteral("supportBody"));
    m_send->setObjectName(QStringLiteral("supportComposeSend"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the viewport's width, so the column needs no sideways scrolling and the
    // bar can stay off.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    outer->setSpacing(0);
    outer->addWidget(scroll, 1);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    column->addWidget(m_pharmacy);
    column->addWidget(m_owner);
    column->addSpacing(4);
    column->addWidget(fieldLabel(QStringLiteral("نوع الرسالة")));
    column->addWidget(m_categoryMenu);
    column->addSpacing(4);
    column->addWidget(fieldLabel(QStringLiteral("محتوى الرسالة")));
    // Attached before the height is worked out below, which reads this document's margin. The
    // document stays the state's property.
    m_body->setDocument(state->composeDocument());
    m_body->setPlaceholderText(QStringLiteral("اشرح المشكلة بالتفصيل..."));
    // Tab moves on to the next control instead of typing a tab into the message.
    m_body->setTabChangesFocus(true);
    // Five lines, whatever else the panel shows: an error or notice line above the view
    // scrolls the column instead of squeezing the field. The frame is the field's border and
    // padding (1 + 8 px a side) and the document's margin.
    const int lineHeight = QFontMetrics(m_body->font()).lineSpacing();
    // With a document margin of 4 this is 8 + 18 = 26; at a line spacing of 20 the field becomes 5
    // * 20 + 26 = 126 px high.
    const int frame = 2 * int(m_body->document()->documentMargin()) + 2 * (1 + 8);
    m_body->setFixedHeight(lineHeight * 5 + frame);
    column->addWidget(m_body);
    column->addStretch();
    scroll->setWidget(content);
    // After setWidget, which turns the filling on: the fields stand on the panel's colour.
    content->setAutoFillBackground(false);

    // The button stays under the scrolling fields, so neither the 520 px panel nor an error
    // line above the view can push it out of sight.
    auto *footer = new QVBoxLayout;
    footer->setContentsMargins(16, 6, 16, 14);
    m_send->setButtonHeight(48);
    m_send->setOnPressed(this, [this] { m_state->submitTicket(); });
    footer->addWidget(m_send);
    outer->addLayout(footer);

    // activated comes from a pick by the user, not from setCurrentIndex(), so the selection made
    // in render() is not sent back to the state as a choice.
    connect(m_categoryMenu, &QComboBox::activated, this, [this](int index) {
        m_state->chooseCategory(m_categoryMenu->itemData(index).toString());
    });
}

// The member is a plain QWidget because the chip's class is local to this source; the cast holds
// as long as the constructor makes an InfoChip.
QString SupportComposeView::pharmacyText() const
{
    return static_cast<InfoChip *>(m_pharmacy)->value();
}

QString SupportComposeView::ownerText() const
{
    return static_cast<InfoChip *>(m_owner)->value();
}

void SupportComposeView::render()
{
    static_cast<InfoChip *>(m_pharmacy)->setValue(m_state->pharmacyName());
    static_cast<InfoChip *>(m_owner)->setValue(m_state->ownerName());

    // The menu is made anew whenever the choice or the number of categories changes, so
    // the selection shown always follows the state.
    const QJsonArray categories = m_state->categories();
    const QString chosen = m_state->category().value_or(QString());
    // Three categories with "general" chosen give "cat-general-3". The same text at the next
    // render leaves the menu untouched; another choice or count differs and fills it again.
    const QString identity
        = QStringLiteral("cat-") + chosen + QLatin1Char('-') + QString::number(categories.size());
    if (identity != m_menuIdentity) {
        m_menuIdentity = identity;
        // Clearing and filling move the current index several times; listeners of the menu hear
        // nothing of these passing states.
        const QSignalBlocker blocker(m_categoryMenu);
        m_categoryMenu->clear();
        for (const QJsonValue &value : categories) {
            const QJsonObject category = value.toObject();
            m_categoryMenu->addItem(
                SupportChatState::text(category.value(QStringLiteral("label"))),
                posText(category.value(QStringLiteral("key"))).value_or(QStringLiteral("general")));
        }
        // The first item added becomes current by itself, so the index is set even for no choice.
        // A key that is not in the list gives -1 as well and shows no selection.
        m_categoryMenu->setCurrentIndex(m_state->category() ? m_categoryMenu->findData(chosen)
                                                            : -1);
    }

    // Busy also covers loads by bootstrap(), so the button shows loading then too, not just while
    // a ticket is being sent.
    const bool busy = m_state->isBusy();
    m_send->setLoading(busy);
    m_send->setText(busy ? QString() : QStringLiteral("إرسال"));
}
