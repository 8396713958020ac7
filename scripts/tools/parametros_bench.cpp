// How fast the parameter windows are on a large installation (not a test): the chart
// search with balances for one entity against one grouped scan of the journal by account,
// and the time each window takes, on the window thread, to show its first rows.
//
// Usage: kumba_parametros_bench INSTALLATION [ENTITY] [ROUNDS]
//   INSTALLATION: a folder with ZEFRA.INI (sicapto demo PASTA --escala 100 makes one)

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

#include "app/DatabaseSession.h"
#include "app/ImportaVinculos.h"
#include "app/Settings.h"
#include "app/TabelaEditavel.h"
#include "desktop/Caixas.h"
#include "desktop/TfrmAppException.h"
#include "desktop/parameters/Cadastros.h"
#include "desktop/parameters/Deducoes.h"
#include "desktop/parameters/Localizadores.h"
#include "desktop/parameters/OrgaoUnidade.h"
#include "desktop/parameters/Publicacao.h"
#include "desktop/parameters/Vinculos.h"

using namespace kumba;

namespace {

// Times the parameter windows against a real installation database. The chart search with balances
// is timed against one grouped scan of the journal, then each window is timed from creation until
// its first rows are counted, with the median of several rounds printed. cpuMs and mede give wall
// and thread CPU milliseconds for any piece of work. CaixasDoBench must be registered with
// setCaixas before any window exists, so message boxes never block. The session opened in main is
// shared by every window and query.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// Both values are in milliseconds: wall-clock time, and CPU time of the calling thread only.
struct Medida {
    double parede = 0;
    double cpu = 0;
};

// The CPU reading is taken just before the timer starts, and nsecsElapsed is divided by 1e6 so
// sub-millisecond differences survive.
Medida mede(const std::function<void()>& trabalho) {
    QElapsedTimer relogio;
    const double cpu0 = cpuMs();
    relogio.start();
    trabalho();
    return {relogio.nsecsElapsed() / 1e6, cpuMs() - cpu0};
}

// Takes a copy, so sorting leaves the caller's vector alone. For an even count it picks the upper
// middle: {3,1,4,2} sorts to 1,2,3,4 and returns 3. An empty vector gives 0.
double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A benchmark runs unattended: a message goes to standard error instead of waiting for a
// click, and a question is answered No.
class CaixasDoBench : public Caixas {
  public:
    void mensagem(QWidget*, const RunMessage& message) override {
        std::fprintf(stderr, "[%s] %s\n", qPrintable(message.title),
                     qPrintable(textoDaCaixa(message.text)));
    }
    // Every question is answered No, so no confirmation step runs during the timing.
    bool pergunta(QWidget*, const QString&, const QString&) override { return false; }
};

}  // namespace

