// The real program on a virtual X server whose main window another client destroys, as a
// program that kills other programs' windows does: the program must end as on closing.

#include "tests/app/x11_session.h"
#include "tools/session/child_process.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

using Clock = XClient::Clock;

// Generous: the sanitizer build starts several times slower.
constexpr auto startTimeout = std::chrono::seconds(60);
constexpr auto exitTimeout = std::chrono::seconds(30);

} // namespace

class X11DestroyedWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void destroyedWindowEndsTheProgram();

private:
    X11Session session_;
};

void X11DestroyedWindowTest::initTestCase()
{
    const QString failure = session_.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void X11DestroyedWindowTest::cleanupTestCase()
{
    session_.stop();
}

void X11DestroyedWindowTest::destroyedWindowEndsTheProgram()
{
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString outputFile = directory.filePath(QStringLiteral("output.txt"));
    ChildProcess::Options options;
    options.outputFile = outputFile.toStdString();

    session_.x->discardEvents();
    ChildProcess program(ZENTROVA_PROGRAM, {}, session_.server->clientEnvironment(), options);
    const auto mapped = session_.x->waitForMap(
        Clock::now() + startTimeout, {}, [&program] { return !program.running(); });
    QVERIFY2(mapped, program.running() ? "no window was mapped" : "the program ended at start");

    session_.x->destroyWindow(mapped->window);
    const auto status = program.waitForExit(Clock::now() + exitTimeout);
    QVERIFY2(status, "the program outlived its destroyed window");
    QVERIFY2(status->exited, "the program was ended by a signal");
    QCOMPARE(status->code, 0);

    QFile output(outputFile);
    QVERIFY(output.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLocal8Bit(output.readAll()), QString());
}

QTEST_APPLESS_MAIN(X11DestroyedWindowTest)
#include "tst_x11_destroyed_window.moc"
