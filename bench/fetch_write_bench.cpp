// Speed and memory of the database layer over a journal of a million rows: (a) the bare
// fetch loop touching every column, (a2) the same with every value in its text form, (a3)
// with every value shaped by FORMATA_CAMPO, and (b) fetch, shape and write a SICAP file
// record by record. The steps between them show where the time of (b) goes.
//
// fetch_write_bench [database] [--rows N] [--repeat N]
// The database (also KUMBA_BENCH_FB_DB) is reused when it exists and made there when it
// does not; without one a temporary database is made and removed.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/Firebird.h"
#include "records/SicapLayout.h"
#include "sicap/FieldFormatter.h"
#include "records/SicapXmlWriter.h"
#include "sicap/Windows1252.h"

using namespace kumba;

namespace {

// Six copies of DIGITS (0 to 9) are crossed in populate, so N takes 10^6 values, from 1 to
// 1000000; main refuses any --rows above this.
constexpr int kMaxRows = 1000000;  // the number generator below makes up to a million

// The column order here must match kColumns index by index: every phase reads column i and sets
// field i of the record from it.
const char* const kSelect =
    "SELECT ID, LOTE, EMPRESA, DATA, CONTA_DEBITO, CONTA_CREDITO, VALOR, HISTORICO, CREDOR, "
    "COMPLEMENTO FROM JOURNAL";

// How each column is shaped for the file.
struct Column {
    // The record's field name, the code that shapes the value and its width.
    const char* field;
    char code;
    int width;
};
constexpr Column kColumns[] = {
    {"numeroLancamento", 'I', 10},
    {"lote", 'I', 6},
    {"idEntidade", 'I', 2},
    {"dataLancamento", 'D', 10},
    {"contaDebito", 'S', 20},
    {"contaCredito", 'S', 20},
    {"valor", 'V', 16},
    {"historico", 'S', 255},
    {"credor", 'S', 100},
    {"complemento", 'S', 60},
};
// Ten, the number of columns kSelect reads; the phases loop over this many columns of the
// statement.
constexpr int kColumnCount = static_cast<int>(std::size(kColumns));

SicapLayout journalLayout() {
    SicapLayout layout;
    layout.fileName = QStringLiteral("LancamentoContabil.xml");
    for (const Column& c : kColumns) {
        const SicapFieldType type = c.code == 'I' ? SicapFieldType::Integer : SicapFieldType::Text;
        // The field name fills both name slots; only an 'I' column is an integer, with length 0,
        // and every other column is text with its width as length; the code and width are passed
        // on as they are.
        layout.fields.push_back(
            {c.field, c.field, type, c.code == 'I' ? 0 : c.width, c.code, c.width, false, {}});
    }
    return layout;
}

// Reads the first word after `key` in /proc/self/status, e.g. "VmHWM:   20480 kB" gives 20480
// (kB); gives -1 when the file cannot be opened or has no such line, which prints as a negative
// figure.
long statusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray k(key);
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(k)) return line.mid(k.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// On Linux ru_maxrss is in kB, like the /proc figures, so each is divided by 1024 to give MB.
void printMemory(const char* after) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("  memória após %s: pico RSS %.1f MB (VmHWM %.1f MB), RSS atual %.1f MB\n", after,
                usage.ru_maxrss / 1024.0, statusKb("VmHWM:") / 1024.0, statusKb("VmRSS:") / 1024.0);
}

// Only the database path is set; encodeName gives the file name in the local 8-bit encoding.
fb::ConnectParams params(const QString& path) {
    fb::ConnectParams p;
    p.database = QFile::encodeName(path);
    return p;
}

// Each statement runs and commits in its own transaction, so a table created by one exists when
// the next statement runs.
void run(fb::Attachment& db, const QByteArray& sql) {
    fb::Transaction t(db);
    fb::executeImmediate(t, sql);
    t.commit();
}

// A read-only read-committed transaction is enough for the count; the single row's value is
// widened to 64 bits.
std::int64_t rowCount(fb::Attachment& db) {
    fb::Transaction t(db, fb::Transaction::Mode::ReadCommittedReadOnly);
    fb::Statement s(t, "SELECT COUNT(*) FROM JOURNAL");
    s.open();
    s.fetch();
    return s.value(0).toInt();
}

