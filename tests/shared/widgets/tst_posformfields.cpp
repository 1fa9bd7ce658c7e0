#include "core/api/posjson.h"
#include "core/utils/posmoney.h"
#include "shared/widgets/posdatefield.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/posmoneyfield.h"
#include "shared/widgets/possearchfield.h"
#include "testenvironment.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

Q_DECLARE_METATYPE(std::optional<double>)

namespace {

QLabel *errorLine(const PosFormField &field)
{
    return field.findChild<QLabel *>(QStringLiteral("posFieldError"));
}

QLabel *helperLine(const PosFormField &field)
{
    return field.findChild<QLabel *>(QStringLiteral("posFieldHelper"));
}

// QTest::keyClicks takes Latin letters only: Arabic goes in as the key events a keyboard sends.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

std::optional<QString> requiredName(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("أدخل اسم الفرع");
    return std::nullopt;
}

} // namespace

// The form's building blocks: one field with its error line, the money, date and search fields.
class TestPosFormFields : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_posformfields")); }

    void errorShowsAfterValidationAndFollowsTheEntry();
    void longErrorsAreCut();
    void moneyParsesLeniently_data();
    void moneyParsesLeniently();
    void moneyValidatesAndWritesBackFormatted();
    void typedAmountIsWhatIsSent_data();
    void typedAmountIsWhatIsSent();
    void dateFieldSendsServerFormWithWesternDigits();
    void searchWaitsForThePauseAndAsksOnce();
    void searchDropsStaleAndEmptiedAnswers();
};

void TestPosFormFields::errorShowsAfterValidationAndFollowsTheEntry()
{
    PosFormField field(QStringLiteral("اسم الفرع"), nullptr);
    field.setHelper(QStringLiteral("كما يظهر في الفاتورة"));
    field.setValidator(requiredName);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    QLineEdit *editor = field.lineEdit();
    QVERIFY(editor);
    QCOMPARE(editor->accessibleName(), QStringLiteral("اسم الفرع"));

    // Typing is not judged before the form was submitted once.
    typeText(editor, QStringLiteral(" "));
    QVERIFY(!field.hasError());
    QVERIFY(helperLine(field)->isVisible());

    QVERIFY(!field.validate());
    QCOMPARE(field.error(), QStringLiteral("أدخل اسم الفرع"));
    QVERIFY(errorLine(field)->isVisible());
    QCOMPARE(errorLine(field)->text(), QStringLiteral("أدخل اسم الفرع"));
    QVERIFY(!helperLine(field)->isVisible()); // the error takes the helper's place
    QCOMPARE(editor->property("posInvalid").toBool(), true);
    QCOMPARE(editor->accessibleDescription(), QStringLiteral("أدخل اسم الفرع"));

    // Mended while typing: the error goes at the first acceptable entry...
    typeText(editor, QStringLiteral("ب"));
    QVERIFY(!field.hasError());
    QVERIFY(!errorLine(field)->isVisible());
    QVERIFY(helperLine(field)->isVisible());
    QCOMPARE(editor->property("posInvalid").toBool(), false);
    // ...and comes back when the entry is spoilt again.
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QVERIFY(field.hasError());

    // A caller's text (a server's refusal of this field) shows the same way.
    typeText(editor, QStringLiteral("الكرادة"));
    QVERIFY(field.validate());
    field.setError(QStringLiteral("الاسم مستخدم"));
    QVERIFY(errorLine(field)->isVisible());
    field.clearError();
    QVERIFY(!errorLine(field)->isVisible());
}

