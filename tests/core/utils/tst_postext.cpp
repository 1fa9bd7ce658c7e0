#include "core/utils/postext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

class TestPosText : public QObject
{
    Q_OBJECT

private slots:
    void serverValues_data();
    void serverValues();
    void isolatesLeftToRight();
};

void TestPosText::serverValues_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QVariant>("text");        // invalid: none
    QTest::addColumn<QVariant>("wholeNumber"); // invalid: none

    const QJsonObject row = QJsonDocument::fromJson(R"({"i": 7, "r": 7.5, "z": 7.0})").object();
    QTest::addRow("integer") << row.value(QStringLiteral("i")) << QVariant(QStringLiteral("7")) << QVariant(qlonglong(7));
    QTest::addRow("real") << row.value(QStringLiteral("r")) << QVariant(QStringLiteral("7.5")) << QVariant();
    QTest::addRow("integral real") << row.value(QStringLiteral("z")) << QVariant(QStringLiteral("7")) << QVariant(qlonglong(7));
    QTest::addRow("digits text") << QJsonValue(QStringLiteral(" 12 ")) << QVariant(QStringLiteral(" 12 ")) << QVariant(qlonglong(12));
    QTest::addRow("word") << QJsonValue(QStringLiteral("x")) << QVariant(QStringLiteral("x")) << QVariant();
    QTest::addRow("boolean") << QJsonValue(true) << QVariant(QStringLiteral("true")) << QVariant();
    QTest::addRow("null") << QJsonValue(QJsonValue::Null) << QVariant() << QVariant();
    QTest::addRow("missing") << QJsonValue(QJsonValue::Undefined) << QVariant() << QVariant();
    QTest::addRow("list") << QJsonValue(QJsonArray{1}) << QVariant(QStringLiteral("[1]")) << QVariant();
}

void TestPosText::serverValues()
{
    QFETCH(QJsonValue, value);
    QFETCH(QVariant, text);
    QFETCH(QVariant, wholeNumber);
    const std::optional<QString> asText = posText(value);
    QCOMPARE(asText.has_value(), text.isValid());
    if (asText)
        QCOMPARE(*asText, text.toString());
    const std::optional<qint64> asNumber = posWholeNumber(value);
    QCOMPARE(asNumber.has_value(), wholeNumber.isValid());
    if (asNumber)
        QCOMPARE(*asNumber, wholeNumber.toLongLong());
}

void TestPosText::isolatesLeftToRight()
{
    QCOMPARE(posIsolateLtr(QStringLiteral("INV-12")), QStringLiteral("\u2066INV-12\u2069"));
}

QTEST_GUILESS_MAIN(TestPosText)
#include "tst_postext.moc"
