/*
 * Builds the card column and the drop-down that the hub's cards share, leaving the caller to fill
 * and place them.
 */
#include "features/addons/emailhubparts.h"

#include "features/addons/addonhubparts.h"
#include "shared/widgets/posformfield.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace EmailHubParts {

QVBoxLayout *cardColumn(QWidget *card, const QString &title)
{
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);
    if (!title.isEmpty())
        column->addWidget(AddonHubParts::heading(title));
    return column;
}

QComboBox *choiceBox(const QList<std::pair<QString, QString>> &choices, const QString &current)
{
    auto *box = new QComboBox;
    box->setMinimumHeight(PosFormField::editorHeight);
    for (const auto &[code, label] : choices)
        box->addItem(label, code);
    // The code rides along as item data; findData() gives -1 for an unknown code, which leaves
    // nothing selected.
    box->setCurrentIndex(box->findData(current));
    return box;
}

} // namespace EmailHubParts