void TestPosFormFields::longErrorsAreCut()
{
    PosFormField field(QStringLiteral("الرمز"), nullptr);
    field.setError(QString(100'000, QLatin1Char('x')));
    QVERIFY(field.error().size() <= 300);
    QVERIFY(field.error().endsWith(QChar(0x2026)));
}

void TestPosFormFields::moneyParsesLeniently_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<double>>("amount");

    QTest::addRow("commas") << QStringLiteral("1,250.5") << std::optional<double>(1250.5);
    QTest::addRow("spaces around") << QStringLiteral("  12 ") << std::optional<double>(12);
    QTest::addRow("Arabic-Indic digits") << QStringLiteral("١٢٥٠") << std::optional<double>(1250);
    QTest::addRow("Arabic separators")
        << QStringLiteral("١٬٢٥٠٫٥") << std::optional<double>(1250.5);
    QTest::addRow("Persian digits") << QStringLiteral("۳۰") << std::optional<double>(30);
    QTest::addRow("negative") << QStringLiteral("-5") << std::optional<double>(-5);
    QTest::addRow("empty") << QString() << std::optional<double>();
    QTest::addRow("word") << QStringLiteral("abc") << std::optional<double>();
    QTest::addRow("NaN") << QStringLiteral("NaN") << std::optional<double>();
    QTest::addRow("Infinity") << QStringLiteral("Infinity") << std::optional<double>();
    QTest::addRow("hexadecimal") << QStringLiteral("0x10") << std::optional<double>();
    QTest::addRow("two points") << QStringLiteral("1.2.3") << std::optional<double>();
}

void TestPosFormFields::moneyParsesLeniently()
{
    QFETCH(QString, text);
    QFETCH(std::optional<double>, amount);
    QCOMPARE(PosMoneyField::parse(text), amount);
}

void TestPosFormFields::moneyValidatesAndWritesBackFormatted()
{
    PosMoneyField paid(QStringLiteral("المبلغ المدفوع (د.ع)"), nullptr);
    paid.setAmountCheck([](double amount) -> std::optional<QString> {
        if (amount > 1000)
            return QStringLiteral("أكثر من المستحق");
        return std::nullopt;
    });
    paid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&paid));
    QLineEdit *editor = paid.lineEdit();

    struct Case
    {
        QString typed;
        QString error; // empty: accepted
    };
    const QList<Case> cases{
        {QStringLiteral("abc"), PosMoneyField::invalidText()},
        {QStringLiteral("-3"), PosMoneyField::invalidText()},
        {QStringLiteral("1500"), QStringLiteral("أكثر من المستحق")},
        {QStringLiteral("999.5"), QString()},
        {QString(), QString()}, // empty reads as none while not required
    };
    for (const Case &c : cases) {
        editor->setText(c.typed);
        QCOMPARE(paid.validate(), c.error.isEmpty());
        QCOMPARE(paid.error(), c.error);
    }
    paid.setRequired(true);
    QVERIFY(!paid.validate());
    QCOMPARE(paid.error(), PosMoneyField::requiredText());

    // Leaving the entry writes it back in the money format; an unreadable one stays as typed.
    editor->setFocus();
    editor->setText(QStringLiteral("1250.5"));
    emit editor->editingFinished();
    QCOMPARE(editor->text(), QStringLiteral("1,250.5"));
    QCOMPARE(paid.value(), std::optional<double>(1250.5));
    editor->setText(QStringLiteral("12x"));
    emit editor->editingFinished();
    QCOMPARE(editor->text(), QStringLiteral("12x"));
    QVERIFY(!paid.value());
}

