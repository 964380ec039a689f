#pragma once

// An X server of the test's own, for what the offscreen platform lacks.

#include "main/calc.h"
#include "tests/main/calc_fixture.h"
#include "tools/session/virtual_x_server.h"

#include <QSignalSpy>
#include <QTest>
#include <exception>
#include <memory>

// Started before the application object, which then connects to it on the xcb platform.
class OwnXServer {
public:
    OwnXServer()
    {
        try {
            server_ = std::make_unique<VirtualXServer>();
        } catch (const std::exception &error) {
            failure = QString::fromLocal8Bit(error.what());
            return;
        }
        for (const std::string &entry : server_->clientEnvironment()) {
            const std::size_t equals = entry.find('=');
            qputenv(entry.substr(0, equals).c_str(),
                QByteArray::fromStdString(entry.substr(equals + 1)));
        }
        qunsetenv("WAYLAND_DISPLAY");
    }

    // Why there is no X server, if there is none.
    static inline QString failure;

private:
    std::unique_ptr<VirtualXServer> server_;
};

// As startCalc, but no window manager gives the window the focus here: it asks for it.
inline void startCalcOnOwnServer()
{
    Application->CreateForm(Calc);
    calculatedSpy = std::make_unique<QSignalSpy>(Calc, &TCalc::Calculated);
    Calc->show();
    QVERIFY(QTest::qWaitForWindowExposed(Calc));
    Calc->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Calc));
}
