// Speed of the trial balance and commitment generators on the demo installation at
// --escala 100 (about a million journal lines), each against the database's own limit
// for the same data, fetched through the same connection:
//   BalanceteVerificacao  vs (a) one plain scan of CONDIA_TCE for the period (every
//                         column of the entity's lines dated in it), (b) a plain fetch of
//                         every line the trial balance depends on (those up to the end of
//                         the period, and the opening entries) and (c) its own statements;
//   Empenhos              vs a plain fetch of its own statement (every row, every column).
// Each case runs once to warm up, then in rounds, the generator and its limits one after
// the other; the ratio is the median of the rounds' ratios (the machine is shared and
// noisy: what counts is what was measured side by side).
//
// generators_bench [FOLDER] [--escala N] [--runs N] [--gerador BalanceteVerificacao|Empenhos]
// FOLDER (also KUMBA_BENCH_DEMO) holds the demo installation; it is made when missing.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/DatabaseSession.h"
#include "app/Settings.h"
#include "bench/BenchSupport.h"
#include "demo/DemoInstallation.h"
#include "files/accounting/BalanceteVerificacao.h"
#include "files/execution/Empenhos.h"
#include "generation/ErrorLog.h"
#include "generation/SingleFileRun.h"
#include "generation/GeneratorSupport.h"
#include "generation/Referencia.h"

using namespace kumba;
using namespace kumba::bench;

namespace {

struct Limit {
    const char* name;
    std::function<qint64()> fetch;  // gives the rows fetched
};

struct Case {
    const char* generator;
    QString bim;
    std::function<qint64()> generate;  // gives the records written
    std::vector<Limit> limits;
};

void measure(const Case& c, int runs) {
    qint64 records = c.generate();
    std::vector<qint64> rows;
    for (const Limit& limit : c.limits) rows.push_back(limit.fetch());
    std::vector<double> generatorTimes;
    std::vector<std::vector<double>> limitTimes(c.limits.size());
    std::vector<std::vector<double>> ratios(c.limits.size());
    for (int round = 0; round < runs; ++round) {
        const double g = seconds([&] { records = c.generate(); });
        generatorTimes.push_back(g);
        for (std::size_t i = 0; i < c.limits.size(); ++i) {
            const double l = seconds([&] { rows[i] = c.limits[i].fetch(); });
            limitTimes[i].push_back(l);
            ratios[i].push_back(g / l);
        }
    }
    for (std::size_t i = 0; i < c.limits.size(); ++i)
        std::printf("%-22s %-4s %9s %9s  %-36s %9lld %9.3f %7.2f\n", i == 0 ? c.generator : "",
                    i == 0 ? qPrintable(c.bim) : "",
                    i == 0 ? qPrintable(QString::number(records)) : "",
                    i == 0 ? qPrintable(QString::number(median(generatorTimes), 'f', 3)) : "",
                    c.limits[i].name, static_cast<long long>(rows[i]), median(limitTimes[i]),
                    median(ratios[i]));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QString folder = qEnvironmentVariable("KUMBA_BENCH_DEMO");
    int escala = 100;
    int runs = 5;
    QString only;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == "--escala" && i + 1 < argc)
            escala = QString::fromLocal8Bit(argv[++i]).toInt();
        else if (arg == "--gerador" && i + 1 < argc)
            only = QString::fromLocal8Bit(argv[++i]);
        else if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, QString::fromLocal8Bit(argv[++i]).toInt());
        else
            folder = arg;
    }
    if (folder.isEmpty()) folder = demoFolder(escala);
    const QString ano = QString::number(kAno);
    const QString database = ensureDemo(folder, escala);
    setProgramFolder(folder);

    DatabaseSession session;
    session.open(database);
    QuietFrontEnd ui;
    ErrorLog log;
    QTemporaryDir output;
    const QString entidade = "1";
    std::printf("linhas do diário: %lld; medianas de %d rodadas\n",
                static_cast<long long>(session.scalar("SELECT COUNT(*) FROM CONDIA_TCE").toInt()),
                runs);
    std::printf("%-22s %-4s %9s %9s  %-36s %9s %9s %7s\n", "gerador", "ref", "registros",
                "segundos", "limite", "linhas", "segundos", "razão");

    // The generator as the run calls it, with the run context of the reference.
    auto generator = [&](const QString& bim, const FileGenerator& (*generate)()) {
        return [&session, &log, &ui, &output, entidade, bim, generate]() -> qint64 {
            SingleFileRun run(session, log, ui);
            const Periodo p = periodoDaReferencia(bim, QString::number(kAno));
            run.context().Bim = bim;
            run.context().Ano = QString::number(kAno);
            run.context().Entidade = entidade;
            run.context().Mes1 = p.Mes1;
            run.context().Mes2 = p.Mes2;
            run.context().dtini = p.dtini;
            run.context().dtfim = p.dtfim;
            run.context().Caminho = output.path() + "/";
            run.context().Tipo_Arq = tipoArquivoPeriodo(bim);
            run.context().FILTRA_ENTIDADE = bim != "08";
            run.context().CODIGO_ORGAO_RECEITA = "1";
            run.context().CODIGO_UNIDADE_RECEITA = "0201";
            run.generate(generate());
            return run.statusList().empty() ? 0 : run.statusList().back().registros.toLongLong();
        };
    };
    auto fetching = [&session](QByteArray sql) {
        return [&session, sql] { return plainFetch(session, sql); };
    };

    if (only.isEmpty() || only == "BalanceteVerificacao") {
        for (const QString bim : {"01", "03", "06", "07", "08"}) {
            const Periodo p = periodoDaReferencia(bim, ano);
            const QString ug = bim == "08" ? QString() : " AND UG = " + entidade;
            const QByteArray periodo = ("SELECT * FROM CONDIA_TCE WHERE DATAE BETWEEN " +
                                        dataSql(p.dtini) + " AND " + dataSql(p.dtfim) + ug)
                                           .toLatin1();
            const QByteArray dependencia =
                ("SELECT BALCO, DATAE, IE, DEBIT, CREDI FROM CONDIA_TCE WHERE (DATAE <= " +
                 dataSql(p.dtfim) + " OR IE <= 1)" + ug)
                    .toLatin1();
            const QByteArray somas = sqlSomasBalancete(bim, p.Mes1, p.Mes2, p.dtfim, entidade);
            measure({"BalanceteVerificacao",
                     bim,
                     generator(bim, BalanceteVerificacao),
                     {{"varredura do período", fetching(periodo)},
                      {"linhas de que o balancete depende", fetching(dependencia)},
                      {"leitura dos próprios comandos",
                       [&session, somas] {
                           return plainFetch(session, sqlPlanoBalancete()) +
                                  plainFetch(session, somas);
                       }}}},
                    runs);
        }
    }
    if (only.isEmpty() || only == "Empenhos") {
        for (const QString bim : {"01", "03", "07"}) {
            const Periodo p = periodoDaReferencia(bim, ano);
            measure({"Empenhos",
                     bim,
                     generator(bim, Empenhos),
                     {{"leitura do próprio comando",
                       fetching(sqlEmpenhos(p.Mes1, p.Mes2, p.dtini, p.dtfim))}}},
                    runs);
        }
    }
    return 0;
}