int main(int argc, char** argv) {
    KumbaApplication app(argc, argv);
    CaixasDoBench caixasDoBench;
    // Registered before the session opens, so any message from opening, importing or the windows
    // goes to standard error.
    setCaixas(&caixasDoBench);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "Uso: kumba_parametros_bench INSTALACAO [ENTIDADE] [RODADAS]\n");
        return 3;
    }
    setProgramFolder(args[1]);
    const QString entidade = args.size() > 2 ? args[2] : QStringLiteral("1");
    // A non-numeric round count parses as 0 and is raised to 1.
    const int rodadas = args.size() > 3 ? std::max(1, args[3].toInt()) : 3;

    DatabaseSession session;
    session.open();
    importaVinculosTCE(session);
    const qint64 linhas = session.scalar("SELECT COUNT(*) FROM CONDIA_TCE").toInt();
    std::printf("diário: %lld linhas; entidade %s; %d rodadas (medianas)\n",
                static_cast<long long>(linhas), qPrintable(entidade), rodadas);

    // The chart search with balances for one entity against the grouped scan.
    std::vector<double> varredura, busca;
    TFrmLocalizaPCASP contas(session);
    contas.show();
    // Called once before the loop, so the first timed round does not overlap work started by
    // show(). It is called again inside each round, so the round lasts until the balances are
    // waited for.
    contas.esperaSaldos();
    for (int r = 0; r < rodadas; ++r) {
        varredura.push_back(mede([&] {
                                auto cursor = session.cursor(
                                    "SELECT BALCO, SUM(DEBIT), SUM(CREDI) FROM CONDIA_TCE "
                                    "GROUP BY BALCO");
                                // Every row is fetched, with nothing done with it, so the whole
                                // cost of the grouping query is timed.
                                while (cursor->fetch()) {
                                }
                            }).parede);
        busca.push_back(mede([&] {
                            contas.CALCULA_SALDOS(entidade);
                            contas.esperaSaldos();
                        }).parede);
    }
    // The ratio compares the medians. With a scan of 200 ms and a search of 270 ms, it prints
    // 1.35, within the 1.50 goal. A zero scan time prints 0.
    const double v = mediana(varredura), b = mediana(busca);
    std::printf("varredura agrupada do diário por conta: %8.1f ms\n", v);
    std::printf("busca do plano com saldos da entidade:  %8.1f ms  razão %.2f (meta <= 1.50)\n", b,
                v > 0 ? b / v : 0.0);

    // Each window, from its creation to its first rows on screen, on this thread.
    struct Janela {
        const char* nome;
        std::function<QWidget*()> cria;
        std::function<int(QWidget*)> linhas;
    };
    // Each entry names a window, creates it on the shared session, and counts its rows through
    // that window's own table or list accessor. The cast in each counter matches the type its
    // factory creates.
    const Janela janelas[] = {
        {"TFrmCadVinculo", [&] { return new TFrmCadVinculo(session); },
         [](QWidget* w) { return static_cast<TFrmCadVinculo*>(w)->tabela().rowCount(); }},
        {"TFrmVinculo", [&] { return new TFrmVinculo(session); },
         [](QWidget* w) { return static_cast<TFrmVinculo*>(w)->tabela().rowCount(); }},
        {"TFrmCadSubGrupo", [&] { return new TFrmCadSubGrupo(session); },
         [](QWidget* w) { return static_cast<TFrmCadSubGrupo*>(w)->tabela().rowCount(); }},
        {"TFrmLocGrupo", [&] { return new TFrmLocGrupo(session); },
         [](QWidget* w) { return static_cast<TFrmLocGrupo*>(w)->lista().rowCount(); }},
        {"TFrmLocSubGrupo", [&] { return new TFrmLocSubGrupo(session); },
         [](QWidget* w) { return static_cast<TFrmLocSubGrupo*>(w)->lista().rowCount(); }},
        {"TFrmListaVinculo", [&] { return new TFrmListaVinculo(session); },
         [](QWidget* w) { return static_cast<TFrmListaVinculo*>(w)->lista().rowCount(); }},
        {"TFrmPesquisaEmpresa", [&] { return new TFrmPesquisaEmpresa(session); },
         [](QWidget* w) { return static_cast<TFrmPesquisaEmpresa*>(w)->lista().rowCount(); }},
        {"TFrmLocIdentificador", [&] { return new TFrmLocIdentificador; },
         [](QWidget* w) { return static_cast<TFrmLocIdentificador*>(w)->lista()->rowCount(); }},
        {"TFrmLocalizaPCASP", [&] { return new TFrmLocalizaPCASP(session); },
         [](QWidget* w) { return static_cast<TFrmLocalizaPCASP*>(w)->resultado().rowCount(); }},
        {"TFEntidadeCODLO", [&] { return new TFEntidadeCODLO(session); },
         [](QWidget* w) { return static_cast<TFEntidadeCODLO*>(w)->tabela().rowCount(); }},
        {"TFrmLocOrgaoUnidade",
         [&] {
             auto* unidades = new TFrmLocOrgaoUnidade(session);
             // The filter is applied inside the factory, so its cost falls within the timed
             // interval.
             unidades->filtraEmpresa(1);
             return unidades;
         },
         [](QWidget* w) { return static_cast<TFrmLocOrgaoUnidade*>(w)->lista().rowCount(); }},
        {"TFrmReceitaDed", [&] { return new TFrmReceitaDed(session); },
         [](QWidget* w) { return static_cast<TFrmReceitaDed*>(w)->tabela().rowCount(); }},
        {"TFrmListaReceitaDeducao", [&] { return new TFrmListaReceitaDeducao; },
         [](QWidget* w) { return static_cast<TFrmListaReceitaDeducao*>(w)->lista()->rowCount(); }},
        {"TFrmPublicacao", [&] { return new TFrmPublicacao(session); },
         [](QWidget* w) { return static_cast<TFrmPublicacao*>(w)->tabela().rowCount(); }},
        {"TFrmUnidOrc", [&] { return new TFrmUnidOrc(session); },
         [](QWidget* w) { return static_cast<TFrmUnidOrc*>(w)->tabela().rowCount(); }},
        {"TFrmContaBancaria", [&] { return new TFrmContaBancaria(session); },
         [](QWidget* w) { return static_cast<TFrmContaBancaria*>(w)->tabela().rowCount(); }},
        {"TFrmExtra", [&] { return new TFrmExtra(session); },
         [](QWidget* w) { return static_cast<TFrmExtra*>(w)->tabela().rowCount(); }},
    };
    std::printf("\n%-22s %10s %10s %8s  (meta: primeiras linhas em <= 100 ms)\n", "janela",
                "parede ms", "cpu ms", "linhas");
    for (const Janela& j : janelas) {
        std::vector<double> parede, cpu;
        int n = 0;
        for (int r = 0; r < rodadas; ++r) {
            // Declared inside the round, so the window is destroyed after mede returns and its
            // deletion is not timed.
            std::unique_ptr<QWidget> w;
            const Medida m = mede([&] {
                w.reset(j.cria());
                w->show();
                // One pass of the event loop lets the window's queued work and first painting run
                // before its rows are counted.
                QCoreApplication::processEvents();
                n = j.linhas(w.get());
            });
            parede.push_back(m.parede);
            cpu.push_back(m.cpu);
        }
        // The row count printed comes from the last round.
        std::printf("%-22s %10.1f %10.1f %8d\n", j.nome, mediana(parede), mediana(cpu), n);
    }
    return 0;
}