void TestPosFormFields::typedAmountIsWhatIsSent_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error"); // empty: accepted
    QTest::addColumn<QString>("shown"); // after the entry is left
    QTest::addColumn<std::optional<double>>("sent");

    const QString tooLarge = QStringLiteral("القيمة كبيرة جداً");
    const QString invalid = QStringLiteral("أدخل مبلغاً صالحاً");
    // The display format would round this one: it stays as typed, and goes out unrounded.
    QTest::addRow("thousandths") << QStringLiteral("100.006") << QString()
                                 << QStringLiteral("100.006") << std::optional<double>(100.006);
    QTest::addRow("grouped thousandths")
        << QStringLiteral("12,500.755") << QString() << QStringLiteral("12,500.755")
        << std::optional<double>(12500.755);
    QTest::addRow("two decimals reformatted")
        << QStringLiteral("12500.75") << QString() << QStringLiteral("12,500.75")
        << std::optional<double>(12500.75);
    QTest::addRow("twenty digits")
        << QStringLiteral("12345678901234567890") << tooLarge
        << QStringLiteral("12345678901234567890") << std::optional<double>();
    QTest::addRow("just at the ceiling")
        << QStringLiteral("10000000000000") << tooLarge << QStringLiteral("10000000000000")
        << std::optional<double>();
    QTest::addRow("just under the ceiling")
        << QStringLiteral("9999999999999.99") << QString() << QStringLiteral("9,999,999,999,999.99")
        << std::optional<double>(9999999999999.99);
    QTest::addRow("1e308") << QStringLiteral("1e308") << tooLarge << QStringLiteral("1e308")
                           << std::optional<double>();
    QTest::addRow("inf") << QStringLiteral("inf") << invalid << QStringLiteral("inf")
                         << std::optional<double>();
    QTest::addRow("nan") << QStringLiteral("nan") << invalid << QStringLiteral("nan")
                         << std::optional<double>();
    QTest::addRow("-0") << QStringLiteral("-0") << QString() << QStringLiteral("0")
                        << std::optional<double>(0.0);
}

// What is typed is what is sent: the display format never changes the amount, and no figure
// beyond what a double holds to the fils is taken.
void TestPosFormFields::typedAmountIsWhatIsSent()
{
    QFETCH(QString, typed);
    QFETCH(QString, error);
    QFETCH(QString, shown);
    QFETCH(std::optional<double>, sent);

    PosMoneyField amount(QStringLiteral("المبلغ (د.ع)"), nullptr);
    amount.show();
    QVERIFY(QTest::qWaitForWindowExposed(&amount));
    QLineEdit *editor = amount.lineEdit();
    editor->setFocus();
    editor->setText(typed);
    emit editor->editingFinished();
    QCOMPARE(editor->text(), shown);
    QCOMPARE(amount.validate(), error.isEmpty());
    QCOMPARE(amount.error(), error);
    QCOMPARE(amount.value(), sent);
    if (sent) {
        QVERIFY(!std::signbit(*sent));
        // The body carries the amount as typed, never a rounded one.
        QCOMPARE(PosJsonObject({{QStringLiteral("amount"), *amount.value()}}).toJson(),
                 PosJsonObject({{QStringLiteral("amount"), *sent}}).toJson());
    }
    // The same reading at the checkout and in every other amount.
    QCOMPARE(PosMoney::parseAmount(QString(typed).remove(QLatin1Char(','))), sent);
    QCOMPARE(PosMoney::amountRefusal(typed).value_or(QString()), error);
    // A figure that cannot be held is never shown as "inf".
    QVERIFY(!PosMoney::format(1e308).contains(QLatin1String("inf")));
}

