#include "desktop/web_opener.h"
#include "main/calc.h"
#include "model/decimal_mark.h"
#include "tests/main/calc_fixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCursor>
#include <QDesktopServices>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>
#include <QWindow>
#include <cmath>
#include <functional>
#include <optional>

// Stands in for the desktop's web browser: registered for "http", it records what it is asked
// to open, or declines without a word.
class BrowserStandIn : public QObject {
    Q_OBJECT

public:
    QStringList opened;

public slots:
    void open(const QUrl &url) { opened << url.toString(); }
    void decline(const QUrl &) { }
};

namespace {

enum class Link { Tarnel, Amd };

TLabel *label(Link link)
{
    return link == Link::Tarnel ? Calc->URLTarnel : Calc->URLAMD;
}

TLabel *otherLabel(Link link)
{
    return link == Link::Tarnel ? Calc->URLAMD : Calc->URLTarnel;
}

QPoint centreOf(const QWidget *control)
{
    return control->mapTo(Calc, control->rect().center());
}

// A spot of the window's own background, away from every control.
const QPoint background(20, 230);

// Points the platform's pointer at a place of the window, as a user moves the mouse: the
// offscreen platform then reports the pointer entering and leaving windows, and Qt dispatches
// enter and leave to the controls as on a desktop. Only while no button is held.
void pointAt(QPoint inWindow)
{
    QTest::mouseMove(Calc, inWindow);
}

// Puts the pointer where no window of the tests ever is. A window shown beneath a resting
// pointer gets an enter from the offscreen platform that its pointer does not remember; the
// next move then enters the window a second time, and Qt never tells the control first entered
// that the pointer left it. Each test therefore starts with the pointer away from the window.
void parkPointer()
{
    QCursor::setPos(QPoint(2, 2));
    QCoreApplication::processEvents();
}

void pointOutsideWindow()
{
    QCursor::setPos(Calc->mapToGlobal(QPoint(-40, -40)));
    QCoreApplication::processEvents();
}

// Buttons go through the window, as the platform delivers them: Qt's own grab and
// double-click detection decide which control gets what.
void press(QPoint inWindow)
{
    QTest::mousePress(Calc->windowHandle(), Qt::LeftButton, {}, inWindow);
}

void release(QPoint inWindow)
{
    QTest::mouseRelease(Calc->windowHandle(), Qt::LeftButton, {}, inWindow);
}

void dragTo(QPoint inWindow)
{
    QTest::mouseMove(Calc->windowHandle(), inWindow);
}

bool isPlain(const TLabel *link)
{
    return link->FontStyle() == TFontStyles {};
}

// Runs before a bound event, then the event itself.
void before(TNotifyEvent &event, std::function<void()> look)
{
    TNotifyEvent original = event;
    event = [original, look](TObject *sender) {
        look();
        original(sender);
    };
}

QList<QWidget *> visibleTopLevels()
{
    QList<QWidget *> shown;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            shown << widget;
    return shown;
}

} // namespace

// The two web links as the user meets them with the mouse.
class LinksTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (const char *why = platformLacksWindowControl())
            QSKIP(why);
    }
    void init();
    void cleanup();

    void pointerOnLinkMarksItAndLeavingRestores_data();
    void pointerOnLinkMarksItAndLeavingRestores();
    void movingBetweenLinksLeavesFirstBeforeMarkingSecond_data();
    void movingBetweenLinksLeavesFirstBeforeMarkingSecond();
    void deactivatedWindowKeepsMarkUntilPointerLeaves();
    void deletingWindowUnderPointerRunsNoHandler();
    void clickOpensAddress_data();
    void clickOpensAddress();
    void pressMovedOff_data();
    void pressMovedOff();
    void failedOpeningShowsNothing_data();
    void failedOpeningShowsNothing();
    void linkColourFollowsPalette_data();
    void linkColourFollowsPalette();
    void linkForAssistiveTechnology_data();
    void linkForAssistiveTechnology();
    void oneActivationOpensOnce_data();
    void oneActivationOpensOnce();
    void linkReadableOnEveryScheme_data();
    void linkReadableOnEveryScheme();

