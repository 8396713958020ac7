// The posting numbers of the journal against the cheapest change of the same lines: the
// numbering of a reference's period (clearing, numbering, the journal lock, one
// transaction) side by side with one set-based UPDATE of SEQ_SAGRES over the lines it
// numbers, in the same transaction form. Embedded, and through a server when one is given.
// Run by bench/run.
//
// numbering_bench [--demo PASTA] [--escala N] [--referencia RR]... [--rodadas N]
// A server is used when KUMBA_TEST_FB_SERVER ("localhost/3050") and KUMBA_TEST_FB_DIR (a
// folder the server reads and writes) are set, as scripts/firebird-test-server.sh prints
// them: the demo database is copied there for it. The last line reads "numbering ratio X.XX".

#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "bench/BenchSupport.h"
#include "files/accounting/MovimentoContabil.h"
#include "generation/GeneratorSupport.h"
#include "generation/Referencia.h"
#include "generation/RunContext.h"
#include "sicap/Windows1252.h"

using namespace kumba;
using namespace kumba::bench;

namespace {

RunContext contexto(const QString& referencia) {
    RunContext run;
    run.Bim = referencia;
    run.Ano = QString::number(kAno);
    run.Entidade = "1";
    const Periodo p = periodoDaReferencia(referencia, run.Ano);
    run.Mes1 = p.Mes1;
    run.Mes2 = p.Mes2;
    run.dtini = p.dtini;
    run.dtfim = p.dtfim;
    return run;
}

// The same lines changed at once: those of the period with an account of the chart
// ("07": those the numbering takes, the closing entries and the lines without a number).
void atualizacaoDeConjunto(DatabaseSession& session, const RunContext& run) {
    const QByteArray periodo = "A.DATAE >= " + toWindows1252(dataSql(run.dtini)) +
                               " AND A.DATAE <= " + toWindows1252(dataSql(run.dtfim));
    const QByteArray quais =
        run.Bim == "07" ? " AND (A.SEQ_SAGRES IS NULL OR A.IE IN (33, 34))" : QByteArray();
    // Every line written again with the value it has, so the numbering that follows
    // finds the journal as it left it.
    ChangeTransaction changes(session);
    changes.execute("UPDATE CONDIA_TCE A SET A.SEQ_SAGRES = A.SEQ_SAGRES WHERE " + periodo + quais +
                    " AND EXISTS (SELECT 1 FROM CONPLA_TCE P WHERE P.BALCO = A.BALCO)");
    changes.commit();
}

struct Medida {
    double numeracao = 0;
    double conjunto = 0;
    double razao = 0;
    qint64 linhas = 0;
};

Medida mede(DatabaseSession& session, const RunContext& run, int rodadas) {
    Medida m;
    m.linhas = session
                   .scalar("SELECT COUNT(*) FROM CONDIA_TCE A WHERE A.DATAE >= " +
                           toWindows1252(dataSql(run.dtini)) +
                           " AND A.DATAE <= " + toWindows1252(dataSql(run.dtfim)))
                   .toInt();
    // Each change leaves the former versions of the lines it wrote, which the next reader
    // of those lines removes (in a run, the movements file's read, right after the
    // numbering). Each timed change starts on a journal without them, so neither pays
    // for the other's: one untimed read of the journal removes them.
    auto semVersoesAntigas = [&] {
        session.refresh();
        session.scalar("SELECT COUNT(*) FROM CONDIA_TCE WHERE SEQ_SAGRES IS NOT NULL OR IE > 0");
    };
    numerarLancamentos(session, run);  // warms the caches
    std::vector<double> n, c, r;
    for (int i = 0; i < rodadas; ++i) {
        semVersoesAntigas();
        const double tc = seconds([&] { atualizacaoDeConjunto(session, run); });
        semVersoesAntigas();
        const double tn = seconds([&] { numerarLancamentos(session, run); });
        n.push_back(tn);
        c.push_back(tc);
        r.push_back(tn / tc);
    }
    m.numeracao = median(n);
    m.conjunto = median(c);
    m.razao = median(r);
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    QString demo;
    int escala = 100;
    int rodadas = 3;
    QStringList referencias;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const QString valor = QString::fromLocal8Bit(argv[i + 1]);
        if (arg == "--demo")
            demo = valor;
        else if (arg == "--escala")
            escala = valor.toInt();
        else if (arg == "--referencia")
            referencias << valor;
        else if (arg == "--rodadas")
            rodadas = std::max(1, valor.toInt());
        else {
            std::fprintf(stderr, "argumento desconhecido: %s\n", argv[i]);
            return 3;
        }
    }
    if (demo.isEmpty()) demo = demoFolder(escala);
    if (referencias.isEmpty()) referencias = {"03", "07"};
    // Only the bimesters and the remittance "07" number postings (bench/run passes the
    // budget "00" too, which has no period).
    referencias.removeIf([](const QString& r) {
        const int n = r.toInt();
        return r.size() != 2 || n < 1 || n > 7;
    });
    // The embedded engine as the database's owner; the server as the user the environment
    // names, to whom the copy grants what the numbering touches.
    const QByteArray usuario = qgetenv("ISC_USER");
    const QByteArray senha = qgetenv("ISC_PASSWORD");
    qunsetenv("ISC_USER");
    qunsetenv("ISC_PASSWORD");
    const QString banco = ensureDemo(demo, escala);

