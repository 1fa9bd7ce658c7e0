/*
 * Exercises the print preview support inside one process, where order matters: the first test must
 * find the PDF and print support libraries still unmapped, and the first instance() call is then
 * expected to map them for the rest of the run. Both tests pass bytes to openPreview() with a
 * visible parent window and count the preview dialogs below that window.
 */
#include "testenvironment.h"

#include "core/services/posprintsupport.h"

#include <QBuffer>
#include <QDialog>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>
#include <QWidget>

namespace {

QByteArray onePagePdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QSizeF(80, 120), QPageSize::Millimeter));
    QPainter painter(&writer);
    painter.drawText(QPointF(100, 100), QStringLiteral("80 mm"));
    // QPdfWriter finishes the document when the painter ends, so returning before this would give
    // a PDF cut short.
    painter.end();
    return bytes;
}

// Whether this process has mapped a library whose file name contains `name`.
bool mapped(const QByteArray &name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    // A substring match, so "libQt6Pdf" also matches a longer file name that starts the same way.
    return maps.readAll().contains(name);
}

QList<QDialog *> previewsOf(const QWidget &window)
{
    QList<QDialog *> previews;
    for (QDialog *dialog : window.findChildren<QDialog *>()) {
        // Compared by name through the meta object, so the test itself needs no reference to a
        // class from a library that must load late.
        if (qstrcmp(dialog->metaObject()->className(), "QPrintPreviewDialog") == 0)
            previews.append(dialog);
    }
    return previews;
}

} // namespace

// The print preview's libraries come with a module loaded at the first preview, not with the
// application.
class TestPosPrintSupport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_posprintsupport")); }
    void librariesComeWithTheFirstPreview();
    void unreadableBytesOpenNoPreview();
};

void TestPosPrintSupport::librariesComeWithTheFirstPreview()
{
    if (!QFile::exists(QStringLiteral("/proc/self/maps")))
        QSKIP("the mapped libraries are read from /proc");
    // Has to run before the first instance() call in this process, so this test stays first among
    // the slots.
    QVERIFY2(!mapped("libQt6Pdf") && !mapped("libQt6PrintSupport"),
             "the print preview's libraries are loaded before any preview");

    PosPrintSupport *support = PosPrintSupport::instance();
    QVERIFY(support);
    QCOMPARE(PosPrintSupport::instance(), support);
    QVERIFY(mapped("libQt6Pdf") && mapped("libQt6PrintSupport"));

    QWidget window;
    window.show();
    QVERIFY(support->openPreview(onePagePdf(), &window));
    const QList<QDialog *> previews = previewsOf(window);
    QCOMPARE(previews.size(), 1);
    QVERIFY(previews.first()->isVisible());
    QVERIFY(previews.first()->testAttribute(Qt::WA_DeleteOnClose));
    previews.first()->close();
}

void TestPosPrintSupport::unreadableBytesOpenNoPreview()
{
    PosPrintSupport *support = PosPrintSupport::instance();
    QVERIFY(support);
    QWidget window;
    window.show();
    // Empty bytes and a bare header without a body must both be refused, and neither may leave a
    // dialog under the window.
    for (const QByteArray &bytes : {QByteArray(), QByteArray("%PDF-1.4 cut short")})
        QVERIFY(!support->openPreview(bytes, &window));
    QVERIFY(previewsOf(window).isEmpty());
}

QTEST_MAIN(TestPosPrintSupport)
#include "tst_posprintsupport.moc"
