// Realised revenue (Receita.xml) against a plain fetch of the period's revenue postings,
// on a demo installation. Receita reads the postings once, summed by account and month,
// and rolls them up to the ten levels in the program; the target is at most twice the
// plain fetch of the same postings.
//
// receita_bench [PASTA] [--escala N] [--bimestre BB] [--entidade E] [--repeticoes R]
//               [--referencia]
// PASTA (also KUMBA_BENCH_DEMO) holds the demo installation: reused when its ZEFRA.INI
// exists, laid out there otherwise (default: a folder in the temporary folder named after
// the scale; --escala 100 by default). --referencia also builds the same records with one
// statement per month and level (120 for bimester "06") and checks that both agree; on a
// large installation that takes long.

#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/DatabaseSession.h"
#include "app/RecordSet.h"
#include "app/Settings.h"
#include "bench/BenchSupport.h"
#include "demo/DemoInstallation.h"
#include "files/accounting/MapeamentoReceita.h"
#include "files/accounting/Receita.h"
#include "files/registry/ContaReceita.h"
#include "generation/ErrorLog.h"
#include "generation/SingleFileRun.h"
#include "tests/ReceitaPorNivel.h"

using namespace kumba;
using namespace kumba::bench;

namespace {

// A RunFrontEnd with no interface: each run message goes to stderr as "title: text", and report
// previews are dropped, so the timed generations run without anyone at the console.
class FrenteMuda : public RunFrontEnd {
  public:
    void showMessage(const RunMessage& message) override {
        std::fprintf(stderr, "%s: %s\n", qPrintable(message.title), qPrintable(message.text));
    }
    void previewReport(const ReportDocument&) override {}
};

// Peak resident set size of the whole process so far, from getrusage. ru_maxrss is treated as
// kilobytes, so 204800 prints as 200.0 MB. Because it is a peak, it also covers the demo creation
// and the reference run.
double picoMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// The limit: every posting of the entity up to the end of the period, each column read.
std::int64_t buscaSimples(DatabaseSession& session, const QByteArray& entidade, int meses,
                          std::int64_t& soma) {
    // The entity and the month count are pasted into the statement text. The month test looks only
    // at the month of DTLAN, so meses 12 (bimester "06") takes every posting from January through
    // December.
    auto s = session.cursor(
        "SELECT R.NLANC, R.FICHA, R.DTLAN, R.VAREC, R.FICHADEDUZ, D.CODRE FROM RECEIT R "
        "INNER JOIN RECDIS D ON D.FICHA = R.FICHA WHERE D.EMPRESA = " +
        entidade + " AND EXTRACT(MONTH FROM R.DTLAN) <= " + QByteArray::number(meses));
    // Every column is converted and folded into soma, so each value is actually decoded. The sum
    // is printed at the end as the control sum.
    std::int64_t linhas = 0;
    while (s->fetch()) {
        ++linhas;
        soma += s->value(0).toInt() + s->value(1).toInt() + s->value(2).toDate().day();
        // Only the low 8 bits of the decimal's units are added, which keeps each step small.
        soma += s->value(3).toDecimal().units & 0xFF;
        soma += s->value(4).toInt() + s->textView(5).size();
    }
    return linhas;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString pasta = qEnvironmentVariable("KUMBA_BENCH_DEMO");
    int escala = 100;
    QString bim = "06";
    QByteArray entidade = "1";
    int repeticoes = 3;
    bool referencia = false;
    const QStringList args = app.arguments().mid(1);
    // A bare word sets the folder, and the last one wins over KUMBA_BENCH_DEMO. A value option
    // given last has temValor false. It then falls through to the unknown-option branch and exits
    // with 2.
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool temValor = i + 1 < args.size();
        if (a == "--escala" && temValor) {
            escala = args[++i].toInt();
        } else if (a == "--bimestre" && temValor) {
            bim = args[++i];
        } else if (a == "--entidade" && temValor) {
            entidade = args[++i].toLatin1();
        } else if (a == "--repeticoes" && temValor) {
            // Clamped to at least 1: "--repeticoes 0" or a non-number gives one repetition.
            repeticoes = std::max(1, args[++i].toInt());
        } else if (a == "--referencia") {
            referencia = true;
        } else if (!a.startsWith("--")) {
            pasta = a;
        } else {
            std::fprintf(stderr, "opção desconhecida: %s\n", qPrintable(a));
            return 2;
        }
    }
    // Only when neither an argument nor the environment variable named a folder.
    if (pasta.isEmpty()) pasta = demoFolder(escala);
    // Exactly two characters with a value from 1 to 6. "06" passes, "6" fails on length and "07"
    // fails on range.
    if (bim.size() != 2 || bim.toInt() < 1 || bim.toInt() > 6) {
        std::fprintf(stderr, "o bimestre deve ser de 01 a 06\n");
        return 2;
    }

