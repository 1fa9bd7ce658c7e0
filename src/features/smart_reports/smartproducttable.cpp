/*
 * Builds a card with a heading and a short list of rows, each a bold name over a muted line of
 * figures. All widgets are made once in the constructor, so new rows need a new table. The static
 * helpers turn a row into its two texts and tolerate missing fields, which lets product and
 * supplier rows share the table.
 */
#include "features/smart_reports/smartproducttable.h"

#include "core/utils/posrow.h"
#include "core/utils/postext.h"
#include "core/utils/productrecord.h"
#include "features/smart_reports/smartlabels.h"
#include "shared/widgets/possurface.h"
#include "shared/widgets/postextstyles.h"
#include "shared/widgets/posthemedsheet.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

SmartProductTable::SmartProductTable(const QString &title,
                                     const QList<QJsonObject> &rows,
                                     QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("smartProductTable"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *heading = new QLabel(title);
    heading->setFont(PosTextStyles::body(800));
    column->addWidget(heading);
    if (rows.isEmpty()) {
        auto *empty = new QLabel(emptyText);
        empty->setObjectName(QStringLiteral("smartTableEmpty"));
        empty->setFont(PosTextStyles::smallBody());
        empty->setProperty("posVariant", QStringLiteral("muted"));
        column->addWidget(empty);
    }
    // The minimum is taken in the list's own size type and narrowed afterwards: 30 rows give 12, 5
    // give 5, and none gives 0, so the loop below is skipped.
    m_shown = int(std::min<qsizetype>(rows.size(), maxRows));
    for (int i = 0; i < m_shown; ++i) {
        const QJsonObject &row = rows.at(i);
        // Lines go between rows only, so 12 rows get 11 of them.
        if (i > 0) {
            auto *line = new QFrame;
            line->setFrameShape(QFrame::HLine);
            PosThemedSheet::apply(line, QStringLiteral("color: %1;"), {&PosColors::cardOutline});
            column->addWidget(line);
        }
        auto *entry = new QVBoxLayout;
        entry->setSpacing(0);
        auto *name = new QLabel(rowTitle(row));
        name->setObjectName(QStringLiteral("smartTableRowTitle"));
        name->setFont(PosTextStyles::body(600));
        entry->addWidget(name);
        auto *detail = new QLabel(rowDetail(row));
        detail->setObjectName(QStringLiteral("smartTableRowDetail"));
        detail->setFont(PosTextStyles::smallBody());
        detail->setProperty("posVariant", QStringLiteral("muted"));
        entry->addWidget(detail);
        column->addLayout(entry);
    }
    outer->addWidget(new PosSurface(content, QMargins(16, 14, 16, 14)));
}

QString SmartProductTable::rowTitle(const QJsonObject &row)
{
    // The supplier name is a fallback for rows without a filled trade name, and the dash keeps the
    // title from being blank.
    return ProductRecord::filledTradeName(row).value_or(
        PosRow::filled(row.value(QStringLiteral("supplier_name"))).value_or(QStringLiteral("—")));
}

QString SmartProductTable::rowDetail(const QJsonObject &row)
{
    // The parts the row holds with a value, in a fixed order; numbers isolated so they keep
    // their order in the Arabic line.
    struct Part
    {
        const char *key;
        const char *label;
        enum { asSent, money, percent } kind;
    };
    // The order of this array is the order on screen. Each kind selects the formatting in the
    // switch below, so a new figure needs an entry here and, if it is written differently, a new
    // kind.
    static const Part parts[] = {
        {"quantity", "كمية: ", Part::asSent},
        {"revenue", "إيراد: ", Part::money},
        {"profit", "ربح: ", Part::money},
        {"spend", "شراء: ", Part::money},
        {"purchases_total", "إجمالي: ", Part::money},
        {"invoice_count", "فواتير: ", Part::asSent},
        {"margin", "هامش: ", Part::percent},
    };
    QStringList shown;
    for (const Part &part : parts) {
        const QJsonValue value = row.value(QLatin1String(part.key));
        // A zero is neither undefined nor null, so a profit of 0 is still listed.
        if (value.isUndefined() || value.isNull())
            continue;
        QString text;
        switch (part.kind) {
        case Part::asSent:
            text = posIsolateLtr(PosRow::text(value));
            break;
        case Part::money:
            text = smartMoneyLabel(value);
            break;
        case Part::percent:
            // The percent sign goes inside the isolated run, so it stays beside its number in the
            // Arabic line.
            text = posIsolateLtr(PosRow::text(value) + QLatin1Char('%'));
            break;
        }
        // The labels hold Arabic as UTF-8 bytes and have to be decoded as such; the keys are plain
        // ASCII, for which QLatin1String is enough.
        shown.append(QString::fromUtf8(part.label) + text);
    }
    // A row with none of these figures gives an empty text.
    return shown.join(QStringLiteral(" · "));
}