private:
    BrowserStandIn browser_;
};

void LinksTest::init()
{
    browser_.opened.clear();
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser_, "open");
    parkPointer();
    startCalc();
    QVERIFY(!Calc->childAt(background));
    pointAt(background);
    QVERIFY(isPlain(Calc->URLTarnel));
    QVERIFY(isPlain(Calc->URLAMD));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void LinksTest::cleanup()
{
    parkPointer();
    stopCalc();
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    // A failed test must not hand a stuck cursor to the next one.
    Screen->SetCursor(crDefault);
}

// How the pointer goes away from a marked link.
enum class Departure { ToBackground, OutOfWindow, WindowCloses };

void LinksTest::pointerOnLinkMarksItAndLeavingRestores_data()
{
    QTest::addColumn<Link>("link");
    QTest::addColumn<Departure>("departure");

    const std::pair<const char *, Link> links[]
        = { { "maker", Link::Tarnel }, { "processor maker", Link::Amd } };
    for (const auto &[name, link] : links) {
        QTest::addRow("%s link, off onto the background", name) << link << Departure::ToBackground;
        QTest::addRow("%s link, out of the window", name) << link << Departure::OutOfWindow;
        QTest::addRow("%s link, window closed beneath it", name) << link << Departure::WindowCloses;
    }
}

void LinksTest::pointerOnLinkMarksItAndLeavingRestores()
{
    QFETCH(Link, link);
    QFETCH(Departure, departure);
    TLabel *const target = label(link);
    const QFont designed = target->font();
    const QColor colour = target->palette().color(QPalette::WindowText);
    const QRect bounds = target->geometry();
    int enters = 0;
    int leaves = 0;
    before(target->OnMouseEnter, [&enters] { ++enters; });
    before(target->OnMouseLeave, [&leaves] { ++leaves; });

    pointAt(centreOf(target));
    QCOMPARE(target->FontStyle(), TFontStyles { fsUnderline });
    QCOMPARE(target->font().family(), designed.family());
    QCOMPARE(target->font().pixelSize(), designed.pixelSize());
    QCOMPARE(target->palette().color(QPalette::WindowText), colour);
    QCOMPARE(target->geometry(), bounds);
    QVERIFY(isPlain(otherLabel(link)));
    QCOMPARE(Screen->Cursor(), crHandPoint);
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);

    switch (departure) {
    case Departure::ToBackground:
        pointAt(background);
        break;
    case Departure::OutOfWindow:
        pointOutsideWindow();
        break;
    case Departure::WindowCloses:
        Calc->close();
        QTRY_VERIFY(isPlain(target));
        break;
    }
    QVERIFY(isPlain(target));
    QCOMPARE(target->font(), designed);
    QCOMPARE(target->geometry(), bounds);
    QCOMPARE(Screen->Cursor(), crDefault);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

    // However the leave came about, Qt's own word on the pointer leaving, if it follows, does
    // not run the handler again.
    parkPointer();
    QCOMPARE(enters, 1);
    QCOMPARE(leaves, 1);
}

void LinksTest::movingBetweenLinksLeavesFirstBeforeMarkingSecond_data()
{
    QTest::addColumn<Link>("first");
    QTest::addColumn<bool>("leaveWindow");

    QTest::newRow("maker to processor maker, off onto the background") << Link::Tarnel << false;
    QTest::newRow("processor maker to maker, off onto the background") << Link::Amd << false;
    QTest::newRow("maker to processor maker, out of the window") << Link::Tarnel << true;
    QTest::newRow("processor maker to maker, out of the window") << Link::Amd << true;
}

