/*
 * Tests the employees page and its three dialogs against a fake server with a staff of three. A
 * test makes a Bench, signs in as an administrator or as an employee with given rights, then makes
 * a Page on the bench's registry and waits for the list. It opens a dialog through the page,
 * changes boxes or fields, confirms, and compares the requests recorded by the server and the
 * message shown. Replies that differ from the standard ones are set before the page loads, and the
 * Page must be declared after the Bench so that it is destroyed first.
 */
#include "demobench.h"
#include "features/employees/branchassigndialog.h"
#include "features/employees/employeerowdelegate.h"
#include "features/employees/employeesscreen.h"
#include "features/employees/newemployeedialog.h"
#include "features/employees/permissionchecklist.h"
#include "features/employees/permissionsdialog.h"
#include "posfind.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posmessagebar.h"
#include "shared/widgets/possecretedit.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"
#include "testenvironment.h"
#include "testreading.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListView>
#include <QSettings>
#include <QStandardItemModel>
#include <QTest>

#include <memory>

namespace {

// Tests pick these records by position, so their order matters. They differ on purpose: the first
// has a permission matrix, the second has none, and the third has its id as a string and 1 in
// place of true for is_active.
const char *staff = R"([
    {"id": 3, "name": "سارة", "role_label": "كاشير", "is_active": true,
     "permission_matrix": {"pos": true, "returns": true}},
    {"id": 4, "name": "مصطفى", "role_label": "صيدلاني", "is_active": true},
    {"id": "6", "name": "زينب", "role_label": "كاشير", "is_active": 1}])";

// The bench: the staff list above, three branches, the owner or an employee with the given
// rights signed in.
struct Bench : DemoBench
{
    // Starts without demo data, so the routes a test relies on are the ones set here. The writes
    // are accepted with an empty object. A test that needs another answer calls on() again for the
    // same route, which takes the place of the one given here.
    explicit Bench(bool multiBranch = true)
        : DemoBench(Data::none)
    {
        server.on("GET",
                  QStringLiteral("employees"),
                  FakeReply::ok(QJsonDocument::fromJson(staff).array()));
        server.on("PUT", QStringLiteral("employees/*"), FakeReply::ok(QJsonObject()));
        server.on("POST", QStringLiteral("employees"), FakeReply::ok(QJsonObject()));
        QJsonObject branches = DemoBackOffice::fixture(QStringLiteral("branches.json"));
        // The branches themselves stay in the answer either way; this flag decides whether the
        // store counts as having several.
        branches.insert(QStringLiteral("multi_branch_enabled"), multiBranch);
        server.on("GET", QStringLiteral("branches"), FakeReply::ok(branches));
    }

    // Returns true once the employee is signed in and the branches have arrived; if the sign-in
    // fails, the wait is skipped. By default the employee may open this page and holds no other
    // right.
    bool signInAs(bool administrator, const QStringList &rights = {QStringLiteral("employees")})
    {
        DemoSignIn who;
        who.permissions = permissions(administrator, rights);
        who.role = administrator ? QStringLiteral("admin") : QStringLiteral("cashier");
        return signIn(who) && waitForBranches();
    }
};

// Owns the page under test and wraps the waiting that most tests need. The registry must outlive
// it.
struct Page
{
    explicit Page(PosRegistry *registry)
        : screen(std::make_unique<EmployeesScreen>(registry))
    {
        screen->resize(900, 700);
        screen->show();
    }
    // True as soon as the page is no longer loading, which includes a load that failed, so tests
    // still have to look at the rows. False after five seconds.
    bool waitLoaded() const
    {
        return QTest::qWaitFor([this] { return !screen->isLoading(); }, 5000);
    }
    // Waits up to three seconds for a dialog of this type below the page, since some open after a
    // request of their own. Returns null when none comes. It takes the first one it finds, so an
    // earlier dialog of the same type must be gone before the next is opened.
    template<typename Dialog>
    Dialog *dialog() const
    {
        Dialog *found = nullptr;
        if (!QTest::qWaitFor([&] { return (found = screen->findChild<Dialog *>()) != nullptr; },
                             3000))
            return nullptr;
        return found;
    }
    // Gives an empty string when no message bar is up, so "no message" can be compared like any
    // other text.
    QString message() const
    {
        const PosMessageBar *bar = PosMessageBar::current(screen.get());
        return bar ? bar->text() : QString();
    }
    // The index must be within the loaded rows; call it after waitLoaded().
    QJsonObject row(int i) const { return screen->rows().at(i); }

