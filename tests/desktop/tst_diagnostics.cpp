// Which of Qt's messages reach standard error by default: the notices of a desktop Qt finds
// lacking do not, everything that may tell of a fault of the program's own does.

#include "desktop/diagnostics.h"

#include <QLoggingCategory>
#include <QTest>

namespace {

QStringList passed;

void keep(QtMsgType, const QMessageLogContext &, const QString &message)
{
    passed << message;
}

} // namespace

class DiagnosticsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void onlyTheEnvironmentsNoticesAreKept_data();
    void onlyTheEnvironmentsNoticesAreKept();

private:
    QtMessageHandler testHandler_ = nullptr;
};

void DiagnosticsTest::initTestCase()
{
    // Qt Test's own handler is set aside while the program's sits in front of this one.
    testHandler_ = qInstallMessageHandler(keep);
    QuietenEnvironmentNotices();
}

void DiagnosticsTest::cleanupTestCase()
{
    qInstallMessageHandler(testHandler_);
}

void DiagnosticsTest::onlyTheEnvironmentsNoticesAreKept_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("shown");

    const QString bridge = QStringLiteral("qt.accessibility.atspi");
    // A screen reader's calls for what is gone or not there: Qt 6.4's texts, then 6.8's.
    QTest::newRow("object gone, 6.4") << bridge
                                      << "WARNING Qt AtSpiAdaptor: Could not find accessible on "
                                         "path: \"/org/a11y/atspi/accessible/2147483650\""
                                      << false;
    QTest::newRow("object gone, 6.8")
        << bridge << "Could not find accessible on path: \"/org/a11y/atspi/accessible/7\"" << false;
    QTest::newRow("object invalid") << bridge
                                    << "WARNING Qt AtSpiAdaptor: Accessible invalid: "
                                       "QAccessibleInterface(null) \"GetText\""
                                    << false;
    QTest::newRow("interface the bridge lacks")
        << bridge
        << "AtSpiAdaptor::handleMessage with unknown interface: \"org.a11y.atspi.Hypertext\""
        << false;
    QTest::newRow("method the bridge lacks")
        << bridge << "WARNING: AtSpiAdaptor::editableTextInterface does not implement \"PasteText\""
        << false;
    QTest::newRow("events without a name, 6.4")
        << bridge << "WARNING: subscription string not handled: \"window:destroy:\"" << false;
    QTest::newRow("events without a name, 6.11")
        << bridge << "Subscription string not handled: \"Window:Destroy:\"" << false;
    // The events the program raises: these may tell of a fault of ours.
    QTest::newRow("value event from an invalid object")
        << bridge << "ValueChanged event from invalid accessible." << true;
    QTest::newRow("caret event from an object without text")
        << bridge
        << "Sending TextCaretMoved from object that does not implement text interface: QLabel"
        << true;
    QTest::newRow("state event from an invalid object")
        << bridge << "StateChanged event from invalid accessible." << true;

    QTest::newRow("no session bus under KDE")
        << "qt.qpa.theme.dbus" << "Session DBus not running." << false;
    QTest::newRow("no compose table")
        << "qt.xkb.compose" << "failed to create compose table" << false;
    // Only Qt 6.4 says so at start-up; on later Qt the program has no cause to hide it.
    QTest::newRow("runtime directory open to others")
        << "default"
        << "QStandardPaths: wrong permissions on runtime directory /tmp/r, 0755 instead of 0700"
        << (QT_VERSION >= QT_VERSION_CHECK(6, 8, 0));
    QTest::newRow("locale not installed")
        << "default" << "Detected locale \"C\" with character encoding \"ANSI_X3.4-1968\"" << false;
    QTest::newRow("a screen reader asking an opened list for itself")
        << "default"
        << "WARNING QAccessibleTable::indexOfChild Fix my children... QAccessible::Client \"\""
        << false;
    QTest::newRow("a screen reader too busy to answer for a key")
        << "default"
        << "QSpiApplication::keyEventError  \"org.freedesktop.DBus.Error.NoReply\" \"Did not "
           "receive a reply.\""
        << false;
    QTest::newRow("anything else of Qt's")
        << "qt.qpa.xcb" << "QXcbConnection: XCB error: 3 (BadWindow)" << true;
    QTest::newRow("anything else uncategorised")
        << "default" << "QObject::connect: No such signal TCalc::Nothing()" << true;
}

void DiagnosticsTest::onlyTheEnvironmentsNoticesAreKept()
{
    QFETCH(QString, category);
    QFETCH(QString, message);
    QFETCH(bool, shown);

    const QByteArray name = category.toLatin1();
    const QLoggingCategory from(name.constData());
    passed.clear();
    if (category == QLatin1String("default"))
        qWarning("%s", qPrintable(message));
    else
        qCWarning(from, "%s", qPrintable(message));
    QCOMPARE(passed, shown ? QStringList { message } : QStringList {});
}

QTEST_MAIN(DiagnosticsTest)
#include "tst_diagnostics.moc"