// Creates the journal: ids, dates, amounts, accented Windows-1252 texts and a NONE text.
void populate(const QString& path, int rows) {
    // Reached only when the file does not exist yet: prepareDatabase opens an existing one
    // instead.
    fb::Attachment db = fb::Attachment::create(params(path));
    run(db, "CREATE TABLE DIGITS (D SMALLINT NOT NULL)");
    run(db,
        "CREATE TABLE JOURNAL (ID INTEGER NOT NULL, LOTE INTEGER, EMPRESA SMALLINT, DATA DATE, "
        "CONTA_DEBITO VARCHAR(20), CONTA_CREDITO VARCHAR(20), VALOR NUMERIC(18,2), "
        "HISTORICO VARCHAR(200) CHARACTER SET WIN1252, CREDOR VARCHAR(100) CHARACTER SET WIN1252, "
        "COMPLEMENTO VARCHAR(60) CHARACTER SET NONE)");
    // Fills DIGITS with 0 to 9 inside the engine.
    run(db,
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 10) DO BEGIN "
        "INSERT INTO DIGITS VALUES (:I); I = I + 1; END END");
    // Traced for N = 1: LOTE 0, EMPRESA 2, DATA 2017-01-02, CONTA_DEBITO '1.1.1.1.1.01.00', VALOR
    // 7919 / 100.00 = 79.19; every tenth N (N = 10, 20, ...) gets a negative VALOR.
    const QString sql = QStringLiteral(
                            "INSERT INTO JOURNAL SELECT N, N / 50, MOD(N, 3) + 1, DATEADD(MOD(N, "
                            "365) DAY TO DATE '2017-01-01'), "
                            "'1.1.1.1.1.' || LPAD(MOD(N, 97), 2, '0') || '.00', "
                            "'2.1.3.1.1.' || LPAD(MOD(N, 89), 2, '0') || '.00', "
                            "IIF(MOD(N, 10) = 0, -1, 1) * MOD(N * 7919, 100000000) / 100.00, "
                            "'Pagamento à empresa referente à nota fiscal nº ' || N || ' - "
                            "Secretaria de Educação e Ação Social', "
                            "'José da Conceição Araújo & Filhos Ltda ' || MOD(N, 1000), "
                            "'Complemento não convertido ' || N "
                            "FROM (SELECT A.D + B.D * 10 + C.D * 100 + D.D * 1000 + E.D * 10000 + "
                            "F.D * 100000 + 1 AS N "
                            "FROM DIGITS A CROSS JOIN DIGITS B CROSS JOIN DIGITS C CROSS JOIN "
                            "DIGITS D CROSS JOIN DIGITS E "
                            "CROSS JOIN DIGITS F) WHERE N <= %1")
                            .arg(rows);
    // The text is turned into Windows-1252 bytes before it is sent, accented literals included.
    run(db, toWindows1252(sql));
}

// Makes sure the database holds the journal. Runs in a child process so the memory the
// engine uses to build it does not count in the figures.
bool prepareDatabase(const QString& path, int rows) {
    // Flushed before fork so text still buffered is not written twice, once by each process.
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return false;
    }
    if (child == 0) {
        int status = 0;
        try {
            if (QFile::exists(path)) {
                fb::Attachment db = fb::Attachment::open(params(path));
                const std::int64_t found = rowCount(db);
                // A journal of another size would skew every figure, so the run stops and names
                // the size the file has.
                if (found != rows) {
                    std::fprintf(
                        stderr,
                        "%s tem %lld linhas no diário, não %d: apague-o ou use --rows %lld.\n",
                        qPrintable(path), static_cast<long long>(found), rows,
                        static_cast<long long>(found));
                    status = 1;
                } else {
                    std::printf("banco reutilizado: %s (%d linhas)\n", qPrintable(path), rows);
                }
            } else {
                QElapsedTimer timer;
                timer.start();
                populate(path, rows);
                std::printf("banco criado: %s (%d linhas em %.1f s)\n", qPrintable(path), rows,
                            timer.elapsed() / 1000.0);
            }
        } catch (const fb::Error& e) {
            std::fprintf(stderr, "erro do banco: %s\n", e.what());
            status = 1;
        }
        // _exit below skips the flushing of stdio buffers, so both streams are flushed by hand
        // first.
        std::fflush(stdout);
        std::fflush(stderr);
        // _exit leaves the child without running the destructors and exit handlers of the state it
        // copied from the parent.
        _exit(status);
    }
    // Success only when the child ended normally with status 0; a child killed by a signal counts
    // as a failure.
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// User plus system time of this process, in seconds.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Rows of a phase with its wall-clock time and the processor time of this process (user
// and system), which other work on the machine disturbs less.
struct Phase {
    std::int64_t rows = 0;
    double seconds = 0;
    double cpu = 0;
    // A phase with no measured time gives rate 0 instead of dividing by zero.
    double rate() const { return seconds > 0 ? rows / seconds : 0; }
    double cpuRate() const { return cpu > 0 ? rows / cpu : 0; }
};