    std::unique_ptr<EmployeesScreen> screen;
};

} // namespace

// There is no init() or cleanup() here: each test keeps its own Bench and Page as locals, which go
// away in reverse order at its end.
class TestEmployeesScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_employeesscreen")); }

    void listsTheStaffStoreWide();
    void unreadableListShowsNoLines_data();
    void unreadableListShowsNoLines();
    void rightsSaveSendsSeventeenKeysAndReloads();
    void cancellingSendsNothing();
    void failedRightsSaveKeepsTheList();
    void nonAdministratorGrantsOnlyHeldRights();
    void newEmployeeBodyWithDefaults();
    void defaultPinIsAConfiguredSettingOnly();
    void nonAdministratorCannotMakeAnAdministrator();
    void failedCreationSaysSo();
    void branchesButtonOnlyForAdministratorsOfMultiBranchStores_data();
    void branchesButtonOnlyForAdministratorsOfMultiBranchStores();
    void branchChangesGoOneAfterAnother();
    void unchangedBranchesSendNothing();
    void failedAssignmentStopsTheRest();
};

void TestEmployeesScreen::listsTheStaffStoreWide()
{
    Bench bench;
    QVERIFY(bench.signInAs(true));
    Page page(bench.registry.get());
    QVERIFY(page.waitLoaded());
    QCOMPARE(page.screen->rows().size(), 3);
    // The title is the name and the role label with a dash between them.
    QCOMPARE(EmployeeRowDelegate::titleOf(page.row(0)), QStringLiteral("سارة — كاشير"));
    QVERIFY(EmployeeRowDelegate::isActive(page.row(0)));
    // Only the boolean true is active.
    QVERIFY(!EmployeeRowDelegate::isActive(page.row(2)));
    const QList<RecordedRequest> sent = bench.server.requests("GET", QStringLiteral("employees"));
    QCOMPARE(sent.size(), 1);
    // No query means that the list is not narrowed to a branch.
    QVERIFY(sent.first().query.isEmpty());
    QVERIFY(PosFind::child<PosFilledButton>(page.screen, "employeesAdd")->isEnabled());
}

// One answer succeeds but holds an object where a list belongs, the other fails outright. The page
// must treat both alike.
void TestEmployeesScreen::unreadableListShowsNoLines_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addRow("data is an object") << FakeReply::ok(TestReading::object(R"({"items": []})"));
    QTest::addRow("failed") << FakeReply::error(500, QStringLiteral("x"));
}

void TestEmployeesScreen::unreadableListShowsNoLines()
{
    QFETCH(FakeReply, reply);
    Bench bench;
    // Takes the place of the staff list that the Bench constructor set, and has to come before the
    // page is made, which loads at once.
    bench.server.on("GET", QStringLiteral("employees"), reply);
    QVERIFY(bench.signInAs(true));
    Page page(bench.registry.get());
    QVERIFY(page.waitLoaded());
    QVERIFY(page.screen->rows().isEmpty());
    // The failed load is silent: an empty list and no message bar.
    QCOMPARE(page.message(), QString());
}

void TestEmployeesScreen::rightsSaveSendsSeventeenKeysAndReloads()
{
    Bench bench;
    QVERIFY(bench.signInAs(true));
    Page page(bench.registry.get());
    QVERIFY(page.waitLoaded());
    // No permission matrix: every box starts unticked.
    page.screen->editPermissions(page.row(1));
    // The second employee is used because the record has no matrix; the first would start with pos
    // and returns ticked.
    PermissionsDialog *dialog = page.dialog<PermissionsDialog>();
    QVERIFY(dialog);
    QCOMPARE(dialog->title(), QStringLiteral("صلاحيات — مصطفى"));
    QVERIFY(!PosFind::child<PermissionChecklist>(dialog, "permissionChecklist")
                 ->value()
                 .isOn(QStringLiteral("pos")));
    PosFind::child<PermissionChecklist>(dialog, "permissionChecklist")
        ->box(QStringLiteral("returns"))
        ->setChecked(true);
    // Confirming sends the whole set and not just the box that changed.
    dialog->confirm();
    QTRY_COMPARE(page.message(), QStringLiteral("تم تحديث الصلاحيات"));
    const QList<RecordedRequest> sent = bench.server.requests("PUT", QStringLiteral("employees/4"));
    QCOMPARE(sent.size(), 1);
    // The body is compared as bytes, so the order of the keys counts as well as their values. All
    // 17 rights are sent, 16 of them false, and allow_returns repeats the value of the returns
    // right.
    QCOMPARE(sent.first().body,
             QByteArray(R"({"permissions":{"dashboard":false,"pos":false,"inventory":false,)"
                        R"("receive_purchases":false,"inventory_count":false,"add_products":false,)"
                        R"("edit_products":false,"delete_products":false,"view_reports":false,)"
                        R"("cash_drawer":false,"returns":true,"customers":false,"employees":false,)"
                        R"("settings":false,"system_logs":false,"import_products":false,)"
                        R"("export_products":false},"allow_returns":true})"));
    // The first read came from opening the page, the second follows the successful save.
    QTRY_COMPARE(bench.server.count("GET", QStringLiteral("employees")), 2);
}

