/*
 * Checks how employee rights move between JSON and PermissionSet: reading a record, writing the
 * body, the starting set for a new employee, the limit on what may be changed, and the body that
 * creates an employee. The tests share no state; each builds its own sets and compares the result
 * of isOn or the serialised text. Comparing text rather than parsed objects also fixes the order
 * of the keys.
 */
#include "features/employees/newemployeedialog.h"
#include "features/employees/permissionset.h"
#include "testreading.h"

#include <QJsonDocument>
#include <QTest>

class TestPermissionSet : public QObject
{
    Q_OBJECT

private slots:
    void readsOnlyBooleanTrue_data();
    void readsOnlyBooleanTrue();
    void newEmployeeDefaults();
    void limitedKeepsWhatCannotBeGranted();
    void newEmployeeBodyInOrder();
};

void TestPermissionSet::readsOnlyBooleanTrue_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("pos");
    QTest::addRow("true") << QByteArray(R"({"permission_matrix": {"pos": true}})") << true;
    QTest::addRow("text true") << QByteArray(R"({"permission_matrix": {"pos": "true"}})") << false;
    QTest::addRow("one") << QByteArray(R"({"permission_matrix": {"pos": 1}})") << false;
    QTest::addRow("no matrix") << QByteArray(R"({"id": 3})") << false;
    QTest::addRow("matrix a list") << QByteArray(R"({"permission_matrix": ["pos"]})") << false;
}

void TestPermissionSet::readsOnlyBooleanTrue()
{
    QFETCH(QByteArray, record);
    QFETCH(bool, pos);
    // A record with no permission_matrix, or with a list in its place, must still give a usable
    // set with its rights off, not a failure.
    const PermissionSet set = PermissionSet::fromRecord(TestReading::object(record.constData()));
    QCOMPARE(set.isOn(QStringLiteral("pos")), pos);
    // The seventeen keys always, and only them (the administrator right is not one).
    const QByteArray body = set.toBody().toJson();
    // Counting colons counts keys, because each key brings one colon and the boolean values bring
    // none.
    QCOMPARE(body.count(':'), 17);
    QVERIFY(!body.contains("is_admin"));
}

void TestPermissionSet::newEmployeeDefaults()
{
    // The match is byte for byte, so a renamed key, a flipped default or a changed order fails
    // here. QJsonObject sorts its keys, so building the body through one would put add_products
    // before dashboard and break this.
    QCOMPARE(PermissionSet::newEmployeeDefaults().toBody().toJson(),
             QByteArray(R"({"dashboard":true,"pos":true,"inventory":true,)"
                        R"("receive_purchases":false,"inventory_count":true,"add_products":true,)"
                        R"("edit_products":true,"delete_products":false,"view_reports":false,)"
                        R"("cash_drawer":true,"returns":false,"customers":true,"employees":false,)"
                        R"("settings":false,"system_logs":false,"import_products":false,)"
                        R"("export_products":false})"));
}

void TestPermissionSet::limitedKeepsWhatCannotBeGranted()
{
    // A right in grantable takes its value from wanted; any other keeps its value from current.
    // Here pos follows wanted and turns on, employees stays off as in current, and settings stays
    // on although wanted has it off.
    PermissionSet grantable;
    grantable.set(QStringLiteral("pos"), true);
    PermissionSet current;
    current.set(QStringLiteral("settings"), true);
    PermissionSet wanted;
    wanted.set(QStringLiteral("pos"), true);
    wanted.set(QStringLiteral("employees"), true); // not held: not given
    // settings off in `wanted`, not held: not taken either
    const PermissionSet limited = wanted.limitedTo(grantable, current);
    QVERIFY(limited.isOn(QStringLiteral("pos")));
    QVERIFY(!limited.isOn(QStringLiteral("employees")));
    QVERIFY(limited.isOn(QStringLiteral("settings")));
}

void TestPermissionSet::newEmployeeBodyInOrder()
{
    PermissionSet rights;
    rights.set(QStringLiteral("returns"), true);
    // Name, email and pin are given with outer spaces and must come out trimmed, while the
    // password " p w " must keep its own, since trimming would change what the employee has to
    // type.
    const QByteArray body = NewEmployeeDialog::employeeBody(QStringLiteral("  علي "),
                                                            QStringLiteral(" ali@store.iq "),
                                                            QStringLiteral(" p w "),
                                                            QStringLiteral(" 4821 "),
                                                            QStringLiteral("cashier"),
                                                            rights)
                                .toJson();
    // allow_returns repeats the returns right outside the permissions object. Only the start of
    // the body is compared, up to the first permission.
    QVERIFY2(body.startsWith(R"({"name":"علي","email":"ali@store.iq","password":" p w ",)"
                             R"("pin":"4821","role":"cashier","allow_returns":true,)"
                             R"("permissions":{"dashboard":false,)"),
             body.constData());
}

QTEST_GUILESS_MAIN(TestPermissionSet)
#include "tst_permissionset.moc"