void LinksTest::movingBetweenLinksLeavesFirstBeforeMarkingSecond()
{
    QFETCH(Link, first);
    QFETCH(bool, leaveWindow);
    TLabel *const from = label(first);
    TLabel *const to = otherLabel(first);

    bool secondEntered = false;
    bool firstPlainThen = false;
    TCursor cursorThen = crHandPoint;
    before(to->OnMouseEnter, [&] {
        secondEntered = true;
        firstPlainThen = isPlain(from);
        cursorThen = Screen->Cursor();
    });

    pointAt(centreOf(from));
    QVERIFY(!isPlain(from));
    pointAt(centreOf(to));
    QVERIFY(secondEntered);
    QVERIFY(firstPlainThen);
    QCOMPARE(cursorThen, crDefault);
    QVERIFY(isPlain(from));
    QCOMPARE(to->FontStyle(), TFontStyles { fsUnderline });
    QCOMPARE(Screen->Cursor(), crHandPoint);

    if (leaveWindow)
        pointOutsideWindow();
    else
        pointAt(background);
    QVERIFY(isPlain(from));
    QVERIFY(isPlain(to));
    QCOMPARE(Screen->Cursor(), crDefault);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void LinksTest::deactivatedWindowKeepsMarkUntilPointerLeaves()
{
    pointAt(centreOf(Calc->URLAMD));

    // The pointer is still on the link while another window has the focus.
    QWidget elsewhere;
    elsewhere.setGeometry(10, 10, 80, 60);
    QVERIFY(!elsewhere.frameGeometry().intersects(Calc->frameGeometry()));
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    QVERIFY(!Calc->isActiveWindow());
    QCOMPARE(Calc->URLAMD->FontStyle(), TFontStyles { fsUnderline });
    QCOMPARE(Screen->Cursor(), crHandPoint);

    pointAt(background);
    QVERIFY(isPlain(Calc->URLAMD));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void LinksTest::deletingWindowUnderPointerRunsNoHandler()
{
    pointAt(centreOf(Calc->URLTarnel));
    QVERIFY(!isPlain(Calc->URLTarnel));

    QStringList ran;
    for (TLabel *link : { Calc->URLTarnel, Calc->URLAMD }) {
        before(link->OnMouseEnter, [&ran] { ran << QStringLiteral("enter"); });
        before(link->OnMouseLeave, [&ran] { ran << QStringLiteral("leave"); });
    }
    stopCalc();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(ran, QStringList());
}

// What the user does on the link with the mouse buttons.
enum class Gesture { Click, DoubleClick, RightClick };

void LinksTest::clickOpensAddress_data()
{
    QTest::addColumn<Link>("link");
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<QStringList>("opened");

    const QString maker = QStringLiteral("http://www.tarnel.example");
    const QString processorMaker = QStringLiteral("http://www.amd.com");
    QTest::newRow("maker, click") << Link::Tarnel << Gesture::Click << QStringList { maker };
    QTest::newRow("processor maker, click")
        << Link::Amd << Gesture::Click << QStringList { processorMaker };
    QTest::newRow("maker, double click")
        << Link::Tarnel << Gesture::DoubleClick << QStringList { maker };
    QTest::newRow("processor maker, double click")
        << Link::Amd << Gesture::DoubleClick << QStringList { processorMaker };
    QTest::newRow("maker, right button") << Link::Tarnel << Gesture::RightClick << QStringList();
}

void LinksTest::clickOpensAddress()
{
    QFETCH(Link, link);
    QFETCH(Gesture, gesture);
    QFETCH(QStringList, opened);
    TLabel *const target = label(link);
    const QPoint on = centreOf(target);
    QWindow *const window = Calc->windowHandle();

    pointAt(on);
    switch (gesture) {
    case Gesture::Click:
        QTest::mouseClick(window, Qt::LeftButton, {}, on);
        break;
    case Gesture::DoubleClick:
        QTest::mouseDClick(window, Qt::LeftButton, {}, on);
        break;
    case Gesture::RightClick:
        QTest::mouseClick(window, Qt::RightButton, {}, on);
        break;
    }
    QCOMPARE(browser_.opened, opened);
    // Each address is the one its label shows.
    for (const QString &address : std::as_const(browser_.opened))
        QCOMPARE(address, QStringLiteral("http://") + target->text());

    // Opening changes nothing of the look; leaving does.
    QCOMPARE(target->FontStyle(), TFontStyles { fsUnderline });
    QCOMPARE(Screen->Cursor(), crHandPoint);
    pointAt(background);
    QVERIFY(isPlain(target));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// Where a press on the maker's link goes before its release.
enum class Release { OnBackground, OnOtherLink, BackOnLink };

void LinksTest::pressMovedOff_data()
{
    QTest::addColumn<Release>("releasedAt");
    QTest::addColumn<int>("opens");

    QTest::newRow("released on the background") << Release::OnBackground << 0;
    QTest::newRow("released on the other link") << Release::OnOtherLink << 0;
    QTest::newRow("moved off and back, released on the link") << Release::BackOnLink << 1;
}

void LinksTest::pressMovedOff()
{
    QFETCH(Release, releasedAt);
    QFETCH(int, opens);
    TLabel *const link = Calc->URLTarnel;
    const QPoint on = centreOf(link);
    int enters = 0;
    int leaves = 0;
    before(link->OnMouseEnter, [&enters] { ++enters; });
    before(link->OnMouseLeave, [&leaves] { ++leaves; });

    pointAt(on);
    press(on);
    dragTo(on + QPoint(1, 0)); // a hand never holds quite still
    dragTo(background);
    // The pointer has left the link though the button is still down.
    const bool plainWhileAway = isPlain(link);
    const TCursor cursorWhileAway = Screen->Cursor();
    const bool overriddenWhileAway = QGuiApplication::overrideCursor();

    QPoint end = background;
    if (releasedAt == Release::OnOtherLink)
        end = centreOf(Calc->URLAMD);
    else if (releasedAt == Release::BackOnLink)
        end = on;
    dragTo(end);
    release(end);

    QVERIFY(plainWhileAway);
    QCOMPARE(cursorWhileAway, crDefault);
    QVERIFY(!overriddenWhileAway);
    QCOMPARE(browser_.opened.size(), opens);
    // Whatever is under the pointer now is what is marked.
    QCOMPARE(isPlain(link), releasedAt != Release::BackOnLink);
    QCOMPARE(isPlain(Calc->URLAMD), releasedAt != Release::OnOtherLink);
    QCOMPARE(Screen->Cursor(), releasedAt == Release::OnBackground ? crDefault : crHandPoint);

    pointAt(background);
    QVERIFY(isPlain(link));
    QVERIFY(isPlain(Calc->URLAMD));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    // One enter and one leave for each time the pointer was on the link, though Qt itself
    // reports the leave only at the release.
    const int visits = releasedAt == Release::BackOnLink ? 2 : 1;
    QCOMPARE(enters, visits);
    QCOMPARE(leaves, visits);
}

void LinksTest::failedOpeningShowsNothing_data()
{
    QTest::addColumn<Link>("link");
    QTest::addColumn<bool>("anyBrowser");

    QTest::newRow("maker, no browser at all") << Link::Tarnel << false;
    QTest::newRow("processor maker, no browser at all") << Link::Amd << false;
    QTest::newRow("maker, browser declines") << Link::Tarnel << true;
}

void LinksTest::failedOpeningShowsNothing()
{
    QFETCH(Link, link);
    QFETCH(bool, anyBrowser);
    // Without a browser, the program's own opener finds nothing to start on the path.
    const QByteArray path = qgetenv("PATH");
    const auto restorePath = qScopeGuard([&path] { qputenv("PATH", path); });
    const QTemporaryDir nothing;
    QObject programOpener;
    if (anyBrowser) {
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser_, "decline");
    } else {
        QVERIFY(nothing.isValid());
        qputenv("PATH", QFile::encodeName(nothing.path()));
        OpenWebAddressesQuietly(&programOpener);
    }
    // Nothing may be written either: the outcome is not examined.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));

    TLabel *const target = label(link);
    const QList<QWidget *> shownBefore = visibleTopLevels();
    const QStringList results = resultTexts(*Calc);
    pointAt(centreOf(target));
    QTest::mouseClick(Calc->windowHandle(), Qt::LeftButton, {}, centreOf(target));
    QCoreApplication::processEvents();

    QCOMPARE(visibleTopLevels(), shownBefore);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QVERIFY(Calc->isActiveWindow());
    QCOMPARE(resultTexts(*Calc), results);
    QCOMPARE(target->FontStyle(), TFontStyles { fsUnderline });
    QVERIFY(browser_.opened.isEmpty());
}

ZENTROVA_WINDOW_TEST_MAIN(LinksTest)

namespace {

// A palette of the given window, text and link colours; without a link colour, the link stays
// Qt's own.
QPalette schemePalette(QColor window, QColor text, std::optional<QColor> link)
{
    QPalette palette(QApplication::palette());
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::Button, window);
        palette.setColor(group, QPalette::Base, window);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::Text, text);
        if (link)
            palette.setColor(group, QPalette::Link, *link);
    }
    return palette;
}