// Leaves both dialogs after a change has been made in them, so that there would be something to
// send.
void TestEmployeesScreen::cancellingSendsNothing()
{
    Bench bench;
    QVERIFY(bench.signInAs(true));
    Page page(bench.registry.get());
    QVERIFY(page.waitLoaded());
    page.screen->editPermissions(page.row(0));
    PermissionsDialog *rights = page.dialog<PermissionsDialog>();
    QVERIFY(rights);
    PosFind::child<PermissionChecklist>(rights, "permissionChecklist")
        ->box(QStringLiteral("settings"))
        ->setChecked(true);
    rights->reject();
    // Closing may finish later than reject(), so the dialog is waited out before the next one
    // opens.
    QTRY_VERIFY(!page.screen->findChild<PermissionsDialog *>());
    page.screen->create();
    NewEmployeeDialog *create = page.dialog<NewEmployeeDialog>();
    QVERIFY(create);
    PosFind::child<QLineEdit>(create, "employeeNameField")->setText(QStringLiteral("x"));
    create->dismiss();
    // A request that should not come gives no signal to wait for, so a short pause gives a wrong
    // one time to show up.
    QTest::qWait(150);
    QCOMPARE(bench.server.count("PUT", QStringLiteral("employees/3")), 0);
    QCOMPARE(bench.server.count("POST", QStringLiteral("employees")), 0);
}

void TestEmployeesScreen::failedRightsSaveKeepsTheList()
{
    Bench bench;
    // Replaces the accepting reply for all employees. The server's own text is "x", which must not
    // be what the page shows.
    bench.server.on(
        "PUT", QStringLiteral("employees/*"), FakeReply::error(422, QStringLiteral("x")));
    QVERIFY(bench.signInAs(true));
    Page page(bench.registry.get());
    QVERIFY(page.waitLoaded());
    page.screen->editPermissions(page.row(0));
    page.dialog<PermissionsDialog>()->confirm();
    QTRY_COMPARE(page.message(), QStringLiteral("تعذر تحديث الصلاحيات"));
    // Still the read from opening: a failed save does not read the list again, and the three rows
    // stay.
    QCOMPARE(bench.server.count("GET", QStringLiteral("employees")), 1);
    QCOMPARE(page.screen->rows().size(), 3);
}

