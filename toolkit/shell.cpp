#include "toolkit/shell.h"

#include <QDesktopServices>
#include <QProcess>
#include <QThread>
#include <QUrl>
#include <atomic>

namespace {

std::atomic<QtMessageHandler> outerMessageHandler = nullptr;
std::atomic<Qt::HANDLE> quietThread = nullptr;

void dropQuietThreadMessages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (QThread::currentThreadId() == quietThread.load())
        return;
    if (const QtMessageHandler outer = outerMessageHandler.load())
        outer(type, context, text);
}

// While an address is being opened, what Qt and the desktop's handler write on this thread
// goes nowhere: the outcome is not examined and nothing is reported. Other threads' messages
// pass on to the handler that was in place.
class QuietOpening {
public:
    QuietOpening()
    {
        quietThread = QThread::currentThreadId();
        const QtMessageHandler previous = qInstallMessageHandler(&dropQuietThreadMessages);
        nested_ = previous == &dropQuietThreadMessages;
        if (!nested_)
            outerMessageHandler = previous;
    }
    ~QuietOpening()
    {
        if (nested_)
            return;
        qInstallMessageHandler(outerMessageHandler.exchange(nullptr));
        quietThread = nullptr;
    }
    QuietOpening(const QuietOpening &) = delete;
    QuietOpening &operator=(const QuietOpening &) = delete;

private:
    bool nested_ = false;
};

const QString webSchemes[] = { QStringLiteral("http"), QStringLiteral("https") };

} // namespace

// The address is the opener's one argument; no shell sees it.
class WebOpener : public QObject {
    Q_OBJECT

public:
    explicit WebOpener(QObject *owner)
        : QObject(owner)
    {
        for (const QString &scheme : webSchemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~WebOpener() override
    {
        for (const QString &scheme : webSchemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

public slots:
    void open(const QUrl &url)
    {
        QProcess opener;
        opener.setProgram(QStringLiteral("xdg-open"));
        opener.setArguments({ url.toString(QUrl::FullyEncoded) });
        opener.setStandardInputFile(QProcess::nullDevice());
        opener.setStandardOutputFile(QProcess::nullDevice());
        opener.setStandardErrorFile(QProcess::nullDevice());
        opener.startDetached();
    }
};

void OpenWebAddressesQuietly(QObject *owner)
{
    new WebOpener(owner);
}

void ShellOpen(const QString &address)
{
    const QuietOpening quiet;
    QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
}

#include "shell.moc"
