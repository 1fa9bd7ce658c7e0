/*
 * Builds one checkable painted row for each offered type and keeps the selection as a key string,
 * not as a widget. A click goes through select(), which stores the key and calls refresh(). That
 * derives both the check marks and the confirm button's state from m_selected, so the two stay in
 * step. When the overlay finishes, its result and m_selected together decide what chosen()
 * carries.
 */
#include "features/inventory/businesstypedialog.h"

#include "core/theme/postheme.h"
#include "core/utils/postext.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posscrollcolumn.h"
#include "shared/widgets/postextbutton.h"
#include "shared/widgets/postextstyles.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// One offered type: a radio mark and its name, highlighted while selected.
class Choice : public QAbstractButton
{
public:
    Choice(const QString &key, const QString &name, QWidget *parent)
        : QAbstractButton(parent)
        , m_key(key)
    {
        setText(name);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFont(PosTextStyles::label(700));
        // Choice is local to this file, so the property lets a holder of the plain QAbstractButton
        // read the key too.
        setProperty("businessKey", key);
    }

    QString key() const { return m_key; }
    QSize sizeHint() const override { return QSize(BusinessTypeDialog::contentWidth, 48); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const PosColors &colors = PosTheme::colors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half pixel puts a 1 px outline on whole pixels. The 2.5 above and below makes the
        // box 43 high in a 48 px row.
        const QRectF box = QRectF(rect()).adjusted(0.5, 2.5, -0.5, -2.5);
        const bool on = isChecked();
        painter.setPen(
            QPen(on ? colors.brand : PosTheme::withOpacity(colors.line, 0.9), on ? 1.5 : 1));
        painter.setBrush(on ? PosTheme::withOpacity(colors.brand, 0.10) : QColor(Qt::transparent));
        painter.drawRoundedRect(box, 12, 12);
        // Laid out from the left and then mirrored for right to left. In a 48 px row the mark
        // spans y 14 to 34.
        const QRect mark
            = QStyle::visualRect(layoutDirection(), rect(), QRect(14, height() / 2 - 10, 20, 20));
        painter.setPen(QPen(on ? colors.brand : colors.muted, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(mark).adjusted(1, 1, -1, -1));
        if (on) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colors.brand);
            painter.drawEllipse(QRectF(mark).adjusted(5, 5, -5, -5));
        }
        // The text starts 12 px after the mark (14 + 20 + 12 = 46) and stops 14 px before the far
        // edge: at width 420 it gets 360 px.
        const QRect label
            = QStyle::visualRect(layoutDirection(), rect(), QRect(46, 0, width() - 60, height()));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        painter.drawText(
            label,
            int(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeading | Qt::AlignVCenter)),
            text());
    }

private:
    QString m_key;
};

} // namespace

BusinessTypeDialog::BusinessTypeDialog(QWidget *window,
                                       const QList<QJsonObject> &types,
                                       const QString &selected,
                                       bool forced)
    : PosDialog(window, QStringLiteral("ما نوع عمل متجرك؟"))
    , m_selected(selected)
{
    setObjectName(QStringLiteral("businessTypeDialog"));
    setContentWidth(contentWidth);
    setBarrierDismisses(!forced);

    auto *intro = new QLabel(
        QStringLiteral("اختر القسم ليظهر لك فقط المنتجات المناسبة — بدون تشتيت من الأقسام الأخرى."),
        card());
    intro->setWordWrap(true);
    intro->setFont(PosTextStyles::body());
    body()->addWidget(intro);
    body()->addSpacing(12);

    auto *list = new QWidget;
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    for (const QJsonObject &type : types) {
        // A type without a readable key gets the empty key, and selecting it leaves the confirm
        // button disabled.
        const QString key = posText(type.value(QLatin1String("key"))).value_or(QString());
        const QString name = posText(type.value(QLatin1String("name"))).value_or(QString());
        auto *choice = new Choice(key, name, list);
        connect(choice, &QAbstractButton::clicked, this, [this, key] { select(key); });
        column->addWidget(choice);
        m_choices.append(choice);
    }
    auto *scroll = new PosScrollColumn(list, card());
    scroll->setObjectName(QStringLiteral("businessTypeList"));
    // Measured once the rows are in, since an empty list would have no height. Five types need 5 *
    // 48 + 4 * 6 = 264 px and fit; ten would need 534, so they scroll within 360.
    scroll->setFixedHeight(qMin(maxListHeight, list->sizeHint().height()));
    body()->addWidget(scroll);

    if (!forced)
        addCancelButton(QStringLiteral("إلغاء"))
            ->setObjectName(QStringLiteral("businessTypeCancel"));
    addConfirmButton(QStringLiteral("حفظ والمتابعة"))
        ->setObjectName(QStringLiteral("businessTypeSave"));
    // A key is handed back only for a confirmed result with something selected; any other ending
    // emits an empty optional.
    connect(this, &PosModalOverlay::finished, this, [this](Result result) {
        std::optional<QString> key;
        if (result == Result::yes && !m_selected.isEmpty())
            key = m_selected;
        emit chosen(key);
    });
    // Has to come last: it touches the rows and the confirm button, which must both exist by then.
    refresh();
}

void BusinessTypeDialog::select(const QString &key)
{
    m_selected = key;
    refresh();
}

void BusinessTypeDialog::refresh()
{
    // A click toggles a checkable button by itself, so tapping the selected row would uncheck it;
    // setting every row from m_selected puts the mark back. The cast holds because the constructor
    // adds only Choice objects to m_choices.
    for (QAbstractButton *choice : std::as_const(m_choices))
        choice->setChecked(static_cast<Choice *>(choice)->key() == m_selected);
    confirmButton()->setEnabled(!m_selected.isEmpty());
}
