// The sign-in screen inside the main window, against the local store server.
#include "hanglimit.h"
#include "program.h"
#include "session.h"
#include "testserver.h"

#include <QJsonArray>
#include <QSettings>
#include <QTimer>
#include <QtTest>

namespace {

// Compared for equality with the "path" of a logged request in signIns(). The owner path also
// names the endpoint whose answer the "fail" and "delay" server commands change.
const QString kOwnerPath = QStringLiteral("/api/auth/login");
const QString kStaffPath = QStringLiteral("/api/auth/staff-login");

} // namespace

// Drives the running program with key presses, clicks and calls by name, then checks the outcome
// in three places: the properties of the screen, the session object and the server's request log.
// One server and one Program serve all the tests, so init() resets both sides before each data row
// and cleanup() stops the program after it. The tests start the program themselves, because saved
// settings such as the language have to be written before the start.
class LoginScreenTest : public QObject
{
    Q_OBJECT

    TestServer m_server;
    Program m_program;

    QQuickItem *field(const char *name) { return m_program.item(QLatin1String(name)); }
    // A field is a wrapper whose "input" property holds the item that takes the keyboard focus.
    // Gives null when the field is not found or the property holds no item, which focused() reads
    // as not focused.
    QQuickItem *input(const char *name)
    {
        QQuickItem *box = field(name);
        return box ? box->property("input").value<QQuickItem *>() : nullptr;
    }
    // The field has to exist already, as the result of the lookup is used without a null check.
    QString text(const char *name) { return field(name)->property("text").toString(); }
    bool focused(const char *name)
    {
        QQuickItem *in = input(name);
        return in && in->hasActiveFocus();
    }
    // Focuses the field through its own focusInput function and waits until the focus has arrived,
    // since the keys go to the window and land wherever the focus is. With an empty string it only
    // moves the focus and leaves the text alone. A failed check here returns from this helper, not
    // from the calling test, so the caller's next lines still run.
    void type(const char *name, const QString &typed)
    {
        QVERIFY(QMetaObject::invokeMethod(field(name), "focusInput"));
        QTRY_VERIFY_WITH_TIMEOUT(focused(name), testlimits::kTryMs);
        typeText(typed);
    }
    // Sends the keys to whichever item has the focus at that moment, which lets a test type on
    // after Enter has moved the focus by itself.
    void typeText(const QString &typed)
    {
        // Key clicks take a char, so test input has to stay within Latin-1; other characters would
        // arrive as zero.
        for (const QChar c : typed)
            QTest::keyClick(m_program.window(), c.toLatin1());
    }
    void pressEnter() { QTest::keyClick(m_program.window(), Qt::Key_Return); }
    // Reads the property of the screen. The item that shows the message is also named errorText
    // and is checked separately in wrongPasswordOnline().
    QString errorText() { return m_program.screen()->property("errorText").toString(); }
    QQuickItem *submitButton() { return m_program.item(QStringLiteral("submitButton")); }
    // QML functions with untyped parameters take QVariant, so the mode is passed as one; with a
    // QString argument the call would not match.
    void setMode(const QString &mode)
    {
        QVERIFY(QMetaObject::invokeMethod(m_program.screen(), "setMode", Q_ARG(QVariant, mode)));
    }
    // The sign-in requests the server received, as their JSON bodies.
    QList<QJsonObject> signIns(const QString &path)
    {
        // The list is built from the log again at each call, so the QTRY macros can poll its size
        // until a request has arrived.
        QList<QJsonObject> bodies;
        for (const QJsonValue entry : m_server.log()) {
            const QJsonObject request = entry.toObject();
            if (request["path"].toString() == path)
                bodies << request["json"].toObject();
        }
        return bodies;
    }
    // The language is written before the start, so that the program comes up with the English
    // texts the tests compare with.
    bool startInEnglish()
    {
        QSettings().setValue("ui/lang", "en");
        return m_program.start(m_server.baseUrl());
    }

private slots:
    // Runs once before all tests. If the server does not start, Qt Test skips the test functions,
    // as none of them could work without it.
    void initTestCase()
    {
        Program::setUpApplication();
        QVERIFY(m_server.start());
    }

