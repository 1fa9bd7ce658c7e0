/*
 * Registers two scenes for the snapshot catalogue: a column of the shared form fields in different
 * states, and the branch dialog open over an empty window. Each registration constant is built
 * during static initialisation, while the lambda it holds creates widgets only when it is called,
 * since no QWidget may exist before the application object. Both builders return a parentless root
 * that owns everything placed in it.
 */
#include "snapshotcatalog.h"

#include "core/theme/postheme.h"
#include "features/branch/branchformdialog.h"
#include "shared/widgets/posdatefield.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/posmoneyfield.h"
#include "shared/widgets/possearchfield.h"

#include <QDate>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// One form with each kind of field; the name was refused, so its error line shows.
QWidget *fields()
{
    auto *root = new QWidget;
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, PosTheme::colors().page);
    root->setPalette(palette);
    auto *column = new QVBoxLayout(root);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(14);

    column->addWidget(new PosSearchField(QStringLiteral("ابحث عن مورد"), root));

    auto *name = new PosFormField(QStringLiteral("اسم المورد"), root);
    name->setHelper(QStringLiteral("كما يظهر في فواتير الشراء"));
    // The validator returns the text to show when it refuses and nullopt when it accepts. Trimming
    // first makes a name of spaces alone count as empty.
    name->setValidator([](const QString &text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return QStringLiteral("أدخل اسم المورد");
        return std::nullopt;
    });
    // Nobody types into this field, so the check is run by hand while the text is still empty.
    name->validate();
    column->addWidget(name);

    auto *phone = new PosFormField(QStringLiteral("الهاتف"), root);
    phone->setHelper(QStringLiteral("اختياري"));
    phone->lineEdit()->setText(QStringLiteral("07701234567"));
    column->addWidget(phone);

    auto *amount = new PosMoneyField(QStringLiteral("الرصيد الافتتاحي (د.ع)"), root);
    amount->setValue(1250000.5);
    column->addWidget(amount);

    auto *date = new PosDateField(QStringLiteral("تاريخ الفاتورة"), root);
    date->setDate(QDate(2026, 3, 7));
    column->addWidget(date);
    column->addStretch(1);
    return root;
}

const SnapshotRegistration formFields{SnapshotEntry{
    QStringLiteral("widgets-form-fields"),
    QSize(440, 560),
    [](SnapshotContext &) -> QWidget * { return fields(); },
}};

const SnapshotRegistration branchForm{SnapshotEntry{
    QStringLiteral("branch-form-dialog"),
    QSize(560, 520),
    [](SnapshotContext &) -> QWidget * {
        auto *window = new QWidget;
        // Sized before the dialog opens, to the entry's own 560 by 520, so anything measured from
        // the parent is already final.
        window->resize(560, 520);
        (new BranchFormDialog(window))->open();
        return window;
    },
}};

} // namespace