// An editor who is no administrator can change just the rights that editor holds. The others stay
// as the employee has them, first in the boxes and again in the request.
void TestEmployeesScreen::nonAdministratorGrantsOnlyHeldRights()
{
    Bench bench;
    QVERIFY(bench.signInAs(false, {QStringLiteral("employees"), QStringLiteral("pos")}));
    Page page(bench.registry.get());
    QVERIFY(page.waitLoaded());
    // Sara holds pos and returns; the editor holds employees and pos.
    page.screen->editPermissions(page.row(0));
    PermissionsDialog *dialog = page.dialog<PermissionsDialog>();
    QVERIFY(dialog);
    PermissionChecklist *list = PosFind::child<PermissionChecklist>(dialog, "permissionChecklist");
    QVERIFY(list->box(QStringLiteral("pos"))->isEnabled());
    QVERIFY(list->box(QStringLiteral("employees"))->isEnabled());
    QVERIFY(!list->box(QStringLiteral("settings"))->isEnabled());
    // Returns is locked but stays ticked, because the employee has it already even though the
    // editor does not.
    QVERIFY(!list->box(QStringLiteral("returns"))->isEnabled());
    QVERIFY(list->box(QStringLiteral("returns"))->isChecked());
    // Even boxes flipped behind the dialog's back give nothing and take nothing.
    list->box(QStringLiteral("settings"))->setChecked(true);
    // setChecked() works on a disabled box too, so this gets past what a mouse could do and puts
    // the dialog's own check to the test.
    list->box(QStringLiteral("returns"))->setChecked(false);
    list->box(QStringLiteral("employees"))->setChecked(true);
    dialog->confirm();
    QTRY_COMPARE(bench.server.count("PUT", QStringLiteral("employees/3")), 1);
    const QJsonObject body
        = bench.server.requests("PUT", QStringLiteral("employees/3")).first().jsonBody();
    const QJsonObject rights = body.value(QStringLiteral("permissions")).toObject();
    // Settings was ticked without being held, so it is sent as false. Returns was unticked without
    // being held, so it keeps its old true. Employees is held by the editor, so that change goes
    // through.
    QCOMPARE(rights.value(QStringLiteral("settings")), QJsonValue(false));
    QCOMPARE(rights.value(QStringLiteral("returns")), QJsonValue(true));
    QCOMPARE(rights.value(QStringLiteral("employees")), QJsonValue(true));
    // Follows the returns right as sent, not the box as it was left.
    QCOMPARE(body.value(QStringLiteral("allow_returns")), QJsonValue(true));
}

void TestEmployeesScreen::newEmployeeBodyWithDefaults()
{
    Bench bench;
    QVERIFY(bench.signInAs(true));
    Page page(bench.registry.get());
    QVERIFY(page.waitLoaded());
    PosFind::child<PosFilledButton>(page.screen, "employeesAdd")->click();
    NewEmployeeDialog *dialog = page.dialog<NewEmployeeDialog>();
    QVERIFY(dialog);
    // The role choice keeps the value sent to the server as item data and starts on the cashier.
    QCOMPARE(PosFind::child<QComboBox>(dialog, "employeeRoleChoice")->currentData().toString(),
             QStringLiteral("cashier"));
    // Spaces around the texts show what is trimmed: name, email and PIN lose them, while the
    // password is sent exactly as typed, since a space can be part of it.
    PosFind::child<QLineEdit>(dialog, "employeeNameField")->setText(QStringLiteral("  علي حسين "));
    PosFind::child<QLineEdit>(dialog, "employeeEmailField")
        ->setText(QStringLiteral(" ali@store.iq"));
    PosFind::child<PosSecretEdit>(dialog, "employeePasswordField")
        ->setText(QStringLiteral(" s3cret "));
    PosFind::child<PosSecretEdit>(dialog, "employeePinField")->setText(QStringLiteral(" 4821 "));
    // Index 1 is the administrator role, which is sent as "admin".
    PosFind::child<QComboBox>(dialog, "employeeRoleChoice")->setCurrentIndex(1);
    // The fields are fetched before confirm() and read right after it with no event loop between,
    // while the closing dialog can still be looked at.
    PosSecretEdit *password = PosFind::child<PosSecretEdit>(dialog, "employeePasswordField");
    PosSecretEdit *pin = PosFind::child<PosSecretEdit>(dialog, "employeePinField");
    dialog->confirm();
    // What was typed is wiped as the dialog closes.
    QCOMPARE(password->text(), QString());
    QCOMPARE(pin->text(), QString());
    QTRY_COMPARE(bench.server.count("POST", QStringLiteral("employees")), 1);
    // The rights are the ones a new employee starts with: eight on, nine off. Choosing the
    // administrator role does not tick any more of them.
    QCOMPARE(bench.server.requests("POST", QStringLiteral("employees")).first().body,
             QByteArray(R"({"name":"علي حسين","email":"ali@store.iq","password":" s3cret ",)"
                        R"("pin":"4821","role":"admin","allow_returns":false,)"
                        R"("permissions":{"dashboard":true,"pos":true,"inventory":true,)"
                        R"("receive_purchases":false,"inventory_count":true,"add_products":true,)"
                        R"("edit_products":true,"delete_products":false,"view_reports":false,)"
                        R"("cash_drawer":true,"returns":false,"customers":true,"employees":false,)"
                        R"("settings":false,"system_logs":false,"import_products":false,)"
                        R"("export_products":false}})"));
    // The list is read again, without a message.
    QTRY_COMPARE(bench.server.count("GET", QStringLiteral("employees")), 2);
    QCOMPARE(page.message(), QString());
}