// Times one phase.
class Stopwatch {
  public:
    // The phases build their Stopwatch after the Statement and before open(), so preparing the
    // statement is left out of every timing.
    Stopwatch() : cpu_(cpuSeconds()) { timer_.start(); }
    void stop(Phase& p) const {
        p.seconds = timer_.nsecsElapsed() / 1e9;
        p.cpu = cpuSeconds() - cpu_;
    }

  private:
    QElapsedTimer timer_;
    double cpu_;
};

// (a) every column read in its own type, nothing kept.
Phase bareFetch(fb::Attachment& db, std::int64_t& checksum) {
    fb::Transaction t(db, fb::Transaction::Mode::ReadCommittedReadOnly);
    fb::Statement s(t, kSelect);
    const Stopwatch watch;
    s.open();
    Phase p;
    while (s.fetch()) {
        ++p.rows;
        // Every value read goes into the checksum, which is printed at the end, so each read is
        // used.
        checksum += s.value(0).toInt() + s.value(1).toInt() + s.value(2).toInt();
        checksum += s.value(3).toDate().day();
        checksum += s.textView(4).size() + s.textView(5).size();
        // Only the low 8 bits of the decimal's units are added, keeping the sum small.
        checksum += s.value(6).toDecimal().units & 0xFF;
        checksum += s.textView(7).size() + s.textView(8).size() + s.textView(9).size();
    }
    watch.stop(p);
    return p;
}

// (a2) every column in the program's text form.
Phase textFetch(fb::Attachment& db, std::int64_t& checksum) {
    fb::Transaction t(db, fb::Transaction::Mode::ReadCommittedReadOnly);
    fb::Statement s(t, kSelect);
    // One buffer is handed to every textForm call of the phase.
    QByteArray scratch;
    const Stopwatch watch;
    s.open();
    Phase p;
    while (s.fetch()) {
        ++p.rows;
        for (int i = 0; i < kColumnCount; ++i) checksum += s.textForm(i, scratch).size();
    }
    watch.stop(p);
    return p;
}

// (a3) fetch and shape every value into the record, nothing written.
Phase fetchAndFormat(fb::Attachment& db, const SicapLayout& layout, std::int64_t& checksum) {
    fb::Transaction t(db, fb::Transaction::Mode::ReadCommittedReadOnly);
    fb::Statement s(t, kSelect);
    SicapRecord record(layout);
    QByteArray scratch;
    const Stopwatch watch;
    s.open();
    Phase p;
    while (s.fetch()) {
        ++p.rows;
        for (int i = 0; i < kColumnCount; ++i) record.set(i, s.textForm(i, scratch));
        // Only the last field is read back, which keeps the record in use.
        checksum += record.value(kColumnCount - 1).size();
    }
    watch.stop(p);
    return p;
}