    struct Modo {
        QString nome;
        QString banco;
    };
    std::vector<Modo> modos{{"embutido", banco}};
    const QString servidor = qEnvironmentVariable("KUMBA_TEST_FB_SERVER");
    const QString pastaServidor = qEnvironmentVariable("KUMBA_TEST_FB_DIR");
    if (!servidor.isEmpty() && !pastaServidor.isEmpty()) {
        const QString copia = pastaServidor + "/numeracao-bench.fdb";
        QFile::remove(copia);
        if (!QFile::copy(banco, copia)) {
            std::fprintf(stderr, "não foi possível copiar %s\n", qPrintable(banco));
            return 1;
        }
        QFile(copia).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadOther | QFileDevice::WriteOther);
        DatabaseSession dono;
        dono.open(copia);
        for (const char* grant :
             {"GRANT ALL ON CONDIA_TCE TO PUBLIC", "GRANT ALL ON CONPLA_TCE TO PUBLIC",
              "GRANT ALL ON TABEMPRESA TO PUBLIC",
              "GRANT USAGE ON SEQUENCE GEN_CONPLA_SAGRES_ID TO PUBLIC"})
            dono.execute(grant);
        dono.close();
        modos.push_back({"servidor " + servidor, servidor + ":" + copia});
    }

    std::printf(
        "numeração dos lançamentos contra um UPDATE de conjunto das mesmas linhas, "
        "escala %d, medianas de %d rodadas\n",
        escala, rodadas);
    std::printf("%-26s %-4s %10s %14s %12s %7s\n", "modo", "ref", "linhas", "numeração ms",
                "UPDATE ms", "razão");
    double maior = 0;
    for (const Modo& modo : modos) {
        if (&modo != &modos.front()) {
            qputenv("ISC_USER", usuario);
            qputenv("ISC_PASSWORD", senha);
        }
        DatabaseSession session;
        session.open(modo.banco);
        for (const QString& referencia : referencias) {
            const Medida m = mede(session, contexto(referencia), rodadas);
            std::printf("%-26s %-4s %10lld %14.1f %12.1f %7.2f\n", qPrintable(modo.nome),
                        qPrintable(referencia), static_cast<long long>(m.linhas),
                        m.numeracao * 1000, m.conjunto * 1000, m.razao);
            maior = std::max(maior, m.razao);
        }
        session.close();
    }
    std::printf("numbering ratio %.2f (target <= 2.00)\n", maior);
    return 0;
}
