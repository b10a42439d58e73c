// Swapping a staged update into a temporary program folder.
#include "swapjournal.h"
#include "updatefixture.h"
#include "updatelist.h"
#include "updater.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <elf.h>
#include <memory>

using namespace updatefixture;

namespace {

const Files kInstalled { { QStringLiteral("zanvo-desktop.exe"), "program 1.0" },
    { QStringLiteral("lib/core.dll"), "core 1.0" }, { QStringLiteral("lib/ui.dll"), "ui 1.0" } };

} // namespace

class ApplyStagedTest : public QObject
{
    Q_OBJECT

private:
    SigningKey m_key;
    std::unique_ptr<QTemporaryDir> m_dir;

    QString dir() const { return m_dir->path(); }
    QString stage() const { return updatelist::stageDir(dir()); }

    // Stages a list of the given files and copies of those named in `staged`; marks it ready.
    QByteArray stageVersion(const QString &version, const Files &files, const QStringList &staged, bool ready = true)
    {
        const QByteArray list = listOf(m_key, version, files);
        updatelist::writeFile(stage() + QStringLiteral("/zanvo-update.json"), list);
        for (const QString &path : staged)
            updatelist::writeFile(stage() + QStringLiteral("/files/") + path, files.value(path));
        if (ready)
            updatelist::writeFile(stage() + QStringLiteral("/ready"), QByteArray());
        return list;
    }

    bool apply() { return Updater::applyStaged(dir(), m_key.publicKey()); }

    // The folder once version 2.0 of the program, ui.dll and a new plugin is in place, with the
    // previous copies beside them.
    static Files swappedIn(const QByteArray &list)
    {
        return { { QStringLiteral("zanvo-desktop.exe"), "program 2.0" },
            { QStringLiteral("zanvo-desktop.exe.old"), "program 1.0" },
            { QStringLiteral("lib/core.dll"), "core 1.0" }, { QStringLiteral("lib/ui.dll"), "ui 2.0" },
            { QStringLiteral("lib/ui.dll.old"), "ui 1.0" }, { QStringLiteral("plugins/new.dll"), "new in 2.0" },
            { QStringLiteral("zanvo-update.json"), list } };
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        install(m_key, dir(), QStringLiteral("1.0"), kInstalled);
    }

    void swapKeepsPreviousCopies()
    {
        const Files v2 { { QStringLiteral("zanvo-desktop.exe"), "program 2.0" },
            { QStringLiteral("lib/core.dll"), "core 1.0" }, // unchanged, not staged
            { QStringLiteral("lib/ui.dll"), "ui 2.0" }, { QStringLiteral("plugins/new.dll"), "new in 2.0" } };
        const QByteArray list = stageVersion(QStringLiteral("2.0"), v2,
            { QStringLiteral("zanvo-desktop.exe"), QStringLiteral("lib/ui.dll"), QStringLiteral("plugins/new.dll") });

        const QByteArray previousList = snapshot(dir()).value(QStringLiteral("zanvo-update.json"));
        QVERIFY(apply());
        // The swap waits for the new program to say it is up; until then its record stays, and the
        // previous list beside the new one.
        QVERIFY(swapjournal::pending(dir()));
        swapjournal::drop(dir());
        Files folder = snapshot(dir());
        QCOMPARE(folder.take(QStringLiteral("zanvo-update.json.old")), previousList);
        QCOMPARE(folder, swappedIn(list));
        QVERIFY(!QFileInfo::exists(stage()));

        // The restarted program finds nothing staged.
        const Files after = snapshot(dir());
        QVERIFY(!apply());
        QCOMPARE(snapshot(dir()), after);
    }

    // A replacing file takes the access rights of the file it replaces: the program keeps its run
    // bit, a file kept from others stays so. A new file keeps those of any file the program writes.
    void replacingFileTakesTheModeItReplaces_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("program") << int(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        QTest::newRow("data") << int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        QTest::newRow("private") << int(QFile::ReadOwner | QFile::WriteOwner);
    }