// The contrast of two colours as the web's accessibility guidelines define it: the relative
// luminances of the two, each plus 0.05, the lighter divided by the darker.
double contrastRatio(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &colour) {
        const auto linear = [](double channel) {
            return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
            + 0.0722 * linear(colour.blueF());
    };
    const double first = luminance(a) + 0.05;
    const double second = luminance(b) + 0.05;
    return std::max(first, second) / std::min(first, second);
}

// Whether a channel lies between the background's and the ink's, as text edges blend them.
bool between(int channel, int background, int ink)
{
    constexpr int slack = 3;
    return channel >= std::min(background, ink) - slack
        && channel <= std::max(background, ink) + slack;
}

} // namespace

void LinksTest::linkColourFollowsPalette_data()
{
    QTest::addColumn<QPalette>("palette"); // none: the default palette
    QTest::addColumn<QColor>("link");
    QTest::addColumn<bool>("whileRunning"); // changed with the window open, or before it opens

    // A scheme whose link colour already reads well on its window.
    const QPalette dark
        = schemePalette(QColor(0x22, 0x20, 0x20), Qt::white, QColor(0x3d, 0xae, 0xe9));
    const QPalette contrast = schemePalette(Qt::black, Qt::white, Qt::yellow);
    QTest::newRow("default light palette: the designed blue")
        << QPalette() << QColor(Qt::blue) << false;
    QTest::newRow("dark scheme at start") << dark << QColor(0x3d, 0xae, 0xe9) << false;
    QTest::newRow("dark scheme chosen while running") << dark << QColor(0x3d, 0xae, 0xe9) << true;
    QTest::newRow("high contrast at start") << contrast << QColor(Qt::yellow) << false;
    QTest::newRow("high contrast chosen while running") << contrast << QColor(Qt::yellow) << true;
}

