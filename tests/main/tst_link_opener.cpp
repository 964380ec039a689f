// A click on a web link with the desktop's real way of opening addresses: the opener found on
// PATH, here a stand-in that complains at length on both its outputs, as xdg-open does when no
// browser is installed. The program shows and writes nothing of it.

#include "app/program.h"
#include "main/calc.h"
#include "model/text.h"
#include "tests/main/calc_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Sends what this process writes on its standard output and error to a file, and whatever it
// starts meanwhile inherits the same; restored when the object goes.
class CapturedOutput {
public:
    explicit CapturedOutput(const QString &file)
    {
        std::fflush(stdout);
        std::fflush(stderr);
        savedOutput_ = dup(STDOUT_FILENO);
        savedError_ = dup(STDERR_FILENO);
        const int fd = open(
            QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
        close(fd);
    }
    ~CapturedOutput()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(savedOutput_, STDOUT_FILENO);
        dup2(savedError_, STDERR_FILENO);
        close(savedOutput_);
        close(savedError_);
    }
    CapturedOutput(const CapturedOutput &) = delete;
    CapturedOutput &operator=(const CapturedOutput &) = delete;

private:
    int savedOutput_ = -1;
    int savedError_ = -1;
};

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

enum class Link { Tarnel, Amd };

} // namespace

class LinkOpenerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void clickWritesNothing_data();
    void clickWritesNothing();

private:
    QTemporaryDir directory_;
    QByteArray path_;
};

void LinkOpenerTest::initTestCase()
{
    QVERIFY(directory_.isValid());
    QVERIFY(QDir(directory_.path()).mkdir(QStringLiteral("opener")));
    QVERIFY(QDir(directory_.path()).mkdir(QStringLiteral("nothing")));
    // Records its arguments, one a line after their count, then says what xdg-open says when
    // it finds no browser, seventeen times on each output, and marks that it has finished.
    QFile opener(directory_.filePath(QStringLiteral("opener/xdg-open")));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    opener.write(R"(#!/bin/sh
printf '%s\n' "$#" "$@" > "$0.arguments"
i=0
while [ $i -lt 17 ]; do
    echo "/usr/bin/xdg-open: 882: www-browser: not found" >&2
    echo "no method available for opening '$1'"
    i=$((i + 1))
done
: > "$0.finished"
)");
    opener.close();
    QVERIFY(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    path_ = qgetenv("PATH");
}

void LinkOpenerTest::init()
{
    QFile::remove(directory_.filePath(QStringLiteral("opener/xdg-open.arguments")));
    QFile::remove(directory_.filePath(QStringLiteral("opener/xdg-open.finished")));
    startCalc();
}

void LinkOpenerTest::cleanup()
{
    stopCalc();
    qputenv("PATH", path_);
}

void LinkOpenerTest::clickWritesNothing_data()
{
    QTest::addColumn<Link>("link");
    QTest::addColumn<bool>("openerInstalled");
    QTest::addColumn<QByteArray>("arguments");

    QTest::newRow("maker") << Link::Tarnel << true << QByteArray("1\nhttp://www.tarnel.example\n");
    QTest::newRow("processor maker") << Link::Amd << true << QByteArray("1\nhttp://www.amd.com\n");
    QTest::newRow("no opener installed") << Link::Amd << false << QByteArray();
}

void LinkOpenerTest::clickWritesNothing()
{
    QFETCH(Link, link);
    QFETCH(bool, openerInstalled);
    QFETCH(QByteArray, arguments);

    // Only the stand-in, or nothing at all, where the opener is looked for.
    qputenv("PATH",
        QFile::encodeName(directory_.filePath(
            openerInstalled ? QStringLiteral("opener") : QStringLiteral("nothing"))));
    TLabel *const target = link == Link::Tarnel ? Calc->URLTarnel : Calc->URLAMD;
    const QPoint on = target->mapTo(Calc, target->rect().center());
    const QStringList results = resultTexts(*Calc);
    const QString written = directory_.filePath(QStringLiteral("written"));
    {
        const CapturedOutput captured(written);
        QTest::mouseMove(Calc, on);
        QTest::mouseClick(Calc->windowHandle(), Qt::LeftButton, {}, on);
        QCoreApplication::processEvents();
        if (openerInstalled)
            QTRY_VERIFY_WITH_TIMEOUT(
                QFile::exists(directory_.filePath(QStringLiteral("opener/xdg-open.finished"))),
                30000);
    }
    QCOMPARE(contents(directory_.filePath(QStringLiteral("opener/xdg-open.arguments"))), arguments);
    QCOMPARE(contents(written), QByteArray());
    QCOMPARE(resultTexts(*Calc), results);
    QVERIFY(Calc->isActiveWindow());
}

ZENTROVA_WINDOW_TEST_MAIN(LinkOpenerTest)

#include "tst_link_opener.moc"
