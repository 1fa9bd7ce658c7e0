/*
 * Builds the branch picker's rows from the provider's state and slides them up from the window's
 * bottom edge. The constructor adds a header, an optional all-branches row and one row per record,
 * each selectable row tied to the choice it stands for. A tap stores that choice and accepts the
 * overlay, and the finished handler then emits chosen. Placement comes from restingPlace, shifted
 * down by the transition's progress, which is kept so that a window resize can apply it again.
 */
#include "features/branch/branchpickersheet.h"

#include "core/theme/postheme.h"
#include "core/utils/posrow.h"
#include "features/branch/branchicons.h"
#include "features/branch/branchpickerentry.h"
#include "state/branchprovider.h"

#include <QEasingCurve>
#include <QJsonValue>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace {

constexpr QSize handleSize(40, 4);

// The fallback replaces null or missing values, not an empty string, which is returned as it is.
// Other types go through QVariant, so the number 12 becomes "12".
QString textOr(const QJsonValue &value, const QString &fallback)
{
    if (value.isNull() || value.isUndefined())
        return fallback;
    return value.isString() ? value.toString() : value.toVariant().toString();
}

// The sheet itself: rounded at the top only, as it sits on the window's bottom edge, with
// its drag handle; colours read at paint, so it follows the theme.
class SheetBody : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const PosColors &colors = PosTheme::colors();
        const int r = BranchPickerSheet::radius;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The path reaches one radius below the widget, where its lower corners are clipped away.
        // For a sheet 300 high and a radius of 22 it is 322 high, which leaves the visible bottom
        // edge square.
        path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, r), r, r);
        painter.fillPath(path, colors.card);
        painter.setPen(QPen(PosTheme::withOpacity(colors.line, 0.6), 1));
        painter.drawPath(path);
        painter.setPen(Qt::NoPen);
        painter.setBrush(PosTheme::withOpacity(colors.muted, 0.4));
        const QRectF handle(
            (width() - handleSize.width()) / 2.0, 10, handleSize.width(), handleSize.height());
        painter.drawRoundedRect(handle, 2, 2);
    }
};

} // namespace

BranchPickerSheet::BranchPickerSheet(BranchProvider *branches, QWidget *window)
    : PosModalOverlay(window, barrierOpacity, transitionMs)
    , m_sheet(new SheetBody(this))
{
    setObjectName(QStringLiteral("branchPickerSheet"));
    setAccessibleName(QStringLiteral("اختر الفرع"));
    setFocusPolicy(Qt::StrongFocus);
    m_sheet->setObjectName(QStringLiteral("branchPickerBody"));
    transition()->setEasingCurve(QEasingCurve::OutCubic);

    auto *column = new QVBoxLayout(m_sheet);
    // Room on top for the painted drag handle.
    column->setContentsMargins(0, 10 + handleSize.height() + 6, 0, 12);
    column->setSpacing(0);

    auto *header = new BranchPickerEntry(QString(),
                                         QStringLiteral("اختر الفرع"),
                                         QStringLiteral("أنت تعمل حالياً في الفرع المحدد أدناه"),
                                         false,
                                         m_sheet);
    header->setHeader(true);
    column->addWidget(header);

    const bool allMode = branches->isAllBranchesMode();
    if (branches->canViewAllBranches()) {
        column->addWidget(addEntry(new BranchPickerEntry(QLatin1String(BranchIcons::allBranches),
                                                         QStringLiteral("كل الفروع"),
                                                         QString(),
                                                         allMode,
                                                         m_sheet),
                                   BranchPickerChoice::all()));
    }

    const std::optional<qint64> current = branches->currentBranchId();
    const QList<QJsonObject> records = branches->items();
    for (const QJsonObject &record : records) {
        const std::optional<qint64> id = PosRow::id(record.value(QStringLiteral("id")));
        // Matches a JSON true and nothing else; a 1 or the string "true" gives the ordinary branch
        // icon.
        const bool isMain = record.value(QStringLiteral("is_main")) == QJsonValue(true);
        // The test on id matters because two empty optionals compare equal: without it, a record
        // lacking an id would be marked whenever there is no current branch. In all-branches mode
        // no record is marked.
        const bool marked = !allMode && id && id == current;
        auto *entry = new BranchPickerEntry(
            QLatin1String(isMain ? BranchIcons::mainBranch : BranchIcons::branch),
            textOr(record.value(QStringLiteral("name")), QStringLiteral("فرع")),
            textOr(record.value(QStringLiteral("code")), QString()),
            marked,
            m_sheet);
        // A record without a usable id still gets a row, but tapping it closes the sheet with an
        // empty choice.
        column->addWidget(
            addEntry(entry, id ? std::optional(BranchPickerChoice::branch(*id)) : std::nullopt));
    }

    connect(this, &PosModalOverlay::finished, this, [this](Result result) {
        emit chosen(result == Result::yes ? m_choice : std::nullopt);
    });
    // The header is not in m_entries, so it never takes the first focus. With no selectable row
    // the sheet itself takes it, which the strong focus policy set above allows.
    setFocusTarget(m_entries.isEmpty() ? static_cast<QWidget *>(this) : m_entries.constFirst());
}

BranchPickerEntry *BranchPickerSheet::addEntry(BranchPickerEntry *entry,
                                               std::optional<BranchPickerChoice> choice)
{
    m_entries.append(entry);
    connect(entry, &QAbstractButton::clicked, this, [this, choice] {
        // A tap that lands while the sheet is already closing must not replace the choice made
        // before it.
        if (isClosing())
            return;
        // Has to be stored before accept, because the finished handler reads m_choice.
        m_choice = choice;
        accept();
    });
    return entry;
}

QRect BranchPickerSheet::restingPlace(const QSize &windowSize) const
{
    // In a window 1000 wide the sheet is 560 wide and starts at x = 220. A sheet taller than the
    // window is cut to the window's height.
    const int width = qMin(windowSize.width(), maximumWidth);
    const int height = qMin(m_sheet->sizeHint().height(), windowSize.height());
    return QRect((windowSize.width() - width) / 2, windowSize.height() - height, width, height);
}

void BranchPickerSheet::followWindow(const QSize &windowSize)
{
    PosWindowOverlay::followWindow(windowSize);
    // The base class handles the new size first; the last progress is then applied again, so the
    // sheet keeps its place both at rest and in mid-transition.
    progressChanged(m_progress);
}

QRect BranchPickerSheet::contentGeometry() const
{
    return m_sheet->geometry();
}

void BranchPickerSheet::progressChanged(qreal t)
{
    // Rises from below the window's bottom edge into its place.
    m_progress = t;
    QRect place = restingPlace(size());
    // At t = 0 the sheet is shifted down by its full height, at t = 1 not at all. With a height of
    // 300 and t = 0.25 the shift is 225 pixels.
    place.translate(0, int(std::lround((1 - t) * place.height())));
    m_sheet->setGeometry(place);
}