void TestEmployeesScreen::defaultPinIsAConfiguredSettingOnly()
{
    Bench bench;
    QVERIFY(bench.signInAs(true));
    Page page(bench.registry.get());
    QVERIFY(page.waitLoaded());
    // No PIN is built in.
    page.screen->create();
    NewEmployeeDialog *plain = page.dialog<NewEmployeeDialog>();
    QCOMPARE(PosFind::child<PosSecretEdit>(plain, "employeePinField")->text(), QString());
    plain->dismiss();
    // Page::dialog() takes the first match, so the old dialog must be gone or the next lookup
    // could return it again.
    QTRY_VERIFY(!page.screen->findChild<NewEmployeeDialog *>());

    // Read from the settings when a dialog is made, so it has to be stored before create(). The
    // dialog opened earlier had an empty field.
    QSettings().setValue(QStringLiteral("client/default_employee_pin"), QStringLiteral("2468"));
    page.screen->create();
    NewEmployeeDialog *configured = page.dialog<NewEmployeeDialog>();
    QCOMPARE(PosFind::child<PosSecretEdit>(configured, "employeePinField")->text(),
             QStringLiteral("2468"));
    // Shown only behind the mask, like the password.
    for (QLineEdit *secret : std::initializer_list<QLineEdit *>{
             PosFind::child<PosSecretEdit>(configured, "employeePinField"),
             PosFind::child<PosSecretEdit>(configured, "employeePasswordField")})
        QCOMPARE(secret->echoMode(), QLineEdit::Password);
    // Four typed characters show as four bullets. displayText() is what the field paints, while
    // text() still gives the real value.
    QCOMPARE(PosFind::child<PosSecretEdit>(configured, "employeePinField")->displayText(),
             QString(4, QChar(0x2022)));
    configured->dismiss();
    // Settings outlive the test, so the key is removed; otherwise a later test that opens this
    // dialog would find its PIN field filled.
    QSettings().remove(QStringLiteral("client/default_employee_pin"));
}

// Checks the limit twice: first that the controls do not offer the role or the rights, then that
// the request leaves them out even when the controls are forced.
void TestEmployeesScreen::nonAdministratorCannotMakeAnAdministrator()
{
    Bench bench;
    QVERIFY(bench.signInAs(false, {QStringLiteral("employees"), QStringLiteral("pos")}));
    Page page(bench.registry.get());
    QVERIFY(page.waitLoaded());
    page.screen->create();
    NewEmployeeDialog *dialog = page.dialog<NewEmployeeDialog>();
    QVERIFY(dialog);
    // Single entries of a combo box can be switched off through a QStandardItemModel, so the model
    // is cast to that type to look at the administrator entry.
    const auto *roles = qobject_cast<QStandardItemModel *>(
        PosFind::child<QComboBox>(dialog, "employeeRoleChoice")->model());
    QVERIFY(!roles->item(1)->isEnabled());
    // Rights the employee does not hold start off and cannot be ticked.
    PermissionChecklist *list = PosFind::child<PermissionChecklist>(dialog, "permissionChecklist");
    // Both pos and dashboard are on by default for a new employee. This editor holds pos but not
    // dashboard, so just the first stays ticked.
    QVERIFY(list->box(QStringLiteral("pos"))->isChecked());
    QVERIFY(!list->box(QStringLiteral("dashboard"))->isChecked());
    QVERIFY(!list->box(QStringLiteral("dashboard"))->isEnabled());
    // Forced past the controls, the body still holds neither.
    PosFind::child<QComboBox>(dialog, "employeeRoleChoice")->setCurrentIndex(1);
    // setCurrentIndex() and setChecked() ignore whether an entry or box is disabled, which is why
    // they can force the values here.
    list->box(QStringLiteral("settings"))->setChecked(true);
    PosFind::child<QLineEdit>(dialog, "employeeNameField")->setText(QStringLiteral("x"));
    dialog->confirm();
    QTRY_COMPARE(bench.server.count("POST", QStringLiteral("employees")), 1);
    const QJsonObject body
        = bench.server.requests("POST", QStringLiteral("employees")).first().jsonBody();
    // The administrator entry was selected, yet the role sent is the cashier.
    QCOMPARE(body.value(QStringLiteral("role")).toString(), QStringLiteral("cashier"));
    const QJsonObject rights = body.value(QStringLiteral("permissions")).toObject();
    // Goes through all rights in the body: pos alone is true. Employees is held by the editor too,
    // but is off by default and was not ticked.
    for (auto it = rights.begin(); it != rights.end(); ++it)
        QCOMPARE(it.value().toBool(), it.key() == QLatin1String("pos"));
}