// (b) fetch, shape, write.
Phase fetchAndWrite(fb::Attachment& db, const QString& folder, const SicapLayout& layout,
                    qint64& fileSize, bool& ok) {
    fb::Transaction t(db, fb::Transaction::Mode::ReadCommittedReadOnly);
    fb::Statement s(t, kSelect);
    SicapXmlWriter writer(folder, layout.fileName);
    SicapRecord record(layout);
    QByteArray scratch;
    const Stopwatch watch;
    s.open();
    Phase p;
    // When the file cannot be opened the loop does not run and ok stays false.
    ok = writer.open();
    // Stops at the first record that fails to be written.
    while (ok && s.fetch()) {
        ++p.rows;
        for (int i = 0; i < kColumnCount; ++i) record.set(i, s.textForm(i, scratch));
        ok = writer.write(record);
    }
    // finish() runs even after a failure, and its time counts in the phase.
    const WriteResult result = writer.finish();
    watch.stop(p);
    // A complete file needs the Written status and as many records as rows fetched.
    ok = ok && result.status == WriteStatus::Written && result.records == p.rows;
    if (!ok) std::fprintf(stderr, "a gravação falhou: %s\n", qPrintable(result.message));
    // The size is taken after finish(), once the file is complete.
    fileSize = QFileInfo(writer.filePath()).size();
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    QString path = qEnvironmentVariable("KUMBA_BENCH_FB_DB");
    // The defaults: a million rows and three rounds; a path given on the command line replaces the
    // one from the environment.
    int rows = kMaxRows;
    int repeat = 3;
    for (int i = 1; i < argc; ++i) {
        // atoi gives 0 for a value that is not a number: --rows 0 is then refused by the range
        // check, and --repeat is held at 1 or more.
        if (std::strcmp(argv[i], "--rows") == 0 && i + 1 < argc)
            rows = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++i]));
        else
            path = QFile::decodeName(argv[i]);
    }
    if (rows < 1 || rows > kMaxRows) {
        std::fprintf(stderr, "--rows deve estar entre 1 e %d.\n", kMaxRows);
        return 2;
    }
    // The temporary folder, and the database and SICAP file made inside it, are removed when it
    // goes out of scope at the end of main.
    QTemporaryDir work;
    if (!work.isValid()) {
        std::fprintf(stderr, "não foi possível criar uma pasta temporária.\n");
        return 1;
    }
    if (path.isEmpty())
        path = work.filePath(QStringLiteral("journal.fdb"));
    else
        QDir().mkpath(QFileInfo(path).absolutePath());

    std::printf("fetch_write_bench: diário de %d linhas, 10 colunas\n", rows);
    if (!prepareDatabase(path, rows)) return 1;

    try {
        fb::Attachment db = fb::Attachment::open(params(path));
        // The memory right after connecting is the base the later figures are read against.
        printMemory("conectar");
        std::int64_t checksum = 0;

        // One walk first so every phase reads from a warm cache. Then the phases run in
        // turn, `repeat` times, and each keeps its best time: on a shared machine the
        // load falls on all of them alike and the ratios stay readable.
        bareFetch(db, checksum);
        const SicapLayout layout = journalLayout();
        Phase bare, text, format, write;
        // The first round's phase is kept whole; later rounds lower the wall and CPU times
        // separately, so the two minimums may come from different rounds, while rows stay those of
        // the first round.
        auto best = [](Phase& kept, const Phase& p) {
            if (kept.rows == 0) {
                kept = p;
                return;
            }
            kept.seconds = std::min(kept.seconds, p.seconds);
            kept.cpu = std::min(kept.cpu, p.cpu);
        };
        qint64 fileSize = 0;
        for (int round = 0; round < repeat; ++round) {
            const bool first = round == 0;
            best(bare, bareFetch(db, checksum));
            if (first) printMemory("(a)");
            best(text, textFetch(db, checksum));
            if (first) printMemory("(a2)");
            best(format, fetchAndFormat(db, layout, checksum));
            if (first) printMemory("(a3)");
            bool ok = false;
            // The folder path gets a trailing slash before it is given to the writer.
            best(write, fetchAndWrite(db, work.path() + QLatin1Char('/'), layout, fileSize, ok));
            // A failed write ends the program with status 1; the message was printed by
            // fetchAndWrite.
            if (!ok) return 1;
            if (first) printMemory("(b)");
        }
        std::printf("melhor de %d rodadas:\n", repeat);
        auto line = [](const char* name, const Phase& p) {
            std::printf("%-46s %9.0f linhas/s (%.2f s; CPU %.2f s, %9.0f linhas/s)\n", name,
                        p.rate(), p.seconds, p.cpu, p.cpuRate());
        };
        line("(a) leitura pura:", bare);
        line("(a2) leitura + forma de texto:", text);
        line("(a3) leitura + FORMATA_CAMPO, sem gravar:", format);
        line("(b) leitura + FORMATA_CAMPO + gravação SICAP:", write);
        std::printf("arquivo SICAP de %.0f MB\n", fileSize / 1048576.0);

        // Rates invert the times: bare at 500000 rows/s and write at 400000 rows/s give 1.25x, (b)
        // taking 1.25 times as long as (a).
        const double ratio = bare.rate() / write.rate();
        std::printf("razão (b)/(a): %.2fx (alvo: até 1.5x); (a2)/(a): %.2fx; (a3)/(a): %.2fx\n",
                    ratio, bare.rate() / text.rate(), bare.rate() / format.rate());
        // Here the ratios divide CPU times directly, longer phase over (a).
        std::printf("razão em tempo de CPU: (b)/(a) %.2fx; (a2)/(a) %.2fx; (a3)/(a) %.2fx\n",
                    write.cpu / bare.cpu, text.cpu / bare.cpu, format.cpu / bare.cpu);
        // The process's peak over the whole run, the warming walk and every round included.
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("pico RSS: %.1f MB (alvo: abaixo de 64 MB)\n", usage.ru_maxrss / 1024.0);
        // Each phase must have read every row of the journal.
        if (bare.rows != rows || write.rows != rows || text.rows != rows || format.rows != rows) {
            std::fprintf(stderr, "linhas lidas diferentes do esperado.\n");
            return 1;
        }
        std::printf("(soma de controle %lld)\n", static_cast<long long>(checksum));
    } catch (const fb::Error& e) {
        std::fprintf(stderr, "erro do banco: %s\n", e.what());
        return 1;
    } catch (const FormatError& e) {
        std::fprintf(stderr, "erro de formatação: %s\n", e.what());
        return 1;
    }
    return 0;
}