    // Runs before each data row, not just once for each test function.
    void init()
    {
        // A binding that reads itself or a layout that runs after itself is a fault of the screen,
        // whatever the screen looks like once it settles.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Binding loop|Polish loop")));
        // The server outlives the single tests, so what an earlier row did to it has to be undone
        // here. The sign-in counts in the tests are absolute and rely on this.
        QVERIFY(m_server.command(QStringLiteral("reset")));
        Program::forgetEverything();
    }

    // Also runs after a failed row, so the next one can start the program afresh.
    void cleanup() { m_program.stop(); }

    // In each row exactly one of "error" and "sent" is filled: either the screen refuses the input
    // itself, or the phone goes to the server in the form given by "sent".
    void ownerFields_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("error"); // shown by the screen's own check; empty: handed to the session
        QTest::addColumn<QString>("sent");

        const QString badPhone = QStringLiteral("Enter a 10-digit number starting with 05, 06 or 07");
        const QString required = QStringLiteral("Fill in all fields");
        // Spaces are dropped before the check and the sending: 14 typed characters become the 10
        // digits 0550123456.
        QTest::newRow("five pairs with spaces") << "05 50 12 34 56" << "nope" << "" << "0550123456";
        QTest::newRow("spaces around") << "  0612345678 " << "nope" << "" << "0612345678";
        QTest::newRow("07") << "0799999999" << "nope" << "" << "0799999999";
        QTest::newRow("04") << "0450123456" << "nope" << badPhone << "";
        QTest::newRow("nine digits") << "055012345" << "nope" << badPhone << "";
        QTest::newRow("eleven digits") << "05501234567" << "nope" << badPhone << "";
        // At 13 characters this fits into the field whole, so it is refused for its form and not
        // because it was cut.
        QTest::newRow("international prefix") << "+213550123456" << "nope" << badPhone << "";
        // Ten characters with a good prefix, so a check of length and prefix alone would let it
        // through.
        QTest::newRow("letters") << "05501234ab" << "nope" << badPhone << "";
        QTest::newRow("no phone") << "" << "nope" << required << "";
        // Spaces alone count as empty: the message is the one for a missing field, not the one for
        // a bad number.
        QTest::newRow("spaces for a phone") << "    " << "nope" << required << "";
        // Both faults at once pin the order of the checks: the missing password is reported before
        // the bad phone.
        QTest::newRow("no password, bad phone") << "04" << "" << required << "";
    }

    void ownerFields()
    {
        QFETCH(QString, phone);
        QFETCH(QString, password);
        QFETCH(QString, error);
        QFETCH(QString, sent);
        QVERIFY(startInEnglish());
        QCOMPARE(m_program.screenName(), QStringLiteral("loginScreen"));
        QTRY_VERIFY_WITH_TIMEOUT(focused("phoneField"), testlimits::kTryMs);
        // Requests made during the start are dropped from the log, leaving the ones the form
        // causes.
        QVERIFY(m_server.command(QStringLiteral("log/clear")));

        if (!phone.isEmpty())
            type("phoneField", phone);
        QCOMPARE(text("phoneField"), phone); // 14 characters fit
        if (!password.isEmpty())
            type("ownerPassword", password);
        QVERIFY(m_program.click(submitButton()));

        if (!error.isEmpty()) {
            QCOMPARE(errorText(), error);
            // The absence of a request cannot be polled for, so a stray one gets 200 ms to show up
            // in the log before the count.
            QTest::qWait(200);
            QCOMPARE(signIns(kOwnerPath).size(), 0);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(signIns(kOwnerPath).size(), 1, testlimits::kTryMs);
        QCOMPARE(signIns(kOwnerPath).first()["phone"].toString(), sent);
        QCOMPARE(signIns(kOwnerPath).first()["password"].toString(), password);
        // The server's refusal shows through the error table; the fields keep what was typed.
        QTRY_COMPARE_WITH_TIMEOUT(errorText(), QStringLiteral("Invalid phone number or password"), testlimits::kTryMs);
        // The phone is compared with the typed text, spaces included: the cleaned form is for the
        // request and must not be written back into the field.
        QCOMPARE(text("phoneField"), phone);
        QCOMPARE(text("ownerPassword"), password);
    }

    // The typed text has 17 characters, six pairs and five spaces. The first 14 stay and the last
    // three, a space and 78, are dropped.
    void phoneFieldStopsAtFourteen()
    {
        QVERIFY(startInEnglish());
        type("phoneField", QStringLiteral("05 50 12 34 56 78"));
        QCOMPARE(text("phoneField"), QStringLiteral("05 50 12 34 56"));
    }

    // Enter in the phone field does two things: with the password empty it moves the focus there
    // and sends nothing, with the password filled it signs in.
    void enterInThePhoneField()
    {
        QVERIFY(startInEnglish());
        type("phoneField", QStringLiteral("0550123456"));
        pressEnter();
        QTRY_VERIFY_WITH_TIMEOUT(focused("ownerPassword"), testlimits::kTryMs);
        QCOMPARE(signIns(kOwnerPath).size(), 0);

        // Typed without type(), because the Enter above has already put the focus into the
        // password field.
        typeText(QStringLiteral("demo1234"));
        // An empty string moves the focus back to the phone field and keeps the number in it.
        type("phoneField", QString());
        pressEnter();
        QTRY_COMPARE_WITH_TIMEOUT(m_program.screenName(), QStringLiteral("appShell"), testlimits::kTryMs);
        QCOMPARE(signIns(kOwnerPath).size(), 1);
    }

    // The store code and the username are trimmed, and the code is also put in lower case: "
    // PETIT-Tlemcen " is sent as petit-tlemcen. The password is taken as typed, so three spaces
    // count as filled and are sent as three spaces.
    void staffFields_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("sent");

        QTest::newRow("capitals between spaces, trailing space") << " PETIT-Tlemcen " << "amina " << "caisse123" << true;
        QTest::newRow("password of spaces is filled") << "petit-tlemcen" << "amina" << "   " << true;
        QTest::newRow("code of spaces") << "   " << "amina" << "caisse123" << false;
        QTest::newRow("username of spaces") << "petit-tlemcen" << "  " << "caisse123" << false;
        QTest::newRow("no password") << "petit-tlemcen" << "amina" << "" << false;
    }

    // The rows that are sent all end in the same store and username, so these are fixed below and
    // only the password comes from the row.
    void staffFields()
    {
        QFETCH(QString, code);
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(bool, sent);
        QVERIFY(startInEnglish());
        setMode(QStringLiteral("staff"));
        QTRY_VERIFY_WITH_TIMEOUT(focused("storeField"), testlimits::kTryMs);
        type("storeField", code);
        type("usernameField", username);
        type("staffPassword", password);
        // The last type() leaves the focus in the password field even when there is nothing to
        // type, so Enter submits the form in each row instead of moving to another field.
        pressEnter();

        if (!sent) {
            QCOMPARE(errorText(), QStringLiteral("Fill in all fields"));
            QTest::qWait(200);
            QCOMPARE(signIns(kStaffPath).size(), 0);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(signIns(kStaffPath).size(), 1, testlimits::kTryMs);
        const QJsonObject body = signIns(kStaffPath).first();
        QCOMPARE(body["store"].toString(), QStringLiteral("petit-tlemcen"));
        QCOMPARE(body["username"].toString(), QStringLiteral("amina"));
        QCOMPARE(body["password"].toString(), password);
    }

    // A wrong password online: the server's sentence, shown in the chosen language.
    void wrongPasswordOnline_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("shown");
        QTest::newRow("owner, English") << "en" << "owner" << "Invalid phone number or password";
        QTest::newRow("owner, Arabic") << "ar" << "owner" << "رقم الهاتف أو كلمة المرور غير صحيحة";
        QTest::newRow("staff, English") << "en" << "staff" << "Invalid restaurant, username or password";
        QTest::newRow("staff, Arabic") << "ar" << "staff" << "المطعم أو اسم المستخدم أو كلمة المرور غير صحيحة";
    }

    // Follows a refusal from the server to the eye: the error of the session, one logged request,
    // the property of the screen and at last the visible item with the text.
    void wrongPasswordOnline()
    {
        QFETCH(QString, lang);
        QFETCH(QString, mode);
        QFETCH(QString, shown);
        QSettings().setValue("ui/lang", lang);
        QVERIFY(m_program.start(m_server.baseUrl()));
        // With no saved mode the screen opens for the owner, so only the staff rows have to
        // switch.
        if (mode == QLatin1String("staff"))
            setMode(mode);
        QTRY_VERIFY_WITH_TIMEOUT(focused(mode == QLatin1String("owner") ? "phoneField" : "storeField"),
                                 testlimits::kTryMs);
        if (mode == QLatin1String("owner")) {
            type("phoneField", QStringLiteral("0550123456"));
            type("ownerPassword", QStringLiteral("demo12345"));
        } else {
            type("storeField", QStringLiteral("petit-tlemcen"));
            type("usernameField", QStringLiteral("amina"));
            type("staffPassword", QStringLiteral("caisse12"));
        }
        pressEnter();
        // The session error marks the arrival of the answer. The checks after it need no waiting.
        QTRY_VERIFY_WITH_TIMEOUT(!m_program.session()->error().isEmpty(), testlimits::kTryMs);
        QCOMPARE(signIns(mode == QLatin1String("owner") ? kOwnerPath : kStaffPath).size(), 1);
        QVERIFY(!m_program.session()->offline()); // the server's answer, not a sign-in against a saved account
        QCOMPARE(errorText(), shown);
        QCOMPARE(m_program.item(QStringLiteral("errorText"))->property("text").toString(), shown);
        QVERIFY(m_program.item(QStringLiteral("errorText"))->isVisible());
        m_program.shot(QStringLiteral("signin-wrong-") + mode + QLatin1Char('-') + lang);
    }

    // The server refuses with status 429 and a wait of 3 seconds. The test fires the ticks by hand
    // and so goes through 3, 2, 1 and the enabled button without waiting. The timer also runs for
    // real, so these steps have to finish within its first second, or a tick of its own would
    // lower the count once more.
    void retryCountdown()
    {
        QVERIFY(startInEnglish());
        QVERIFY(m_server.command(QStringLiteral("fail"), {{"path", kOwnerPath},
                                                           {"status", 429},
                                                           {"retryAfter", 3},
                                                           {"message", "Too many attempts, please try again later"}}));
        type("phoneField", QStringLiteral("0550123456"));
        type("ownerPassword", QStringLiteral("demo1234"));
        pressEnter();
        QTRY_COMPARE_WITH_TIMEOUT(Program::plain(submitButton()->property("text").toString()),
                                  QStringLiteral("Try again in 3 s"), testlimits::kTryMs);
        QVERIFY(!submitButton()->isEnabled());
        QCOMPARE(errorText(), QStringLiteral("Too many attempts, please try again later"));
        QCOMPARE(signIns(kOwnerPath).size(), 1);

        // Found by its object name among the children of the session, so renaming the timer there
        // breaks this test.
        QTimer *tick = m_program.session()->findChild<QTimer *>(QStringLiteral("retryTimer"));
        QVERIFY(tick && tick->isActive());
        QCOMPARE(tick->interval(), 1000);
        for (int left = 2; left >= 1; --left) {
            // QTimer::timeout is a private signal that other code cannot emit directly; calling it
            // by name through the meta-object works and runs the connected slots at once.
            QVERIFY(QMetaObject::invokeMethod(tick, "timeout"));
            QCOMPARE(Program::plain(submitButton()->property("text").toString()), QStringLiteral("Try again in %1 s").arg(left));
            // Enter in the password field does nothing while the countdown runs, the message stays.
            pressEnter();
            QVERIFY(!submitButton()->isEnabled());
            QCOMPARE(errorText(), QStringLiteral("Too many attempts, please try again later"));
        }
        // Gives a request wrongly sent by one of the Enter presses time to reach the log before
        // the count.
        QTest::qWait(100);
        QCOMPARE(signIns(kOwnerPath).size(), 1);

        // The third tick takes the count from 1 to 0, which brings back the normal text and
        // enables the button.
        QVERIFY(QMetaObject::invokeMethod(tick, "timeout"));
        QCOMPARE(submitButton()->property("text").toString(), QStringLiteral("Sign in"));
        QVERIFY(submitButton()->isEnabled());
        // The focus has stayed in the password field since it was typed, so Enter submits the same
        // data again. This attempt is let through, which makes two requests in the log.
        pressEnter();
        QTRY_COMPARE_WITH_TIMEOUT(m_program.screenName(), QStringLiteral("appShell"), testlimits::kTryMs);
        QCOMPARE(signIns(kOwnerPath).size(), 2);
    }

    // The answer is held back for 800 ms so that the busy state can be seen. The checks between
    // the two waits have to run within that time.
    void busyButton()
    {
        QVERIFY(startInEnglish());
        QVERIFY(m_server.command(QStringLiteral("delay"), {{"path", kOwnerPath}, {"ms", 800}}));
        type("phoneField", QStringLiteral("0550123456"));
        type("ownerPassword", QStringLiteral("wrong"));
        pressEnter();
        QTRY_VERIFY_WITH_TIMEOUT(m_program.session()->busy(), testlimits::kTryMs);
        QCOMPARE(submitButton()->property("text").toString(), QStringLiteral("Signing in…"));
        QVERIFY(!submitButton()->isEnabled());
        pressEnter(); // ignored while busy
        QTRY_VERIFY_WITH_TIMEOUT(!m_program.session()->busy(), testlimits::kTryMs);
        QCOMPARE(signIns(kOwnerPath).size(), 1);
    }

    // Covers both kinds of error, one from the session and one from the screen's own check, and
    // where the focus goes after each call of setMode(): to the first empty field of the mode.
    void modeSwitchClearsErrorsAndFocuses()
    {
        QVERIFY(startInEnglish());
        // A session error (wrong password) in the owner mode.
        type("phoneField", QStringLiteral("0550123456"));
        type("ownerPassword", QStringLiteral("wrong"));
        pressEnter();
        QTRY_VERIFY_WITH_TIMEOUT(!m_program.session()->error().isEmpty(), testlimits::kTryMs);
        QVERIFY(!errorText().isEmpty());

        setMode(QStringLiteral("staff"));
        // Both have to be empty: the message on the screen and the error kept in the session
        // behind it.
        QCOMPARE(errorText(), QString());
        QCOMPARE(m_program.session()->error(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(focused("storeField"), testlimits::kTryMs);

        // A local error in the staff mode, cleared by picking the mode already shown.
        type("storeField", QStringLiteral("petit-tlemcen"));
        // Enter in a filled field moves on to the next empty one; only in the last field does it
        // submit.
        pressEnter();
        QTRY_VERIFY_WITH_TIMEOUT(focused("usernameField"), testlimits::kTryMs);
        type("usernameField", QStringLiteral("amina"));
        pressEnter();
        QTRY_VERIFY_WITH_TIMEOUT(focused("staffPassword"), testlimits::kTryMs);
        pressEnter();
        QCOMPARE(errorText(), QStringLiteral("Fill in all fields"));
        // Moves the focus away from the password first; otherwise the focus check below would pass
        // even if setMode() did nothing.
        type("storeField", QString());
        setMode(QStringLiteral("staff"));
        QCOMPARE(errorText(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(focused("staffPassword"), testlimits::kTryMs); // the first empty field

        // Back in the owner mode the filled phone and password keep their text: focus on the password.
        setMode(QStringLiteral("owner"));
        QTRY_VERIFY_WITH_TIMEOUT(focused("ownerPassword"), testlimits::kTryMs);
        QCOMPARE(text("phoneField"), QStringLiteral("0550123456"));
    }

    // The saved store and username fill their fields, and the password is left empty, so the focus
    // starts there.
    void startsInTheSavedMode()
    {
        // startInEnglish() writes through a QSettings object of its own. Objects for the same
        // settings within one process share their data, so the values set here are seen at the
        // start.
        QSettings settings;
        settings.setValue("login/mode", "staff");
        settings.setValue("login/store", "petit-tlemcen");
        settings.setValue("login/username", "amina");
        QVERIFY(startInEnglish());
        QCOMPARE(m_program.screen()->property("mode").toString(), QStringLiteral("staff"));
        QCOMPARE(text("storeField"), QStringLiteral("petit-tlemcen"));
        QCOMPARE(text("usernameField"), QStringLiteral("amina"));
        QTRY_VERIFY_WITH_TIMEOUT(focused("staffPassword"), testlimits::kTryMs);
        QCOMPARE(m_program.item(QStringLiteral("staffPassword"))->isVisible(), true);
        const QQuickItem *phone = m_program.item(QStringLiteral("phoneField")); // made when the owner mode is first shown
        QVERIFY(!phone || !phone->isVisible());
    }

    // Tests both sides of the limit: at 959 the logo in the form shows and the panel does not, at
    // 960 it is the other way round.
    void brandPanelFrom960()
    {
        QVERIFY(startInEnglish());
        QQuickWindow *window = m_program.window();
        // A maximized or full-screen window need not keep a requested size, so it is brought back
        // to normal before the resize.
        window->showNormal();
        QQuickItem *screen = m_program.screen();
        window->resize(959, 700);
        QTRY_COMPARE_WITH_TIMEOUT(screen->width(), 959.0, testlimits::kTryMs);
        const QQuickItem *brand = m_program.item(QStringLiteral("brandPanel"));
        // Below the limit the panel may be hidden or not exist at all. It is looked up again after
        // the second resize, as this pointer may be null.
        QVERIFY(!brand || !brand->isVisible());
        QVERIFY(m_program.item(QStringLiteral("formLogo"))->isVisible());
        window->resize(960, 700);
        QTRY_COMPARE_WITH_TIMEOUT(screen->width(), 960.0, testlimits::kTryMs);
        QVERIFY(m_program.item(QStringLiteral("brandPanel"))->isVisible());
        QVERIFY(!m_program.item(QStringLiteral("formLogo"))->isVisible());
    }

    // At the window's smallest size every part of the form is whole, inside the screen, and clear
    // of the others, in both modes, with and without an error, in both directions.
    void formFitsTheSmallestWindow_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("error");
        // Two languages, two modes and two error states give eight rows, with names such as "ar,
        // staff, error".
        for (const char *lang : { "en", "ar" }) {
            for (const char *mode : { "owner", "staff" }) {
                for (const bool error : { false, true }) {
                    QTest::addRow("%s, %s%s", lang, mode, error ? ", error" : "") << lang << mode << error;
                }
            }
        }
    }

    void formFitsTheSmallestWindow()
    {
        QFETCH(QString, lang);
        QFETCH(QString, mode);
        QFETCH(bool, error);
        QSettings().setValue("ui/lang", lang);
        QVERIFY(m_program.start(m_server.baseUrl()));
        QQuickWindow *window = m_program.window();
        window->showNormal();
        window->resize(900, 596);
        QQuickItem *screen = m_program.screen();
        QTRY_COMPARE_WITH_TIMEOUT(window->width(), 900, testlimits::kTryMs);
        QTRY_COMPARE_WITH_TIMEOUT(window->height(), 596, testlimits::kTryMs);
        setMode(mode);
        // The error is set on the screen as a text key, which shows the error line in either mode
        // without typing or a request.
        if (error)
            screen->setProperty("localError", QStringLiteral("login.badPhone"));
        QVERIFY(m_program.nextFrame()); // layouts settle on the next polish

        // The server line has to stay at index 1, since the scrolled picture at the end reveals
        // parts.at(1).
        QList<QQuickItem *> parts { m_program.item(QStringLiteral("languagePicker")),
            m_program.item(QStringLiteral("serverLine")) };
        const QList<QQuickItem *> rows = m_program.item(QStringLiteral("loginForm"))->childItems();
        // Hidden rows and rows without an area take no room in the form and are left out.
        for (QQuickItem *row : rows) {
            if (row->isVisible() && row->width() > 0 && row->height() > 0)
                parts << row;
        }
        // The two fixed parts and at least five rows of the form. Without this the loops below
        // would pass on an almost empty list.
        QVERIFY(parts.size() >= 7);
        QVERIFY(m_program.item(QStringLiteral("errorLine"))->isVisible() == error);
        // The parts have different parents, so all rectangles are compared in scene coordinates.
        // This one can be taken once, as revealing a part scrolls the form and not the screen.
        const QRectF inside = screen->mapRectToScene(QRectF(0, 0, screen->width(), screen->height()));
        // Worked out anew at each call, so that it gives the place of a part after scrolling too.
        const auto rect = [](QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
        // Items without an object name are reported by their class, so that a failure message
        // still points to something.
        const auto name = [](QQuickItem *item) {
            return item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className()) : item->objectName();
        };
        // Starting at i + 1 compares each pair once and no part with itself. Rectangles that
        // merely share an edge do not count as intersecting.
        for (qsizetype i = 0; i < parts.size(); ++i) {
            for (qsizetype j = i + 1; j < parts.size(); ++j) {
                QVERIFY2(!rect(parts.at(i)).intersects(rect(parts.at(j))),
                    qPrintable(name(parts.at(i)) + QStringLiteral(" overlaps ") + name(parts.at(j))));
            }
        }
        // Only the tallest form, the staff fields with an error, needs to scroll at this size; where
        // the form is taller than the window each part can be brought into view whole.
        const bool scrolls = m_program.item(QStringLiteral("loginScroller"))->property("interactive").toBool();
        QCOMPARE(scrolls, mode == QLatin1String("staff") && error);
        m_program.shot(QStringLiteral("signin-900x596-%1-%2%3").arg(lang, mode, error ? QStringLiteral("-error") : QString()));
        // One part at a time is revealed and checked, because in the form that scrolls they need
        // not all be in view together.
        for (QQuickItem *part : std::as_const(parts)) {
            QVERIFY(QMetaObject::invokeMethod(screen, "reveal", Q_ARG(QVariant, QVariant::fromValue(part))));
            QVERIFY2(inside.contains(rect(part)), qPrintable(name(part) + QStringLiteral(" is cut")));
        }
        if (scrolls) {
            QVERIFY(QMetaObject::invokeMethod(screen, "reveal", Q_ARG(QVariant, QVariant::fromValue(parts.at(1)))));
            m_program.shot(QStringLiteral("signin-900x596-%1-%2-error-scrolled").arg(lang, mode));
        }
    }

    // The picker is clicked by the Arabic name of the language. The texts have to follow at once,
    // without a restart, while the saved setting may come a little later and is polled.
    void languagePicker()
    {
        QVERIFY(startInEnglish());
        QCOMPARE(submitButton()->property("text").toString(), QStringLiteral("Sign in"));
        QVERIFY(m_program.click(m_program.itemWithText(QStringLiteral("العربية"))));
        QCOMPARE(m_program.eval(QStringLiteral("I18n.lang")).toString(), QStringLiteral("ar"));
        QTRY_COMPARE_WITH_TIMEOUT(QSettings().value("ui/lang").toString(), QStringLiteral("ar"), testlimits::kTryMs);
        QCOMPARE(submitButton()->property("text").toString(), QStringLiteral("تسجيل الدخول"));
        // Mirrored: the picker moves to the left, the brand panel (in a wide window) to the right.
        QQuickItem *picker = m_program.item(QStringLiteral("languagePicker"));
        QVERIFY(picker->mapToScene(QPointF(0, 0)).x() < m_program.screen()->width() / 2);
    }
};

// Provides main(), which creates the application object and runs the private slots as tests. The
// moc file is included below it because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(LoginScreenTest)
#include "tst_loginscreen.moc"