void TestEmployeesScreen::failedCreationSaysSo()
{
    Bench bench;
    // The server explains its refusal, but the page shows its own fixed text instead.
    bench.server.on("POST",
                    QStringLiteral("employees"),
                    FakeReply::error(422, QStringLiteral("البريد مستخدم")));
    QVERIFY(bench.signInAs(true));
    Page page(bench.registry.get());
    QVERIFY(page.waitLoaded());
    page.screen->create();
    page.dialog<NewEmployeeDialog>()->confirm();
    QTRY_COMPARE(page.message(), QStringLiteral("تعذر إنشاء الموظف"));
    // Nothing was created, so the list is not read a second time.
    QCOMPARE(bench.server.count("GET", QStringLiteral("employees")), 1);
}

// Both conditions are needed, so each of the last two rows takes away one of them.
void TestEmployeesScreen::branchesButtonOnlyForAdministratorsOfMultiBranchStores_data()
{
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<bool>("multiBranch");
    QTest::addRow("owner, several branches") << true << true;
    QTest::addRow("owner, one branch") << true << false;
    QTest::addRow("employees right, several branches") << false << true;
}

void TestEmployeesScreen::branchesButtonOnlyForAdministratorsOfMultiBranchStores()
{
    QFETCH(bool, administrator);
    QFETCH(bool, multiBranch);
    Bench bench(multiBranch);
    QVERIFY(bench.signInAs(administrator));
    Page page(bench.registry.get());
    QVERIFY(page.waitLoaded());
    const bool offered = administrator && multiBranch;
    QCOMPARE(page.screen->offersBranches(), offered);
    const QModelIndex first = page.screen->listView()->model()->index(0, 0);
    // The buttons are areas computed by the row delegate, not widgets. An empty rectangle means
    // that there is no button to hit, while the one for the rights is there in all rows of this
    // test.
    QCOMPARE(!page.screen->rowDelegate()->branchesRect(first).isEmpty(), offered);
    QVERIFY(!page.screen->rowDelegate()->permissionsRect(first).isEmpty());
    // Called directly, so the page's own check is tested even where there is no button to press.
    page.screen->editBranches(page.row(1));
    if (offered) {
        QVERIFY(page.dialog<BranchAssignDialog>()); // once each branch's staff is read
        return;
    }
    QTest::qWait(200); // nothing is asked, nor opened, later either: no event tells
    QVERIFY(!page.screen->findChild<BranchAssignDialog *>());
    QCOMPARE(bench.server.count("GET", QStringLiteral("branches/1/employees")), 0);
}

