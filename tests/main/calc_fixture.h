#pragma once

#include "app/desktop_wiring.h"
#include "app/program.h"
#include "main/calc.h"
#include "model/decimal_mark.h"
#include "toolkit/tapplication.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

// The window's tests drive it through Qt's offscreen platform, as ctest runs them: they place
// and activate windows and move the pointer at will. Wayland lets no client do any of that, so
// run there by hand they skip, for this reason, rather than fail.
inline const char *platformLacksWindowControl()
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return "needs a placed window, window activation and pointer warping, which Wayland "
               "does not allow; run it through ctest (offscreen platform)";
    return nullptr;
}

// The runs of Calculate in the window that startCalc made, from before it was shown.
inline std::unique_ptr<QSignalSpy> calculatedSpy;

inline int calculationCount()
{
    return calculatedSpy ? static_cast<int>(calculatedSpy->count()) : 0;
}

// Creates the window as start-up does: built, created, made the main window, shown and
// activated. Deleting it lets the next test create a fresh one.
inline TCalc *startCalc()
{
    Application->CreateForm(Calc);
    calculatedSpy = std::make_unique<QSignalSpy>(Calc, &TCalc::Calculated);
    Calc->show();
    if (!QTest::qWaitForWindowActive(Calc))
        qWarning("the window did not become active");
    return Calc;
}

inline void stopCalc()
{
    calculatedSpy.reset();
    delete Calc;
    Calc = nullptr;
}

// The four texts the result labels show, in screen order.
inline QStringList resultTexts(const TCalc &form)
{
    return { form.Cpu->text(), form.Divider->text(), form.Mem->text(), form.HT->text() };
}

// A test program of the window: the application object as start-up makes it and connects it to
// the desktop, then the tests.
#define ZENTROVA_WINDOW_TEST_MAIN(TestClass) ZENTROVA_WINDOW_TEST_MAIN_IN(TestClass, NoSurroundings)

// The same, in surroundings that must be in place before the application object exists: an
// object of the class Surroundings makes them and lasts until the tests have run.
#define ZENTROVA_WINDOW_TEST_MAIN_IN(TestClass, Surroundings)                                      \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        [[maybe_unused]] const Surroundings surroundings;                                          \
        LoadDecimalMark();                                                                         \
        TApplication application(ProgramName, MainIcon);                                           \
        ConnectToDesktop(application);                                                             \
        application.SetTitle(QString::fromUtf8(ProgramTitle));                                     \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

struct NoSurroundings { };