void LinksTest::linkColourFollowsPalette()
{
    QFETCH(QPalette, palette);
    QFETCH(QColor, link);
    QFETCH(bool, whileRunning);
    const QPalette original = QApplication::palette();
    struct Restore {
        QPalette palette;
        ~Restore() { QApplication::setPalette(palette); }
    } restore { original };
    const bool scheme = palette.resolveMask() != 0;

    if (scheme && !whileRunning) {
        stopCalc();
        QApplication::setPalette(palette);
        startCalc();
    } else if (scheme) {
        QApplication::setPalette(palette);
        QCoreApplication::processEvents();
    }

    for (TLabel *target : { Calc->URLTarnel, Calc->URLAMD }) {
        const QImage shown = target->grab().toImage();
        const QColor background = target->palette().color(target->backgroundRole());
        // Every pixel is the background, the ink or a blend of the two, and some are ink.
        int inked = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QColor pixel = shown.pixelColor(x, y);
                QVERIFY2(between(pixel.red(), background.red(), link.red())
                        && between(pixel.green(), background.green(), link.green())
                        && between(pixel.blue(), background.blue(), link.blue()),
                    qPrintable(QStringLiteral("%1: %2 at %3,%4 is neither %5 nor %6")
                            .arg(target->objectName(), pixel.name())
                            .arg(x)
                            .arg(y)
                            .arg(background.name(), link.name())));
                inked += pixel.rgb() == link.rgb();
            }
        }
        QVERIFY2(inked > 0, qPrintable(target->objectName() + " shows no pixel in " + link.name()));
    }
    // The underline under the pointer stays, in the same colour.
    pointAt(centreOf(Calc->URLAMD));
    QCOMPARE(Calc->URLAMD->FontStyle(), TFontStyles { fsUnderline });
    QCOMPARE(Calc->URLAMD->palette().color(Calc->URLAMD->foregroundRole()), link);
}

