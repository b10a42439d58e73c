/*
 * Builds the UI's QML singletons in throwaway engines and checks that a choice made in one start
 * shows up in the next. UiRun stands for a single start: it loads a small probe object that hands
 * out the singletons, which the tests then read and write by property name. Two starts are played
 * by letting one UiRun go out of scope before the next is built, so QSettings is the link between
 * them. That store depends on the application names set first and is emptied before each test.
 */
#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSettings>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <memory>
#include <utility>
#include <vector>

// Refers to the statically linked plugin so that the linker keeps it; otherwise the probe's import
// of Zanvo may find no types.
Q_IMPORT_QML_PLUGIN(ZanvoPlugin)

namespace {

// One start of the UI: an engine of its own and the three singletons as the screens see them.
struct UiRun
{
    // Declared before root: members are destroyed in reverse order, so the probe never outlives
    // its engine.
    std::unique_ptr<QQmlEngine> engine = std::make_unique<QQmlEngine>();
    std::unique_ptr<QObject> root;
    // These three are borrowed, not owned. They stay null when the probe fails to load, which the
    // tests catch with QVERIFY, and they dangle once the engine is gone.
    QObject *i18n = nullptr;
    QObject *theme = nullptr;
    QObject *prefs = nullptr;

    UiRun()
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(engine.get());
        // A singleton has no instance C++ could name directly, so the probe holds each in a
        // property. The URL need not exist: it names the source in error messages.
        component.setData("import QtQml\nimport Zanvo\n"
                          "QtObject { property QtObject i18n: I18n; property QtObject theme: Theme;"
                          " property QtObject prefs: Prefs }",
                          QUrl(QStringLiteral("qrc:/uisettings-probe.qml")));
        // create() hands ownership to the caller, or returns null on a load error.
        root.reset(component.create());
        if (!root) {
            qWarning() << component.errors();
            return;
        }
        i18n = root->property("i18n").value<QObject *>();
        theme = root->property("theme").value<QObject *>();
        prefs = root->property("prefs").value<QObject *>();
    }

    ~UiRun()
    {
        root.reset();
        engine.reset(); // the singletons' settings objects go with it
    }

    // QML functions without type annotations take and return QVariant, hence both macros use it.
    // If the name or signature does not match, the result stays an invalid QVariant.
    QVariant call(QObject *target, const char *function, const QVariant &argument) const
    {
        QVariant result;
        QMetaObject::invokeMethod(target, function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, argument));
        return result;
    }
};

// The settings page's other choices, each away from its default.
std::vector<std::pair<const char *, QVariant>> pageChoices()
{
    // The writing run and the comparing run share this table, so a new row is covered on both
    // sides.
    return {{"sound", false},
            {"autoPrint", false},
            {"autoPrintOnline", false},
            {"kitchenTicket", true},
            {"kitchenPrinter", QStringLiteral("Kitchen-80")},
            {"printer", QStringLiteral("pdf")},
            {"ticketPaper", 58},
            {"displayNames", true},
            {"displaySound", false}};
}

} // namespace

class TstUiSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A default QSettings takes its location from these names, so they are set before init()
        // opens one.
        QCoreApplication::setOrganizationName(QStringLiteral("Zanvo"));
        QCoreApplication::setApplicationName(QStringLiteral("Zanvo Desktop"));
    }

    void init() { QSettings().clear(); }

    void firstStartIsArabicWithDefaults()
    {
        UiRun run;
        QVERIFY(run.i18n && run.theme && run.prefs);
        QCOMPARE(run.i18n->property("lang").toString(), QStringLiteral("ar"));
        QCOMPARE(run.i18n->property("rtl").toBool(), true);
        QCOMPARE(run.theme->property("mode").toString(), QStringLiteral("system"));
        QCOMPARE(run.prefs->property("receiptPaper").toInt(), 80);
    }

    void choicesSurviveANewEngine()
    {
        {
            // The inner scope ends the first engine, so what is read below must come from the
            // store.
            UiRun first;
            QVERIFY(first.i18n);
            first.call(first.i18n, "setLang", QStringLiteral("en"));
            first.theme->setProperty("mode", QStringLiteral("dark"));
            first.prefs->setProperty("receiptPaper", 58);
            first.prefs->setProperty("sidebarCompact", true);
            first.prefs->setProperty("kitchenScale", 1.3);
            first.prefs->setProperty("receiptPrinter", QStringLiteral("pdf"));
            for (const auto &[key, value] : pageChoices())
                first.prefs->setProperty(key, value);
        }
        // Reading by key notices a renamed key, which two runs of the same code would agree on.
        // The theme's mode sits under prefs, not under a group of its own.
        QSettings store;
        QCOMPARE(store.value(QStringLiteral("ui/lang")).toString(), QStringLiteral("en"));
        QCOMPARE(store.value(QStringLiteral("prefs/mode")).toString(), QStringLiteral("dark"));
        QCOMPARE(store.value(QStringLiteral("prefs/receiptPaper")).toInt(), 58);

        UiRun second;
        QVERIFY(second.i18n);
        QCOMPARE(second.i18n->property("lang").toString(), QStringLiteral("en"));
        QCOMPARE(second.i18n->property("index").toInt(), 1);
        QCOMPARE(second.i18n->property("rtl").toBool(), false);
        QCOMPARE(second.call(second.i18n, "t", QStringLiteral("status.Completed")).toString(),
                 QStringLiteral("Picked up"));
        QCOMPARE(second.theme->property("mode").toString(), QStringLiteral("dark"));
        // "dark" can be checked for a fixed mode; the first-start test leaves it out because
        // "system" depends on the machine.
        QCOMPARE(second.theme->property("dark").toBool(), true);
        QCOMPARE(second.prefs->property("receiptPaper").toInt(), 58);
        QCOMPARE(second.prefs->property("sidebarCompact").toBool(), true);
        QCOMPARE(second.prefs->property("kitchenScale").toDouble(), 1.3);
        QCOMPARE(second.prefs->property("receiptPrinter").toString(), QStringLiteral("pdf"));
        for (const auto &[key, value] : pageChoices())
            QCOMPARE(second.prefs->property(key), value);
    }

    void ignoredLanguageIsNotStored()
    {
        {
            UiRun first;
            // "fr" is accepted and "de" is not, so the next start must show the last accepted
            // choice, not the last one asked for.
            first.call(first.i18n, "setLang", QStringLiteral("fr"));
            first.call(first.i18n, "setLang", QStringLiteral("de"));
        }
        UiRun second;
        QCOMPARE(second.i18n->property("lang").toString(), QStringLiteral("fr"));
    }

    // A value written into the store from outside: Arabic texts, laid out left to right, until a pick repairs it.
    void languageFromOutsideTheThree()
    {
        // Writing the key directly goes around the check in setLang. The odd value is then
        // reported as it is by lang, while index falls back to 0.
        QSettings().setValue(QStringLiteral("ui/lang"), QStringLiteral("de"));
        UiRun run;
        QCOMPARE(run.i18n->property("lang").toString(), QStringLiteral("de"));
        QCOMPARE(run.i18n->property("index").toInt(), 0);
        QCOMPARE(run.i18n->property("rtl").toBool(), false);
        QCOMPARE(run.call(run.i18n, "t", QStringLiteral("status.Ready")).toString(), QStringLiteral("جاهز"));
        run.call(run.i18n, "setLang", QStringLiteral("ar"));
        QCOMPARE(run.i18n->property("rtl").toBool(), true);
    }

    void unknownThemeModeGivesTheLightPalette()
    {
        // The mode keeps the stored text; just the palette falls back.
        QSettings().setValue(QStringLiteral("prefs/mode"), QStringLiteral("sepia"));
        UiRun run;
        QCOMPARE(run.theme->property("mode").toString(), QStringLiteral("sepia"));
        QCOMPARE(run.theme->property("dark").toBool(), false);
    }
};

// Creates a GUI application object where Qt Gui is linked, unlike the guiless main of the other
// tests.
QTEST_MAIN(TstUiSettings)

#include "tst_uisettings.moc"
