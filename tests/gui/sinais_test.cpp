// `kumba` as the system ends it: SIGTERM (a session logout) and SIGINT close the program
// within two seconds, with status 130.

#include <gtest/gtest.h>
#include <signal.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include "tests/gui/GuiTestSupport.h"

using namespace kumba;

TEST(KumbaSignals, SigtermAndSigintCloseTheProgramWithinTwoSeconds) {
    const QString home = test::instalacaoDemo();
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        QProcess kumba;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZEFRA_HOME", home);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        kumba.setProcessEnvironment(env);
        kumba.start(QStringLiteral(KUMBA_DESKTOP), {});
        ASSERT_TRUE(kumba.waitForStarted());
        // The main window has opened the database by now.
        QThread::msleep(1500);
        ASSERT_EQ(kumba.state(), QProcess::Running) << kumba.readAllStandardError().toStdString();
        QElapsedTimer clock;
        clock.start();
        ::kill(static_cast<pid_t>(kumba.processId()), signal);
        EXPECT_TRUE(kumba.waitForFinished(2000)) << "ainda rodando após 2 s";
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_EQ(kumba.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(kumba.exitCode(), 130);
        if (kumba.state() != QProcess::NotRunning) {
            kumba.kill();
            kumba.waitForFinished();
        }
    }
}