void LinksTest::linkForAssistiveTechnology_data()
{
    QTest::addColumn<Link>("link");
    QTest::addColumn<QString>("address");
    QTest::newRow("maker") << Link::Tarnel << "http://www.tarnel.example";
    QTest::newRow("processor maker") << Link::Amd << "http://www.amd.com";
}

void LinksTest::linkForAssistiveTechnology()
{
    QFETCH(Link, link);
    QFETCH(QString, address);
    TLabel *const target = label(link);
    QWidget *const focused = QApplication::focusWidget();

    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(target);
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::Link);
    QCOMPARE(face->text(QAccessible::Name), target->text());
    QCOMPARE(face->text(QAccessible::Value), address);
    QVERIFY(face->state().linked);
    QVERIFY(!face->state().focusable);

    QAccessibleActionInterface *actions = face->actionInterface();
    QVERIFY(actions);
    const QString press = QAccessibleActionInterface::pressAction();
    QCOMPARE(actions->actionNames(), QStringList { press });
    QVERIFY2(actions->localizedActionDescription(press).contains(address),
        qPrintable(actions->localizedActionDescription(press)));

    // Pressed, it opens its address once, through the same opener as a click; the focus and
    // the look stay.
    actions->doAction(press);
    QCOMPARE(browser_.opened, QStringList { address });
    QCOMPARE(QApplication::focusWidget(), focused);
    QVERIFY(isPlain(target));
    QCOMPARE(target->focusPolicy(), Qt::NoFocus);
}

// How a link is activated: by the user's click, by assistive technology's press action, or a
// pause longer than assistive technology ever takes between its click and its press.
enum class Step { Click, PressAction, Pause };

void LinksTest::oneActivationOpensOnce_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<int>("opens");

    using enum Step;
    QTest::newRow("click, then the press action at once") << QList { Click, PressAction } << 1;
    QTest::newRow("press action, then a click at once") << QList { PressAction, Click } << 1;
    QTest::newRow("click, press action, then another press action")
        << QList { Click, PressAction, PressAction } << 2;
    QTest::newRow("two clicks") << QList { Click, Click } << 2;
    QTest::newRow("two press actions") << QList { PressAction, PressAction } << 2;
    QTest::newRow("two clicks far apart") << QList { Click, Pause, Click } << 2;
    QTest::newRow("click, then the press action long after")
        << QList { Click, Pause, PressAction } << 2;
}

// A screen reader that clicks a link on the user's behalf may judge its click failed, and then
// press the link's action as well: the user asked once, so one browser window opens.
void LinksTest::oneActivationOpensOnce()
{
    QFETCH(QList<Step>, steps);
    QFETCH(int, opens);
    TLabel *const target = Calc->URLAMD;
    const QPoint on = centreOf(target);
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(target);
    QVERIFY(face && face->actionInterface());

    pointAt(on);
    for (const Step step : std::as_const(steps)) {
        switch (step) {
        case Step::Click:
            QTest::mouseClick(Calc->windowHandle(), Qt::LeftButton, {}, on);
            break;
        case Step::PressAction:
            face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            break;
        case Step::Pause:
            QTest::qWait(int(TLabel::SameActivationWithin.count()) + 250);
            break;
        }
    }
    QCOMPARE(browser_.opened, QStringList(opens, QStringLiteral("http://www.amd.com")));
}

