// The fix-ups before the files against a process that dies: `sicapto gerar` killed with
// SIGKILL at moments spread over its run, the repair of a journal whose every line needs
// it made long enough to be hit. Whatever the moment, the database holds either the
// whole repair or none of it, and the entity's diary lock as it was.

#include <gtest/gtest.h>
#include <signal.h>

#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QThread>

#include "app/DatabaseSession.h"
#include "tests/TestSupport.h"

using namespace kumba;
using namespace kumba::test;

namespace {

constexpr int kYear = 2026;
const QDate kLock(kYear, 4, 30);  // later than the end of reference "01": never moved

struct State {
    qint64 unrepaired = 0;  // journal lines still under the 18-digit code
    qint64 repaired = 0;
    QDate lock;
};

State stateOf(const QString& database) {
    DatabaseSession session;
    session.open(database);
    State s;
    s.unrepaired =
        session.scalar("SELECT COUNT(*) FROM CONDIA_TCE WHERE BALCO = '111110210000000000'")
            .toInt();
    s.repaired =
        session.scalar("SELECT COUNT(*) FROM CONDIA_TCE WHERE BALCO = '11111021000000000'").toInt();
    s.lock = session.scalar("SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = 1").toDate();
    session.close();
    return s;
}

}  // namespace

TEST(FixupsUnderKill, TheRepairIsAllOrNothingAndTheLockStaysWhateverTheMoment) {
    TempFolder folder;
    const RunResult made = runSicapto(
        {"demo", folder.path("inst"), "--ano", QString::number(kYear), "--com-problemas"});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const QString database =
        folder.path("inst/ZEFRA_8/DADOS/ARQ2026/ZEFRA" + QString::number(kYear) + ".FDB");
    QDir().mkpath(folder.path("saida"));

    // Every journal line under the account's 18-digit code, many times over, so the
    // repair takes a good part of the run.
    qint64 lines = 0;
    {
        DatabaseSession session;
        session.open(database);
        session.execute(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE BASE INTEGER; BEGIN "
            "SELECT MAX(SEQUENCIA) FROM CONDIA_TCE INTO :BASE; "
            "WHILE (I < 40000) DO BEGIN "
            "INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE, BALCO, DEBIT, CREDI, UG) VALUES "
            "(:BASE + 1 + :I, 1, DATE '2026-07-15', '111110210000000000', 1, 0, 2); "
            "I = I + 1; END END");
        session.execute("UPDATE TABEMPRESA SET TRAVADIARIO = ? WHERE EMPRESA = 1",
                        {FieldValue::date(kLock)});
        lines = session.scalar("SELECT COUNT(*) FROM CONDIA_TCE").toInt();
        session.execute("UPDATE CONDIA_TCE SET BALCO = '111110210000000000'");
        session.close();
    }

    // How long a whole run takes, to spread the kills over it.
    QElapsedTimer clock;
    clock.start();
    const RunResult whole = runSicapto({"--home", folder.path("inst"), "gerar", "-r", "01", "-e",
                                        "1", "-d", folder.path("saida")});
    const qint64 runMs = clock.elapsed();
    ASSERT_LE(whole.exitCode, 2) << whole.err.toStdString();
    State after = stateOf(database);
    EXPECT_EQ(after.unrepaired, 0);
    EXPECT_EQ(after.repaired, lines);
    EXPECT_EQ(after.lock, kLock);

    int rolledBack = 0;
    int completed = 0;
    constexpr int kTrials = 8;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE("tentativa " + std::to_string(trial));
        {
            DatabaseSession session;
            session.open(database);
            session.execute("UPDATE CONDIA_TCE SET BALCO = '111110210000000000'");
            session.close();
        }
        QProcess process;
        process.start(QStringLiteral(KUMBA_SICAPTO), {"--home", folder.path("inst"), "gerar", "-r",
                                                      "01", "-e", "1", "-d", folder.path("saida")});
        ASSERT_TRUE(process.waitForStarted());
        // From the start of the run to its end, in even steps.
        QThread::msleep(static_cast<unsigned long>(runMs * (trial + 1) / (kTrials + 1)));
        ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
        process.waitForFinished();

        const State s = stateOf(database);
        EXPECT_EQ(s.lock, kLock);
        EXPECT_EQ(s.unrepaired + s.repaired, lines);
        EXPECT_TRUE(s.unrepaired == 0 || s.repaired == 0)
            << s.unrepaired << " linhas sem o acerto e " << s.repaired << " com ele";
        if (s.repaired == 0) ++rolledBack;
        if (s.unrepaired == 0) ++completed;
    }
    // Both ends were reached: some kills came before the repair was committed.
    std::printf("%d interrompidas antes do acerto gravado, %d depois; execução inteira %lld ms\n",
                rolledBack, completed, static_cast<long long>(runMs));
    EXPECT_GT(rolledBack, 0);
}
