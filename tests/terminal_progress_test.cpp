// The progress a run shows on a terminal: `sicapto gerar` on a pseudo-terminal, on a demo
// large enough for long steps (a tenth of a million journal lines).

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QStringList>
#include <chrono>

#include "tests/TestSupport.h"

using namespace kumba;
using namespace kumba::test;

namespace {

using Clock = std::chrono::steady_clock;

// One redraw of the progress line, as the terminal got it.
struct Redraw {
    Clock::time_point when;
    QString line;
};

struct OnTerminal {
    int status = -1;
    std::vector<Redraw> redraws;
    QByteArray everything;
};

// Runs sicapto with `arguments` on a pseudo-terminal (standard output and error both)
// and keeps every redraw of the progress line ("\r\033[K" and the line) with its time.
OnTerminal onTerminal(const QStringList& arguments) {
    std::vector<QByteArray> bytes;
    for (const QString& a : arguments) bytes.push_back(a.toUtf8());
    std::vector<char*> argv{const_cast<char*>(KUMBA_SICAPTO)};
    for (QByteArray& b : bytes) argv.push_back(b.data());
    argv.push_back(nullptr);

    OnTerminal result;
    int master = -1;
    const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
    if (child < 0) {
        ADD_FAILURE() << "forkpty failed";
        return result;
    }
    if (child == 0) {
        execv(KUMBA_SICAPTO, argv.data());
        _exit(127);
    }
    QByteArray pending;
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 120000) <= 0) break;
        char buffer[4096];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;  // EIO once the child closed the terminal
        const Clock::time_point now = Clock::now();
        result.everything.append(buffer, n);
        pending.append(buffer, n);
        // A redraw is "\r\033[K" followed by its line, up to the next "\r" or "\n".
        for (qsizetype start = pending.indexOf("\r\033[K"); start >= 0;
             start = pending.indexOf("\r\033[K")) {
            const qsizetype from = start + 4;
            qsizetype end = from;
            while (end < pending.size() && pending[end] != '\r' && pending[end] != '\n') ++end;
            if (end == pending.size()) break;  // the line is not whole yet
            const QString line = QString::fromUtf8(pending.mid(from, end - from));
            if (!line.isEmpty()) result.redraws.push_back({now, line});
            pending.remove(0, end);
        }
    }
    close(master);
    int status = 0;
    waitpid(child, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace

TEST(TerminalProgress, ARunShowsWhatItDoesAtLeastEverySecondAndJsonShowsNone) {
    TempFolder folder;
    const RunResult made = runSicapto({"demo", folder.path("inst"), "--escala", "10"});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    QDir().mkpath(folder.path("saida"));
    const QStringList gerar{"--home", folder.path("inst"), "gerar", "-r", "03", "-e", "1",
                            "-d",     folder.path("saida")};

    const OnTerminal run = onTerminal(gerar);
    EXPECT_EQ(run.status, 0) << run.everything.right(2000).toStdString();
    ASSERT_GE(run.redraws.size(), 3u);
    // From the first redraw to the last, never a second without one: the checks, the
    // numbering of the journal and each file say what they do, and the elapsed time moves.
    std::chrono::milliseconds longest{0};
    for (std::size_t i = 1; i < run.redraws.size(); ++i)
        longest = std::max(longest, std::chrono::duration_cast<std::chrono::milliseconds>(
                                        run.redraws[i].when - run.redraws[i - 1].when));
    EXPECT_LE(longest.count(), 1000);
    QStringList lines;
    for (const Redraw& r : run.redraws) lines << r.line;
    const QString all = lines.join('\n');
    for (const char* expected : {"[0/27] 0% 00:", "Verificação 6: ", "Numerando os lançamentos: ",
                                 "MovimentoContabil.xml: ", "[27/27] 100% "})
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected;
    // The status list comes whole after the line is cleared.
    EXPECT_TRUE(run.everything.contains("Arquivo"));

    // --json: the document and nothing else, no progress line.
    const OnTerminal json = onTerminal(gerar + QStringList{"--json"});
    EXPECT_EQ(json.status, 0);
    EXPECT_TRUE(json.redraws.empty()) << json.redraws.front().line.toStdString();
    EXPECT_FALSE(json.everything.contains("\033[K"));
}