    try {
        // The ZEFRA.INI file alone decides reuse. An existing installation is used as it is,
        // whatever --escala says.
        if (!QFile::exists(pasta + "/ZEFRA.INI")) {
            QElapsedTimer t;
            t.start();
            demo::DemoOptions opcoes;
            opcoes.folder = pasta;
            opcoes.scale = escala;
            opcoes.problems = true;  // the data earlier measurements were made on
            demo::createDemoInstallation(
                opcoes, [](const QString& s) { std::fprintf(stderr, "%s\n", qPrintable(s)); });
            std::printf("demonstração criada em %s (escala %d, %.0f s)\n", qPrintable(pasta),
                        escala, t.elapsed() / 1000.0);
        } else {
            std::printf("demonstração reutilizada: %s\n", qPrintable(pasta));
        }
        setProgramFolder(pasta);
        DatabaseSession session;
        session.open();
        // Printed only for context. They are the sizes of the whole tables, not of the entity's
        // period.
        const auto lancamentos = session.scalar("SELECT COUNT(*) FROM RECEIT").toInt();
        const auto contas = session.scalar("SELECT COUNT(*) FROM RECTAB").toInt();
        std::printf("RECEIT: %lld lançamentos; RECTAB: %lld contas; bimestre %s, entidade %s\n",
                    static_cast<long long>(lancamentos), static_cast<long long>(contas),
                    qPrintable(bim), entidade.constData());

        // Holds the generated files and the copies of the reference check; QTemporaryDir removes
        // it when main returns.
        QTemporaryDir saida;
        ErrorLog log;
        FrenteMuda frente;
        SingleFileRun run(session, log, frente);
        run.context().Bim = bim;
        run.context().Ano = session.scalar("SELECT MEXER FROM CADCLI").toText();
        run.context().Entidade = QString::fromLatin1(entidade);
        run.context().Caminho = saida.path() + "/";
        run.context().Tipo_Arq = bim + "º Bimestre";
        // The last month of the bimester, two digits: "03" gives "06", "06" gives "12".
        run.context().Mes2 = QString::number(2 * bim.toInt()).rightJustified(2, '0');
        run.context().CODIGO_ORGAO_RECEITA = run.context().Entidade;
        run.context().CODIGO_UNIDADE_RECEITA = "0101";
        // Generated once, before any timing, so every Receita run below finds these lists already
        // made.
        run.generate(ContaReceita());  // the mapped code list and the deduction code list

        // The same last month as Mes2, as a number, bounding the plain fetch.
        const int meses = 2 * bim.toInt();
        std::vector<double> tempoBusca, tempoReceita;
        std::int64_t linhasBusca = 0, soma = 0;
        // One warm-up of each, then alternate so that both see the same cache.
        buscaSimples(session, entidade, meses, soma);
        // Untimed warm-up of Receita, matching the untimed plain fetch above.
        run.generate(Receita());
        for (int r = 0; r < repeticoes; ++r) {
            // Each timed part starts after session.refresh(), so the fetch and Receita are
            // measured alternately under the same conditions.
            session.refresh();
            QElapsedTimer t;
            t.start();
            linhasBusca = buscaSimples(session, entidade, meses, soma);
            // nsecsElapsed()/1e9 gives seconds with sub-millisecond resolution, e.g. 1 250 000 000
            // ns → 1.25 s.
            tempoBusca.push_back(t.nsecsElapsed() / 1e9);
            session.refresh();
            t.restart();
            run.generate(Receita());
            tempoReceita.push_back(t.nsecsElapsed() / 1e9);
        }
        // The record count of the last run's status entry, or "?" when there is none.
        const QString registros =
            run.statusList().empty() ? QString("?") : run.statusList().back().registros;
        // Medians over the repeticoes timed runs of each, so one slow run does not move the
        // result.
        const double busca = median(tempoBusca);
        const double receita = median(tempoReceita);
        std::printf(
            "busca simples dos lançamentos do período: %lld linhas, mediana %.3f s (de %d)\n",
            static_cast<long long>(linhasBusca), busca, repeticoes);
        std::printf("Receita (bimestre %s): %s registros, mediana %.3f s\n", qPrintable(bim),
                    qPrintable(registros), receita);
        // The target is a ratio of at most 2. The guard prints 0 when the fetch took no measurable
        // time.
        std::printf(
            "razão Receita / busca simples: %.2f (meta: no máximo 2,00); pico RSS %.1f MB\n",
            busca > 0 ? receita / busca : 0.0, picoMb());

        if (referencia) {
            session.refresh();
            // The entity code and "0101" mirror CODIGO_ORGAO_RECEITA and CODIGO_UNIDADE_RECEITA
            // set on the context above.
            test::ParametrosReceita p{entidade, bim.toInt(), entidade, "0101",
                                      caminhoListaDeducoes()};
            QElapsedTimer t;
            t.start();
            int statements = 0;
            // Builds the records with one statement per month and level; the count of statements
            // is returned through the pointer.
            const auto lenta = test::receitaUmaConsultaPorMesENivel(
                session, MapeamentoReceita::daGeracao(run.shared(), run.session()), p, &statements);
            const double tempoLento = t.nsecsElapsed() / 1e9;
            RecordSet copia;
            // One more, untimed, generation with a debug folder makes a copy of Receita.xml under
            // copias. That copy is then loaded for comparison.
            run.setDebugFolder(saida.path() + "/copias");
            run.generate(Receita());
            const Result lido = loadDataPacket(saida.path() + "/copias/Receita.xml", copia);
            // Equal needs a readable copy and the same record count. After that, records are
            // compared pairwise in order, so a different order also counts as different.
            bool iguais = lido.ok && copia.recordCount() == static_cast<int>(lenta.size());
            if (iguais) {
                std::size_t i = 0;
                for (copia.first(); !copia.eof() && iguais; copia.next(), ++i) {
                    const test::RegistroReceita& r = lenta[i];
                    iguais = copia.value("idContaReceitaOrcamentaria").toText() == r.id &&
                             copia.value("contaContabil").toText() == r.contaContabil &&
                             copia.value("caracteristicaPeculiar").toText() == r.caracteristica;
                    // Month m of the file's columns is compared, as text, with r.meses[m]. The
                    // comparison stops at the first mismatch.
                    static const char* const kMeses[] = {
                        "realizadaJaneiro", "realizadaFevereiro", "realizadaMarco",
                        "realizadaAbril",   "realizadaMaio",      "realizadaJunho",
                        "realizadaJulho",   "realizadaAgosto",    "realizadaSetembro",
                        "realizadaOutubro", "realizadaNovembro",  "realizadaDezembro"};
                    for (std::size_t m = 0; m < 12 && iguais; ++m)
                        iguais = copia.value(kMeses[m]).toText() == r.meses[m];
                }
            }
            std::printf(
                "uma consulta por mês e nível: %d consultas, %.3f s (%.1f vezes Receita); "
                "registros %s\n",
                statements, tempoLento, receita > 0 ? tempoLento / receita : 0.0,
                iguais ? "iguais" : "DIFERENTES");
            // On a mismatch the control sum is not printed and the exit status is 1; bad arguments
            // exit with 2.
            if (!iguais) return 1;
        }
        std::printf("(soma de controle %lld)\n", static_cast<long long>(soma));
    } catch (const std::exception& e) {
        // Any exception from creation, the session or a generation ends with status 1.
        std::fprintf(stderr, "erro: %s\n", e.what());
        return 1;
    }
    return 0;
}
