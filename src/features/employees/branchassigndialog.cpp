/*
 * Builds a check line for each branch and keeps the chosen ids in m_selection as boxes are
 * toggled, so nothing has to be gathered at the end. The ids start as a copy of those passed in,
 * and the caller's list is untouched. When the dialog finishes, submitted() is emitted once for
 * that result, with or without a list.
 */
#include "features/employees/branchassigndialog.h"

#include "core/utils/posrow.h"
#include "core/utils/postext.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/postextbutton.h"
#include "shared/widgets/postextstyles.h"
#include "state/branchprovider.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

BranchAssignDialog::BranchAssignDialog(QWidget *window,
                                       const QString &employeeName,
                                       const QList<QJsonObject> &branches,
                                       const QList<qint64> &selected)
    : PosDialog(window, QStringLiteral("فروع — ") + employeeName)
    , m_selection(selected)
{
    setObjectName(QStringLiteral("branchAssignDialog"));
    setContentWidth(listWidth);
    auto *list = new QWidget;
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    for (const QJsonObject &branch : branches) {
        const std::optional<qint64> id = PosRow::id(branch.value(QStringLiteral("id")));
        auto *line = new QWidget(list);
        auto *lineColumn = new QVBoxLayout(line);
        lineColumn->setContentsMargins(0, 4, 0, 4);
        lineColumn->setSpacing(0);
        auto *box = new QCheckBox(posText(branch.value(QStringLiteral("name"))).value_or(QString()),
                                  line);
        box->setFont(PosTextStyles::body(700));
        box->setChecked(id && selected.contains(*id));
        box->setEnabled(id.has_value());
        lineColumn->addWidget(box);
        auto *code = new QLabel(
            posIsolateLtr(posText(branch.value(QStringLiteral("code"))).value_or(QString())), line);
        code->setFont(PosTextStyles::smallBody());
        code->setProperty("posVariant", QStringLiteral("muted"));
        code->setContentsMargins(28, 0, 0, 0);
        lineColumn->addWidget(code);
        column->addWidget(line);
        // Appended even when the branch has no usable id, so the boxes keep the same positions as
        // the branches passed in.
        m_boxes.append(box);
        if (id) {
            // Connected after setChecked(), so the initial ticks do not touch the selection or its
            // order.
            connect(box, &QCheckBox::toggled, this, [this, id = *id](bool on) {
                // Removing first rules out duplicates and moves a box ticked again to the end:
                // from 3, 5, unticking and ticking 3 gives 5, 3. A selected id with no line in the
                // list stays in the selection.
                m_selection.removeAll(id);
                if (on)
                    m_selection.append(id);
            });
        }
    }
    column->addStretch(1);
    list->setParent(card());
    list->setFixedHeight(listHeight);
    body()->addWidget(list);
    addCancelButton(QStringLiteral("إلغاء"));
    addConfirmButton(QStringLiteral("حفظ"));
    connect(this, &PosModalOverlay::finished, this, [this](Result result) {
        // No value means the dialog was not confirmed; a confirmed dialog with nothing ticked
        // sends an empty list, and receivers must tell the two apart.
        std::optional<QList<qint64>> chosen;
        if (result == Result::yes)
            chosen = m_selection;
        emit submitted(chosen);
    });
}