    void replacingFileTakesTheModeItReplaces()
    {
        QFETCH(int, mode);
        const QString program = dir() + QStringLiteral("/zanvo-desktop.exe");
        QVERIFY(QFile::setPermissions(program, QFile::Permissions(mode)));
        const QFile::Permissions fresh = QFile::permissions(dir() + QStringLiteral("/lib/ui.dll"));
        const Files v2 { { QStringLiteral("zanvo-desktop.exe"), "program 2.0" },
            { QStringLiteral("lib/core.dll"), "core 1.0" }, { QStringLiteral("lib/ui.dll"), "ui 1.0" },
            { QStringLiteral("lib/new.dll"), "new in 2.0" } };
        stageVersion(QStringLiteral("2.0"), v2, { QStringLiteral("zanvo-desktop.exe"), QStringLiteral("lib/new.dll") });
        // What a download leaves: a file with no run bit.
        QVERIFY(!QFileInfo(stage() + QStringLiteral("/files/zanvo-desktop.exe")).isExecutable());

        QVERIFY(apply());
        QCOMPARE(updatelist::fileSha(program), sha("program 2.0"));
        const auto owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                           | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                           | QFile::ExeOther;
        QCOMPARE(int(QFile::permissions(program) & owner), mode);
        QCOMPARE(int(QFile::permissions(dir() + QStringLiteral("/lib/new.dll")) & owner), int(fresh & owner));
    }

    // Until the new program has come up, the program at its path is the previous one (the new copy
    // waits under the trial name) and the swap can be undone as a whole: the previous files and
    // list are back and nothing of the new version is left. Once it came up it is put in place.
    void swapWaitsForTheNewProgram_data()
    {
        QTest::addColumn<bool>("cameUp");
        QTest::newRow("taken back") << false;
        QTest::newRow("came up") << true;
    }

    void swapWaitsForTheNewProgram()
    {
        QFETCH(bool, cameUp);
        const Files before = snapshot(dir());
        const Files v2 { { QStringLiteral("zanvo-desktop.exe"), "program 2.0" },
            { QStringLiteral("lib/core.dll"), "core 1.0" }, { QStringLiteral("lib/ui.dll"), "ui 2.0" },
            { QStringLiteral("plugins/new.dll"), "new in 2.0" } };
        const QByteArray list = stageVersion(QStringLiteral("2.0"), v2,
            { QStringLiteral("zanvo-desktop.exe"), QStringLiteral("lib/ui.dll"), QStringLiteral("plugins/new.dll") });
        QVERIFY(Updater::applyStaged(dir(), m_key.publicKey(), QStringLiteral("zanvo-desktop.exe")));
        QCOMPARE(snapshot(dir()).value(QStringLiteral("zanvo-desktop.exe")), QByteArray("program 1.0"));
        QCOMPARE(snapshot(dir()).value(QStringLiteral("zanvo-update.trial")), QByteArray("program 2.0"));
        auto swap = swapjournal::read(dir());
        QVERIFY(swap);
        QVERIFY(swap->phase == swapjournal::Phase::Trial);

        if (!cameUp) {
            swapjournal::undo(dir(), *swap, false);
            QCOMPARE(snapshot(dir()), before);
            QVERIFY(!swapjournal::pending(dir()));
            return;
        }
        QVERIFY(swapjournal::place(dir(), *swap));
        QVERIFY(!swapjournal::pending(dir()));
        QCOMPARE(snapshot(dir()),
            swappedIn(list));
    }