// Checks the order in which the dialog reads the branches and then writes the changes, with one
// branch whose staff cannot be read.
void TestEmployeesScreen::branchChangesGoOneAfterAnother()
{
    Bench bench;
    // One id is a number and one is a string. The employee with id 4 has to be found by the string
    // "4" as well.
    bench.server.on("GET",
                    QStringLiteral("branches/1/employees"),
                    FakeReply::ok(TestReading::object(R"({"items": [{"id": 3}, {"id": "4"}]})")));
    bench.server.on(
        "GET", QStringLiteral("branches/2/employees"), FakeReply::error(500, QStringLiteral("x")));
    // An object without an items list counts as a branch with no staff.
    bench.server.on(
        "GET", QStringLiteral("branches/3/employees"), FakeReply::ok(TestReading::object(R"({})")));
    bench.server.on("POST", QStringLiteral("branches/*/employees"), FakeReply::ok(QJsonObject()));
    bench.server.on(
        "DELETE", QStringLiteral("branches/*/employees/*"), FakeReply::ok(QJsonObject()));
    QVERIFY(bench.signInAs(true));
    Page page(bench.registry.get());
    QVERIFY(page.waitLoaded());
    // Forgets the requests from signing in and loading the page, so the list compared below starts
    // with the dialog's own reads.
    bench.server.clearRequests();

    page.screen->editBranches(page.row(1)); // id 4: in the first branch only
    BranchAssignDialog *dialog = page.dialog<BranchAssignDialog>();
    QVERIFY(dialog);
    QCOMPARE(dialog->title(), QStringLiteral("فروع — مصطفى"));
    const QList<QCheckBox *> boxes = dialog->boxes();
    QCOMPARE(boxes.size(), 3);
    // The boxes stand in the order of the branches, so index 0 is branch 1.
    QVERIFY(boxes.at(0)->isChecked());
    QVERIFY(!boxes.at(1)->isChecked()); // its list could not be read
    QVERIFY(!boxes.at(2)->isChecked());
    // One branch is added and another taken away, so both kinds of request have to be sent.
    boxes.at(2)->setChecked(true);
    boxes.at(0)->setChecked(false);
    dialog->confirm();
    QTRY_COMPARE(page.message(), QStringLiteral("تم تحديث فروع الموظف"));

    // Turns the recorded requests into "METHOD route" strings, so one comparison covers which were
    // sent, how often and in what order.
    QStringList sent;
    const QList<RecordedRequest> requests = bench.server.requests();
    for (const RecordedRequest &request : requests)
        sent.append(QString::fromLatin1(request.method) + QLatin1Char(' ') + request.route);
    // Three reads come first, in branch order. The addition to branch 3 is sent before the removal
    // from branch 1, so the employee is not left without a branch in between. Branch 2, whose box
    // was not touched, gets no write.
    QCOMPARE(sent,
             (QStringList{QStringLiteral("GET branches/1/employees"),
                          QStringLiteral("GET branches/2/employees"),
                          QStringLiteral("GET branches/3/employees"),
                          QStringLiteral("POST branches/3/employees"),
                          QStringLiteral("DELETE branches/1/employees/4")}));
    // Index 3 is the POST, after the three reads. The new branch is not made the employee's
    // default.
    QCOMPARE(requests.at(3).body, QByteArray(R"({"pos_employee_id":4,"is_default":false})"));
}

void TestEmployeesScreen::unchangedBranchesSendNothing()
{
    Bench bench;
    // The wildcard answers for all three branches: nobody is assigned anywhere, so all boxes start
    // unticked.
    bench.server.on("GET",
                    QStringLiteral("branches/*/employees"),
                    FakeReply::ok(TestReading::object(R"({"items": []})")));
    QVERIFY(bench.signInAs(true));
    Page page(bench.registry.get());
    QVERIFY(page.waitLoaded());
    page.screen->editBranches(page.row(0));
    BranchAssignDialog *dialog = page.dialog<BranchAssignDialog>();
    QVERIFY(dialog);
    dialog->confirm();
    // Confirming without a change still counts as a success and shows the same message as a real
    // update.
    QTRY_COMPARE(page.message(), QStringLiteral("تم تحديث فروع الموظف"));
    QCOMPARE(bench.server.count("POST", QStringLiteral("branches/1/employees")), 0);
}

void TestEmployeesScreen::failedAssignmentStopsTheRest()
{
    Bench bench;
    bench.server.on("GET",
                    QStringLiteral("branches/*/employees"),
                    FakeReply::ok(TestReading::object(R"({"items": []})")));
    // Branch 2 refuses while branch 3 would accept, so a missing request to branch 3 can only mean
    // that the dialog's work stopped.
    bench.server.on(
        "POST", QStringLiteral("branches/2/employees"), FakeReply::error(403, QString()));
    bench.server.on("POST", QStringLiteral("branches/3/employees"), FakeReply::ok(QJsonObject()));
    QVERIFY(bench.signInAs(true));
    Page page(bench.registry.get());
    QVERIFY(page.waitLoaded());
    page.screen->editBranches(page.row(0));
    BranchAssignDialog *dialog = page.dialog<BranchAssignDialog>();
    QVERIFY(dialog);
    // Ticks branches 2 and 3, which are handled in that order, so the refusal meets the first of
    // the two.
    dialog->boxes().at(1)->setChecked(true);
    dialog->boxes().at(2)->setChecked(true);
    dialog->confirm();
    // A 403 without a text of its own gives the message about missing access to the branch, not a
    // general failure text.
    QTRY_COMPARE(page.message(), QStringLiteral("ليس لديك صلاحية للوصول إلى هذا الفرع."));
    // Gives a request to branch 3 the time to turn up if the work had gone on after the refusal.
    QTest::qWait(150);
    QCOMPARE(bench.server.count("POST", QStringLiteral("branches/3/employees")), 0);
}

// As there is one QTEST_MAIN in each test source, each is built into a program of its own.
QTEST_MAIN(TestEmployeesScreen)
#include "tst_employeesscreen.moc"
