#include "app/startuprefusal.h"

#include "core/theme/posfonts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QMessageBox>

namespace StartupRefusal {

QMessageBox *show(const QString &text, int exitCode)
{
    // Shown instead of the splash, so the faces that follow its first frame come here.
    PosFonts::load();
    auto *box = new QMessageBox(
        QMessageBox::Warning, QApplication::applicationDisplayName(), text, QMessageBox::Ok);
    box->setObjectName(QStringLiteral("startupRefusal"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setLayoutDirection(Qt::RightToLeft);
    // The style's icon beside a right-to-left label pushed the label past the button's left
    // edge; the word alone fits.
    if (QAbstractButton *ok = box->button(QMessageBox::Ok))
        ok->setIcon(QIcon());
    QObject::connect(
        box, &QDialog::finished, qApp, [exitCode] { QCoreApplication::exit(exitCode); });
    box->open();
    return box;
}

QString alreadyRunningText()
{
    return QStringLiteral("البرنامج مفتوح بالفعل على هذا الجهاز.\nاستخدم النافذة المفتوحة.");
}

QString unusableFolderText(const QString &folder)
{
    return QStringLiteral("تعذرت الكتابة في مجلد بيانات البرنامج، فلن يبدأ:\n") + QChar(0x2066)
           + QDir::toNativeSeparators(folder) + QChar(0x2069)
           + QStringLiteral("\nتحقق من أن المجلد قابل للكتابة ومن صلاحيات المستخدم.");
}

QString refusedApiHostText()
{
    return QStringLiteral("عنوان الخادم المعطى غير مقبول، فلن يبدأ البرنامج.\n"
                          "يجب أن يبدأ بـ https، أو http على هذا الجهاز نفسه.");
}

} // namespace StartupRefusal
