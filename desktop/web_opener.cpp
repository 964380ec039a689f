/*
 * Registers one QObject as Qt's handler for web addresses, so that opening one through
 * QDesktopServices starts xdg-open with its standard streams on the null device.
 */
#include "desktop/web_opener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

const QString webSchemes[] = { QStringLiteral("http"), QStringLiteral("https") };

// The address is the opener's one argument; no shell sees it.
class WebOpener : public QObject {
    Q_OBJECT

public:
    explicit WebOpener(QObject *owner)
        : QObject(owner)
    {
        // Qt finds the slot by this name at run time, so renaming the slot means changing the
        // string too.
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
        // Detached, the opener outlives this local QProcess, and the slot returns without waiting
        // for it to finish.
        opener.startDetached();
    }
};

void OpenWebAddressesQuietly(QObject *owner)
{
    new WebOpener(owner);
}

#include "web_opener.moc"