// Where the link's colour on a scheme comes from: the scheme's own link colour, or Qt's.
void LinksTest::linkReadableOnEveryScheme_data()
{
    QTest::addColumn<QPalette>("palette"); // none: the default palette
    QTest::addColumn<bool>("whileRunning");
    QTest::addColumn<bool>("kept"); // the scheme's link colour is shown as it is

    const QColor breezeWindow(0x31, 0x36, 0x3b);
    const QColor breezeLink(0x29, 0x80, 0xb9);
    QTest::newRow("default light palette keeps the designed blue") << QPalette() << false << true;
    QTest::newRow("Breeze Dark colours")
        << schemePalette(breezeWindow, QColor(0xfc, 0xfc, 0xfc), breezeLink) << false << false;
    QTest::newRow("Breeze Dark chosen while running")
        << schemePalette(breezeWindow, QColor(0xfc, 0xfc, 0xfc), breezeLink) << true << false;
    QTest::newRow("Adwaita-dark through the GTK theme") << schemePalette(
        QColor(0x35, 0x35, 0x35), QColor(0xee, 0xee, 0xec), QColor(0x35, 0x84, 0xe4))
                                                        << false << false;
    QTest::newRow("qt6ct darker") << schemePalette(
        QColor(0x22, 0x22, 0x22), Qt::white, QColor(0x09, 0x86, 0xd3))
                                  << false << false;
    QTest::newRow("dark scheme without a link colour")
        << schemePalette(QColor(0x3b, 0x3b, 0x3b), Qt::white, std::nullopt) << false << false;
    QTest::newRow("black high contrast without a link colour")
        << schemePalette(Qt::black, Qt::white, std::nullopt) << false << false;
    QTest::newRow("black high contrast chosen while running")
        << schemePalette(Qt::black, Qt::white, std::nullopt) << true << false;
    // Only the link colour changes: a pale blue on the light window, darkened.
    QPalette paleLink = QApplication::palette();
    paleLink.setColor(QPalette::Link, breezeLink);
    QTest::newRow("light scheme, a pale link chosen while running") << paleLink << true << false;
}

void LinksTest::linkReadableOnEveryScheme()
{
    QFETCH(QPalette, palette);
    QFETCH(bool, whileRunning);
    QFETCH(bool, kept);
    struct Restore {
        QPalette palette;
        ~Restore() { QApplication::setPalette(palette); }
    } restore { QApplication::palette() };
    if (palette.resolveMask() != 0) {
        if (!whileRunning)
            stopCalc();
        QApplication::setPalette(palette);
        if (!whileRunning)
            startCalc();
        QCoreApplication::processEvents();
    }
    const QColor schemeLink = QApplication::palette().color(QPalette::Link);

    for (TLabel *target : { Calc->URLTarnel, Calc->URLAMD }) {
        const QImage shown = target->grab().toImage();
        const QColor background = target->palette().color(target->backgroundRole());
        QCOMPARE(shown.pixelColor(0, 0), background);
        // Each link lies on the window's own colour, also after the scheme changed.
        QCOMPARE(background.rgba(), Calc->palette().color(QPalette::Window).rgba());
        // The ink is the pixel that stands out most; the edges of the letters blend into the
        // background.
        QColor ink = background;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (contrastRatio(shown.pixelColor(x, y), background)
                    > contrastRatio(ink, background))
                    ink = shown.pixelColor(x, y);
        const QString seen
            = QStringLiteral("%1: %2 on %3, scheme's link %4")
                  .arg(target->objectName(), ink.name(), background.name(), schemeLink.name());

        QVERIFY2(contrastRatio(ink, background) >= 4.5, qPrintable(seen));
        if (kept) {
            QVERIFY2(ink.rgba() == schemeLink.rgba(), qPrintable(seen));
            continue;
        }
        // The scheme's hue, made only as light or as dark as reading needs.
        QVERIFY2(contrastRatio(ink, background) < 5.0, qPrintable(seen));
        QVERIFY2(std::abs(ink.hslHueF() - schemeLink.hslHueF()) * 360 < 2, qPrintable(seen));
    }
}

#include "tst_links.moc"
