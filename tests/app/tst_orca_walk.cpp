// The real program under Orca, the screen reader the system has, worked by keyboard as a blind
// user works it: on a virtual X server, with at-spi2-core's accessibility services, and Orca's
// speech read from its log. The walk tabs through the window, types a clock, steps the lists and
// activates a link; the values the window shows must be spoken (the edit's, each list's, each
// changed result once), not any particular wording, and the link must open once.

#include "tests/app/accessibility_bus.h"
#include "tests/app/x11_session.h"
#include "tools/session/child_process.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using Clock = XClient::Clock;

// Generous: the sanitizer build starts several times slower, on a machine others share.
constexpr auto startTimeout = std::chrono::seconds(60);
constexpr int waitMs = 30000;
// Longer than Orca takes to speak after a key, for what must not happen at all.
constexpr int settleMs = 1500;

const char *const orcaProgram = "/usr/bin/orca";

// AtspiRole of a link.
constexpr uint linkRole = 88;

} // namespace

class OrcaWalkTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void walk();

private:
    // What Orca has said since the last call, one utterance an entry.
    QStringList newSpeech();
    // Waits until Orca says something that contains text; everything said meanwhile is kept.
    bool heard(const QString &text);
    // Waits until Orca has handled everything the program has told it so far.
    bool settled();
    // Presses keys as xdotool names them ("Tab", "Down", "KP_Divide").
    void press(const QStringList &keys);
    void typeText(const QString &text);
    QStringList results();

    X11Session session_;
    QTemporaryDir folder_;
    std::unique_ptr<AccessibilityBus> bus_;
    std::unique_ptr<ChildProcess> orca_;
    std::unique_ptr<ChildProcess> program_;
    QString application_;
    QStringList resultPaths_;
    qsizetype logRead_ = 0;
    QStringList said_; // since the last step began
    int idleAsked_ = 0;
    int idleNoted_ = 0;
};

void OrcaWalkTest::initTestCase()
{
    if (!std::filesystem::exists(orcaProgram))
        QSKIP("Orca is not installed (scripts/install-deps installs it)");
    QVERIFY2(folder_.isValid(), "no temporary folder");
    const std::filesystem::path folder = folder_.path().toStdString();
    const QString failure = session_.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    try {
        bus_ = std::make_unique<AccessibilityBus>(folder);
    } catch (const std::exception &error) {
        QFAIL(error.what());
    }

    // Orca, in English, with its settings and its log in our folder.
    for (const char *sub : { "home", "preferences", "bin" })
        std::filesystem::create_directory(folder / sub);
    const std::vector<std::string> desktop { "DBUS_SESSION_BUS_ADDRESS=" + bus_->address(),
        "HOME=" + (folder / "home").string(), "XDG_CONFIG_HOME=" + (folder / "home").string(),
        "XDG_DATA_HOME=" + (folder / "home").string(), "GSETTINGS_BACKEND=memory", "LC_ALL=C.UTF-8",
        "LANGUAGE=" };
    ChildProcess::Options options;
    options.outputFile = (folder / "orca.out").string();
    options.stopSignal = SIGTERM;
    orca_ = std::make_unique<ChildProcess>("/usr/bin/python3",
        std::vector<std::string> { ZENTROVA_QUIET_ORCA, (folder / "orca.log").string(),
            (folder / "preferences").string() },
        session_.server->clientEnvironment(desktop), options);
    // Orca is ready once it has registered with the registry and begun its log.
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     return (bus_->applicationOf(orca_->pid()) && !newSpeech().isEmpty())
                         || !orca_->running();
                 },
                 int(std::chrono::milliseconds(startTimeout).count())),
        "Orca did not start");
    if (!orca_->running()) {
        QFile out(folder_.filePath("orca.out"));
        (void)out.open(QIODevice::ReadOnly);
        QFAIL(qPrintable("Orca ended at start: " + QString::fromUtf8(out.readAll())));
    }

    // The program, whose web opener is a stub that notes each address it is given.
    const std::filesystem::path opener = folder / "bin" / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\necho \"$@\" >> '" << (folder / "opened").string() << "'\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const char *path = std::getenv("PATH");
    std::vector<std::string> environment = desktop;
    environment.push_back("PATH=" + (folder / "bin").string() + ":" + (path ? path : "/usr/bin"));
    program_ = std::make_unique<ChildProcess>(ZENTROVA_PROGRAM, std::vector<std::string> {},
        session_.server->clientEnvironment(environment));
    std::optional<QString> application;
    (void)QTest::qWaitFor(
        [&] {
            return (application = bus_->applicationOf(program_->pid())) || !program_->running();
        },
        int(std::chrono::milliseconds(startTimeout).count()));
    QVERIFY2(application, "the program registered nothing for screen readers");
    application_ = *application;
    (void)QTest::qWaitFor(
        [&] {
            resultPaths_ = bus_->resultPaths(application_);
            return !resultPaths_.contains(QString()) && results().constFirst().endsWith("MHz");
        },
        int(std::chrono::milliseconds(startTimeout).count()));
    QVERIFY2(!resultPaths_.contains(QString()), "a result label is missing");
}