void TestPosFormFields::dateFieldSendsServerFormWithWesternDigits()
{
    PosDateField from(QStringLiteral("من تاريخ"), nullptr);
    from.setDate(QDate(2026, 3, 7));
    QCOMPARE(from.serverText(), QStringLiteral("2026-03-07"));
    QCOMPARE(from.text(), QStringLiteral("2026-03-07"));
    QDateEdit *edit = from.dateEdit();
    QVERIFY(edit->calendarPopup());
    QCOMPARE(edit->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(edit->calendarWidget()->layoutDirection(), Qt::RightToLeft);
    // Shown as printed, day first, not with its sections turned around.
    QCOMPARE(edit->text(), QStringLiteral("07/03/2026"));
    // Arabic names, Western digits, in the editor and its calendar alike.
    QCOMPARE(edit->locale().zeroDigit(), QStringLiteral("0"));
    QCOMPARE(edit->calendarWidget()->locale().zeroDigit(), QStringLiteral("0"));
    QCOMPARE(edit->calendarWidget()->locale().monthName(3), QStringLiteral("مارس"));

    // Typing into the day goes to the day, though the sections were handed over reversed.
    from.show();
    QApplication::setActiveWindow(&from);
    QVERIFY(QTest::qWaitForWindowExposed(&from));
    edit->setFocus();
    edit->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(edit, QStringLiteral("15"));
    QCOMPARE(from.date(), QDate(2026, 3, 15));
    edit->setSelectedSection(QDateTimeEdit::MonthSection);
    QTest::keyClicks(edit, QStringLiteral("11"));
    QCOMPARE(from.date(), QDate(2026, 11, 15));
    QCOMPARE(edit->text(), QStringLiteral("15/11/2026"));

    // The field's validator sees the server form.
    from.setValidator([](const QString &text) -> std::optional<QString> {
        if (text < QStringLiteral("2026-01-01"))
            return QStringLiteral("قبل بداية السنة");
        return std::nullopt;
    });
    QVERIFY(from.validate());
    from.setDate(QDate(2025, 12, 31));
    QVERIFY(!from.validate());
}

void TestPosFormFields::searchWaitsForThePauseAndAsksOnce()
{
    PosSearchField search(QStringLiteral("ابحث عن منتج"));
    QSignalSpy asked(&search, &PosSearchField::searchRequested);
    QCOMPARE(PosSearchField::debounceMs, 220);

    typeText(search.lineEdit(), QStringLiteral("باراسيتامول"));
    QVERIFY(search.isPending());
    QCOMPARE(asked.size(), 0);
    // The pause ends (driven by hand rather than waited for): one search, for the whole word.
    search.searchNow();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).at(0).toString(), QStringLiteral("باراسيتامول"));
    QVERIFY(!search.isPending());

    // A space at the end asks nothing new; the answer on its way still counts.
    const quint64 serial = asked.at(0).at(1).toULongLong();
    typeText(search.lineEdit(), QStringLiteral(" "));
    QVERIFY(!search.isPending());
    QVERIFY(search.isLatest(serial));

    // Enter asks at once, with the trimmed query.
    search.setQuery(QStringLiteral("  فيتامين "));
    QTest::keyClick(search.lineEdit(), Qt::Key_Return);
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked.at(1).at(0).toString(), QStringLiteral("فيتامين"));
}

void TestPosFormFields::searchDropsStaleAndEmptiedAnswers()
{
    PosSearchField search(QStringLiteral("ابحث عن عميل"));
    QSignalSpy asked(&search, &PosSearchField::searchRequested);
    QSignalSpy cleared(&search, &PosSearchField::cleared);

    search.setQuery(QStringLiteral("أح"));
    search.searchNow();
    const quint64 first = asked.at(0).at(1).toULongLong();
    QVERIFY(search.isLatest(first));

    // Typed on: the older answer is stale at once, before the next search is even asked.
    search.setQuery(QStringLiteral("أحمد"));
    QVERIFY(!search.isLatest(first));
    search.searchNow();
    const quint64 second = asked.at(1).at(1).toULongLong();
    QVERIFY(search.isLatest(second));
    QVERIFY(!search.isLatest(first)); // arriving last, it is still dropped

    // Emptied: every answer is stale and the caller hears of it without waiting.
    search.lineEdit()->clear();
    QCOMPARE(cleared.size(), 1);
    QVERIFY(!search.isLatest(second));
    QVERIFY(!search.isPending());
    search.searchNow();
    QCOMPARE(asked.size(), 2); // nothing to search for

    // Back to the same word: a new search, and the old answer for that word is not taken.
    search.setQuery(QStringLiteral("أحمد"));
    search.searchNow();
    QCOMPARE(asked.size(), 3);
    QVERIFY(!search.isLatest(second));
    QVERIFY(search.isLatest(asked.at(2).at(1).toULongLong()));
}

QTEST_MAIN(TestPosFormFields)
#include "tst_posformfields.moc"