    // The guard of a program file: a file the system could start is never replaced by one it
    // could not, judged by what the staged file is, not by the run bit it is given.
    void startableProgramIsReplacedOnlyByOne_data()
    {
        QTest::addColumn<QByteArray>("staged");
        QTest::addColumn<bool>("accepted");
        const QByteArray self = [] {
            QFile file(QCoreApplication::applicationFilePath());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        QByteArray otherMachine = self;
        otherMachine[18] = char(otherMachine[18] ^ 0x40); // e_machine
        QByteArray object = self;
        object[16] = char(ET_REL); // e_type: an object file to link, not a program or library
        object[17] = 0;
        QTest::newRow("text") << QByteArray("not a program\n") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("image of another processor") << otherMachine << false;
        QTest::newRow("object file of this machine") << object << false;
        QTest::newRow("script without an interpreter") << QByteArray("#!\nexit 0\n") << false;
        // Interpreters beside the program ("@") that the system cannot start, though they may be run.
        QTest::newRow("script of a missing interpreter") << QByteArray("#!@/no-such-shell\nexit 0\n") << false;
        QTest::newRow("script of a text interpreter") << QByteArray("#!@/text-shell\nexit 0\n") << false;
        QTest::newRow("script of an interpreter of another processor")
            << QByteArray("#!@/foreign-shell\nexit 0\n") << false;
        QTest::newRow("script of a script interpreter") << QByteArray("#!@/script-shell\nexit 0\n") << false;
        QTest::newRow("image of this machine") << self + QByteArray("2.0") << true;
        QTest::newRow("script") << QByteArray("#!/bin/sh\nexit 0\n") << true;
    }

    void startableProgramIsReplacedOnlyByOne()
    {
        QFETCH(QByteArray, staged);
        QFETCH(bool, accepted);
        QFile self(QCoreApplication::applicationFilePath());
        QVERIFY(self.open(QIODevice::ReadOnly));
        const Files v1 { { QStringLiteral("zanvo-desktop"), self.readAll() } };
        install(m_key, dir(), QStringLiteral("1.0"), v1);
        QVERIFY(QFile::setPermissions(dir() + QStringLiteral("/zanvo-desktop"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QByteArray foreign = v1.first();
        foreign[18] = char(foreign[18] ^ 0x40);
        const Files shells{{QStringLiteral("text-shell"), "not a program\n"}, {QStringLiteral("foreign-shell"), foreign},
                           {QStringLiteral("script-shell"), "#!/bin/sh\nexec /bin/sh \"$@\"\n"}};
        for (auto it = shells.cbegin(); it != shells.cend(); ++it) {
            const QString path = dir() + u'/' + it.key();
            QVERIFY(updatelist::writeFile(path, it.value()));
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        staged.replace("#!@", "#!" + QFile::encodeName(dir()));
        const Files before = snapshot(dir());
        stageVersion(QStringLiteral("2.0"), { { QStringLiteral("zanvo-desktop"), staged } },
                     { QStringLiteral("zanvo-desktop") });
        if (!accepted)
            QTest::ignoreMessage(QtWarningMsg,
                                 "Updater: the update would put a file the system cannot start in place of zanvo-desktop");
        QCOMPARE(Updater::applyStaged(dir(), m_key.publicKey(), QStringLiteral("zanvo-desktop")), accepted);
        if (!accepted) {
            // Taken back as a program that failed its trial is: it is not downloaded again.
            QCOMPARE(swapjournal::takenBack(dir()), QStringLiteral("2.0"));
            Files after = snapshot(dir());
            after.remove(QStringLiteral("zanvo-update.taken-back"));
            QCOMPARE(after, before);
            QVERIFY(!QFileInfo::exists(stage()));
        } else {
            QCOMPARE(snapshot(dir()).value(QStringLiteral("zanvo-update.trial")), staged);
            QVERIFY(QFileInfo(dir() + QStringLiteral("/zanvo-update.trial")).isExecutable());
        }
    }

    // A file new in an update that the system could start as a program or a library gets the run
    // bit where it may be read, and runs; any other new file keeps the mode a download has.
    void newFileRunsWhenStartable_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("startable");
        QTest::newRow("script") << QByteArray("#!/bin/sh\nexit 3\n") << true;
        QTest::newRow("image of this machine") << QByteArray() << true; // the test's own image
        QTest::newRow("text") << QByteArray("exit 3\n") << false;
        QTest::newRow("script of a missing interpreter") << QByteArray("#!/no/such/shell\nexit 3\n") << false;
    }

    void newFileRunsWhenStartable()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, startable);
        if (contents.isEmpty()) {
            QFile self(QCoreApplication::applicationFilePath());
            QVERIFY(self.open(QIODevice::ReadOnly));
            contents = self.readAll();
        }
        const QString path = QStringLiteral("bin/helper");
        const QFile::Permissions fresh = QFile::permissions(dir() + QStringLiteral("/lib/ui.dll"));
        Files v2 = kInstalled;
        v2.insert(path, contents);
        stageVersion(QStringLiteral("2.0"), v2, {path});
        QVERIFY(apply());
        const QString installed = dir() + u'/' + path;
        QCOMPARE(updatelist::fileSha(installed), sha(contents));
        const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup
                         | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        if (!startable) {
            QCOMPARE(int(QFile::permissions(installed) & all), int(fresh & all));
            return;
        }
        const auto readable = fresh & (QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        QCOMPARE(int(QFile::permissions(installed) & all),
                 int((fresh & all) | QFile::Permissions::fromInt(readable.toInt() >> 2)));
        if (contents.startsWith("#!")) {
            QProcess run;
            run.start(installed, {});
            QVERIFY(run.waitForFinished(30000));
            QCOMPARE(run.exitCode(), 3);
        }
    }

    // The notes of a trial: only a note of the trial's own token counts, and a shown window is not
    // up yet. The version taken back that is kept is the newest, by number.
    void notesOfATrial_data()
    {
        QTest::addColumn<QByteArray>("note");
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("shown");
        QTest::newRow("up") << QByteArray("up:t1") << true << true;
        QTest::newRow("shown") << QByteArray("shown:t1") << false << true;
        QTest::newRow("up of another trial") << QByteArray("up:t2") << false << false;
        QTest::newRow("shown of another trial") << QByteArray("shown:t2") << false << false;
        QTest::newRow("none") << QByteArray() << false << false;
    }

    void notesOfATrial()
    {
        QFETCH(QByteArray, note);
        QFETCH(bool, up);
        QFETCH(bool, shown);
        const QByteArray token = "0123456789abcdef0123456789abcdef";
        const QByteArray other = "fedcba9876543210fedcba9876543210";
        const QByteArray of = note.endsWith("t1") ? token : other;
        if (note.startsWith("up"))
            QVERIFY(swapjournal::noteUp(dir(), of));
        else if (note.startsWith("shown"))
            QVERIFY(swapjournal::noteShown(dir(), of));
        QCOMPARE(swapjournal::upNoted(dir(), token), up);
        QCOMPARE(swapjournal::shownNoted(dir(), token), shown);
        QVERIFY(!swapjournal::upNoted(dir(), QByteArray()));
    }

    void takenBackKeepsTheNewest_data()
    {
        QTest::addColumn<QStringList>("takenBack");
        QTest::addColumn<QString>("kept");
        QTest::newRow("one") << QStringList{QStringLiteral("2.0")} << QStringLiteral("2.0");
        QTest::newRow("newer after") << QStringList{QStringLiteral("1.9"), QStringLiteral("1.10")} << QStringLiteral("1.10");
        QTest::newRow("older after") << QStringList{QStringLiteral("1.10"), QStringLiteral("1.9")} << QStringLiteral("1.10");
        QTest::newRow("longer older after") << QStringList{QStringLiteral("2.0"), QStringLiteral("1.99.1")}
                                            << QStringLiteral("2.0");
    }

    void takenBackKeepsTheNewest()
    {
        QFETCH(QStringList, takenBack);
        QFETCH(QString, kept);
        for (const QString &version : std::as_const(takenBack))
            swapjournal::noteTakenBack(dir(), version);
        QCOMPARE(swapjournal::takenBack(dir()), kept);
    }

    // A record that names a path outside the program's folder is not followed.
    void damagedRecordTouchesNothing()
    {
        // A file beside the program's folder, named after it so that runs side by side differ.
        const QString outside = QStringLiteral("../") + QFileInfo(dir()).fileName() + QStringLiteral("-outside");
        const QString outsideFile = dir() + u'/' + outside;
        QVERIFY(updatelist::writeFile(outsideFile, "not ours"));
        const QByteArray record = "{\"moved\":[{\"path\":\"" + outside.toUtf8()
                                  + "\",\"previous\":false}],\"list\":\"\",\"starts\":0}";
        QVERIFY(updatelist::writeFile(dir() + QStringLiteral("/zanvo-update.swap"), record));
        const Files before = snapshot(dir());
        QVERIFY(!swapjournal::rollBack(dir()));
        QCOMPARE(snapshot(dir()), before);
        QVERIFY(QFileInfo::exists(outsideFile));
        QFile::remove(outsideFile);
    }

    void notReadyTouchesNothing()
    {
        stageVersion(QStringLiteral("2.0"), { { QStringLiteral("zanvo-desktop.exe"), "program 2.0" } },
            { QStringLiteral("zanvo-desktop.exe") }, false);
        const Files before = snapshot(dir());
        QVERIFY(!apply());
        QCOMPARE(snapshot(dir()), before);
    }

    void brokenInstalledListTouchesNothing()
    {
        stageVersion(QStringLiteral("2.0"), { { QStringLiteral("zanvo-desktop.exe"), "program 2.0" } },
            { QStringLiteral("zanvo-desktop.exe") });
        QVERIFY(updatelist::writeFile(dir() + QStringLiteral("/zanvo-update.json"), "{}"));
        const Files before = snapshot(dir());
        QTest::ignoreMessage(QtWarningMsg, kNotSigned);
        QVERIFY(!apply());
        QCOMPARE(snapshot(dir()), before);
    }

    // Every stage that must not be installed: the stage is deleted and no installed file changes.
    void refusedStage_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<Files>("files");
        QTest::addColumn<QStringList>("staged");
        QTest::addColumn<Files>("tampered"); // staged files overwritten after staging
        QTest::addColumn<QByteArray>("listBytes"); // replaces the staged list when not empty
        QTest::addColumn<QByteArray>("warning");

        const Files v2 { { QStringLiteral("zanvo-desktop.exe"), "program 2.0" },
            { QStringLiteral("lib/ui.dll"), "ui 2.0" } };
        const QStringList both { QStringLiteral("zanvo-desktop.exe"), QStringLiteral("lib/ui.dll") };
        QTest::newRow("same version") << "1.0" << v2 << both << Files() << QByteArray() << QByteArray();
        QTest::newRow("same version, extra zero") << "1.0.0" << v2 << both << Files() << QByteArray() << QByteArray();
        QTest::newRow("older version") << "0.9" << v2 << both << Files() << QByteArray() << QByteArray();
        QTest::newRow("staged file altered")
            << "2.0" << v2 << both << Files({ { QStringLiteral("lib/ui.dll"), "ui 2.0 altered" } }) << QByteArray()
            << QByteArray();
        QTest::newRow("unstaged file not installed")
            << "2.0"
            << Files({ { QStringLiteral("zanvo-desktop.exe"), "program 2.0" }, { QStringLiteral("missing.dll"), "m" } })
            << QStringList { QStringLiteral("zanvo-desktop.exe") } << Files() << QByteArray() << QByteArray();
        QTest::newRow("unstaged file differs from installed")
            << "2.0"
            << Files({ { QStringLiteral("zanvo-desktop.exe"), "program 2.0" },
                   { QStringLiteral("lib/ui.dll"), "ui 2.0" } })
            << QStringList { QStringLiteral("zanvo-desktop.exe") } << Files() << QByteArray() << QByteArray();

        const QByteArray m =
            manifest(QStringLiteral("2.0"), { entry(QStringLiteral("zanvo-desktop.exe"), "program 2.0") });
        QByteArray flippedManifest = m;
        flippedManifest[flippedManifest.size() / 2] = char(flippedManifest.at(flippedManifest.size() / 2) ^ 0x01);
        const SigningKey other;
        QTest::newRow("staged list tampered")
            << "2.0" << v2 << both << Files() << listDocument(flippedManifest, m_key.sign(m)) << QByteArray(kNotSigned);
        QTest::newRow("staged list signed by another key")
            << "2.0" << v2 << both << Files() << signedList(other, m) << QByteArray(kNotSigned);
        QTest::newRow("staged list empty")
            << "2.0" << v2 << both << Files() << QByteArray(" ") << QByteArray(kNotSigned);
        QTest::newRow("staged list with a bad path")
            << "2.0" << v2 << both << Files()
            << signedList(m_key, manifest(QStringLiteral("2.0"), { entry(QStringLiteral("../escape.dll"), "x") }))
            << QByteArray(kBadFile);
        const QJsonObject exe = entry(QStringLiteral("zanvo-desktop.exe"), "program 2.0");
        QTest::newRow("staged list naming a path twice")
            << "2.0" << v2 << both << Files()
            << signedList(m_key, manifest(QStringLiteral("2.0"), { exe, exe })) << QByteArray(kBadFile);
    }

    void refusedStage()
    {
        QFETCH(QString, version);
        QFETCH(Files, files);
        QFETCH(QStringList, staged);
        QFETCH(Files, tampered);
        QFETCH(QByteArray, listBytes);
        QFETCH(QByteArray, warning);
        stageVersion(version, files, staged);
        for (auto it = tampered.cbegin(); it != tampered.cend(); ++it)
            QVERIFY(updatelist::writeFile(stage() + QStringLiteral("/files/") + it.key(), it.value()));
        if (!listBytes.isEmpty())
            QVERIFY(updatelist::writeFile(stage() + QStringLiteral("/zanvo-update.json"), listBytes));
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, warning.constData());

        Files before = snapshot(dir());
        for (auto it = before.begin(); it != before.end();)
            it = it.key().startsWith(QLatin1String("_update/")) ? before.erase(it) : std::next(it);

        QVERIFY(!apply());
        QVERIFY(!QFileInfo::exists(stage()));
        QCOMPARE(snapshot(dir()), before);
    }

    // A rename that fails part way rolls every move back, newest first.
    void failedRenameRollsBack()
    {
        const Files v2 { { QStringLiteral("zanvo-desktop.exe"), "program 2.0" },
            { QStringLiteral("lib/new.dll"), "new in 2.0" }, { QStringLiteral("lib/ui.dll"), "ui 2.0" } };
        stageVersion(QStringLiteral("2.0"), v2, v2.keys());
        // The list's order is the map's: lib/new.dll, lib/ui.dll, zanvo-desktop.exe. A non-empty
        // folder where the last file's previous copy must go makes its rename fail.
        QVERIFY(updatelist::writeFile(dir() + QStringLiteral("/zanvo-desktop.exe.old/inside"), "in the way"));
        const Files before = snapshot(dir());
        QVERIFY(before.contains(QStringLiteral("zanvo-update.json")));

        QVERIFY(!apply());
        Files after = snapshot(dir());
        Files expected = before;
        for (auto it = expected.begin(); it != expected.end();)
            it = it.key().startsWith(QLatin1String("_update/")) ? expected.erase(it) : std::next(it);
        QCOMPARE(after, expected); // ui.dll restored, new.dll gone, no .old left, list unchanged
        QVERIFY(!QFileInfo::exists(stage()));
        QVERIFY(!QFileInfo::exists(dir() + QStringLiteral("/lib/new.dll")));
    }

    void allInstalledAlreadyChangesOnlyTheList()
    {
        const QByteArray list = stageVersion(QStringLiteral("1.1"), kInstalled, {});
        Files expected = kInstalled;
        expected.insert(QStringLiteral("zanvo-update.json"), list);
        QVERIFY(!apply()); // nothing moved: no restart
        QCOMPARE(snapshot(dir()), expected);
        QVERIFY(!QFileInfo::exists(stage()));
    }
};

QTEST_GUILESS_MAIN(ApplyStagedTest)
#include "tst_applystaged.moc"