void OrcaWalkTest::cleanupTestCase()
{
    program_.reset();
    orca_.reset();
    bus_.reset();
    session_.stop();
}

QStringList OrcaWalkTest::newSpeech()
{
    QFile log(folder_.filePath("orca.log"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(log.readAll());
    // Only whole lines: the last may be half written.
    const qsizetype end = text.lastIndexOf(u'\n') + 1;
    if (end <= logRead_)
        return {};
    const QString fresh = text.mid(logRead_, end - logRead_);
    logRead_ = end;
    QStringList said;
    const QString marker = QStringLiteral("SPEECH OUTPUT: '");
    for (const QString &line : fresh.split(u'\n')) {
        if (line.startsWith(QLatin1String("QUIET ORCA: idle")))
            ++idleNoted_;
        const qsizetype start = line.indexOf(marker);
        if (start < 0)
            continue;
        // The utterance is quoted; the voice it is said in may follow, as a quoted dictionary.
        const qsizetype from = start + marker.size();
        const qsizetype voice = line.indexOf(QLatin1String("{'"), from);
        said << line.mid(from, line.lastIndexOf(u'\'', voice < 0 ? -1 : voice) - from);
    }
    said_ << said;
    return said;
}

bool OrcaWalkTest::heard(const QString &text)
{
    return QTest::qWaitFor(
        [&] {
            (void)newSpeech();
            for (const QString &utterance : said_)
                if (utterance.contains(text))
                    return true;
            return false;
        },
        waitMs);
}

bool OrcaWalkTest::settled()
{
    // The program answers a call only after the events it sent before it have gone to the bus,
    // which passes them on in order; then Orca, asked, notes in its log once it has handled all
    // it had received (quiet_orca.py).
    (void)results();
    ++idleAsked_;
    if (kill(orca_->pid(), SIGUSR2) != 0)
        return false;
    return QTest::qWaitFor(
        [&] {
            (void)newSpeech();
            return idleNoted_ >= idleAsked_;
        },
        waitMs);
}

void OrcaWalkTest::press(const QStringList &keys)
{
    for (const QString &key : keys) {
        // Held down a tenth of a second, as a finger holds it (xdotool holds half its delay).
        // Orca 48 and later run a key's command a moment after its press; a release sooner than
        // that comes first, and Orca 51 then rebuilds flat review at the focus on every key, so
        // the review never gets past the line below the focus.
        ChildProcess xdotool("xdotool", { "key", "--delay", "200", key.toStdString() },
            session_.server->clientEnvironment());
        const auto status = xdotool.waitForExit(Clock::now() + std::chrono::seconds(30));
        QVERIFY2(status && status->exited && status->code == 0, "xdotool failed");
        // One key at a time, as a user listens between keys.
        QTest::qWait(300);
    }
}

void OrcaWalkTest::typeText(const QString &text)
{
    ChildProcess xdotool("xdotool", { "type", "--delay", "200", text.toStdString() },
        session_.server->clientEnvironment());
    const auto status = xdotool.waitForExit(Clock::now() + std::chrono::seconds(30));
    QVERIFY2(status && status->exited && status->code == 0, "xdotool failed");
}

QStringList OrcaWalkTest::results()
{
    return bus_->names(application_, resultPaths_, QString());
}

void OrcaWalkTest::walk()
{
    // Each step: its keys, then what must be heard, and what must not be heard twice. A step
    // that changes the results must also be heard telling each changed result, after its
    // caption, exactly once.
    struct Step {
        const char *what;
        QStringList keys;
        QString typed;
        QStringList heard;
        QStringList notTwice = {};
    };
    const Step steps[] = {
        { "the window comes up: the edit and its value", {}, {}, { "HTT (FSB)", "200" } },
        { "a clock typed over the selected value", {}, "250", {} },
        { "Tab to the track bar, which follows the edit", { "Tab" }, {}, { "250" } },
        { "Tab to the multiplier list: its value", { "Tab" }, {}, { "CPU multiplier", "10" } },
        { "a step down the list: its new value", { "Down" }, {}, { "9.5" } },
        { "Tab to the memory clock list: its value", { "Tab" }, {}, { "Memory clock", "200" } },
        { "typed into the list: its new value", {}, "1", { "180" } },
        { "Tab to the HTT multiplier list: its value", { "Tab" }, {}, { "HTT multiplier", "5.0" } },
        { "a step up the list from the top: nothing changes", { "Up" }, {}, {} },
        { "the list opened, a step down in it: the item", { "alt+Down", "Down" }, {}, { "4.0" } },
        // Before Qt 6.8 the list's view is the program's own; from 6.8 it is Qt's, and heard as
        // Qt's (Orca 51 says the value with the focus and again as the list's name changes).
        { "Return chooses the item: its value", { "Return" }, {}, {},
            QT_VERSION < QT_VERSION_CHECK(6, 8, 0) ? QStringList { "4.0" } : QStringList {} },
        { "Tab to Exit and on round to the edit", { "Tab", "Tab" }, {}, { "HTT (FSB)", "250" } },
        { "a step of the edit: its new value", { "Up" }, {}, { "251" } },
    };

    // The window takes the keyboard as a window manager would give it.
    ChildProcess focus("xdotool",
        { "search", "--sync", "--onlyvisible", "--name", "^Zentrova$", "windowfocus", "--sync" },
        session_.server->clientEnvironment());
    const auto focused = focus.waitForExit(Clock::now() + startTimeout);
    QVERIFY2(focused && focused->exited && focused->code == 0, "the window did not take the focus");

    for (const Step &step : steps) {
        const QStringList before = results();
        (void)newSpeech();
        said_.clear();
        press(step.keys);
        if (!step.typed.isEmpty())
            typeText(step.typed);
        for (const QString &text : step.heard)
            QVERIFY2(heard(text),
                qPrintable(QStringLiteral("%1: \"%2\" not heard; heard: %3")
                        .arg(step.what, text, said_.join(" | "))));

        // The results it changed, each after its caption, heard once.
        QStringList after;
        (void)QTest::qWaitFor(
            [&] {
                after = results();
                return after != before;
            },
            step.heard.isEmpty() && step.typed.isEmpty() ? settleMs : waitMs / 10);
        QStringList changed;
        for (int i = 0; i < after.size(); ++i)
            if (after[i] != before[i])
                changed << AccessibilityBus::resultCaptions[i] + u' ' + after[i];
        for (const QString &result : changed)
            QVERIFY2(heard(result),
                qPrintable(QStringLiteral("%1: \"%2\" not heard; heard: %3")
                        .arg(step.what, result, said_.join(" | "))));
        // What is said twice is said before Orca has handled all the program told it.
        QVERIFY2(settled(), "Orca did not get through what it was told");
        const auto timesHeard = [&](const QString &text) {
            return std::count_if(said_.cbegin(), said_.cend(),
                [&](const QString &utterance) { return utterance.contains(text); });
        };
        const auto heardTimes = [&](const QString &text, qsizetype times) {
            return QStringLiteral("%1: \"%2\" heard %3 times: %4")
                .arg(step.what, text)
                .arg(times)
                .arg(said_.join(" | "));
        };
        for (const QString &result : changed) {
            const auto times = timesHeard(result);
            QVERIFY2(times == 1, qPrintable(heardTimes(result, times)));
        }
        for (const QString &text : step.notTwice) {
            const auto times = timesHeard(text);
            QVERIFY2(times <= 1, qPrintable(heardTimes(text, times)));
        }
        if (changed.isEmpty())
            for (const QString &utterance : said_)
                QVERIFY2(!utterance.contains(QLatin1String(" MHz")),
                    qPrintable(QStringLiteral("%1: results told with no change: %2")
                            .arg(step.what, utterance)));
    }

    // Links are no tab stops: flat review goes down to their line and on to the processor
    // maker's link, and Orca's click on it opens its address once. Each review key is held until
    // Orca has spoken its command's result: Orca 48 and later run a command a moment after the
    // press, and Orca 51 rebuilds flat review at the focus when the release comes first, which
    // under load it may. Keys do not repeat meanwhile, as a repeat would move the review on.
    session_.x->setAutoRepeat(false);
    const QString link = QStringLiteral("www.amd.com");
    QStringList reviewed; // for the failure message
    const auto reviewTo = [&](std::uint8_t keycode, int tries) {
        for (int i = 0; i < tries; ++i) {
            (void)newSpeech();
            said_.clear();
            session_.x->pressKey(keycode);
            (void)QTest::qWaitFor([&] { return !newSpeech().isEmpty(); }, waitMs / 10);
            session_.x->releaseKey(keycode);
            if (!settled())
                return false;
            reviewed << said_.join(u' ');
            if (reviewed.last().contains(link))
                return true;
        }
        return false;
    };
    // Key codes of the keypad's keys as the keyboard sends them, with Num Lock off (evdev,
    // Xvfb's keyboard): Page Up, Begin, Right and Divide.
    constexpr std::uint8_t keyKpPageUp = 81, keyKpBegin = 84, keyKpRight = 85, keyKpDivide = 106;
    QVERIFY2(reviewTo(keyKpPageUp, 12),
        qPrintable("flat review never reached the links; heard: " + reviewed.join(" | ")));
    QVERIFY2(reviewTo(keyKpBegin, 1) || reviewTo(keyKpRight, 6),
        qPrintable("flat review never reached the link; heard: " + reviewed.join(" | ")));
    // Orca's left click, by the key's own code: xdotool 3.20160805 holds Alt with KP_Divide under
    // xkb-data 2.48, whose keypad type also maps Alt to the first level (2.35 does not), and
    // Orca 51 has no command for Alt+KP_Divide. Held until the address opens, for the same reason.
    QFile opened(folder_.filePath("opened"));
    const auto addresses = [&] {
        QStringList lines;
        if (opened.open(QIODevice::ReadOnly)) {
            lines = QString::fromUtf8(opened.readAll()).split(u'\n', Qt::SkipEmptyParts);
            opened.close();
        }
        return lines;
    };
    session_.x->pressKey(keyKpDivide);
    const bool clicked = QTest::qWaitFor([&] { return !addresses().isEmpty(); }, waitMs);
    session_.x->releaseKey(keyKpDivide);
    QVERIFY2(clicked, qPrintable("the link did not open; heard: " + said_.join(" | ")));
    // A second opening would come with Orca's second thoughts about its click.
    QTest::qWait(3 * settleMs);
    const QStringList all = addresses();
    QCOMPARE(all.size(), 1);
    QVERIFY2(all.constFirst().contains(link), qPrintable(all.constFirst()));
}

QTEST_GUILESS_MAIN(OrcaWalkTest)
#include "tst_orca_walk.moc"
