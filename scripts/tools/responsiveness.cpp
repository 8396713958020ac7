// Measures how the generator window behaves during a run: the time of a run through the
// window against the same run through `sicapto gerar`, how long the window's event loop
// goes without turning during the run, and how long a click on "Cancela&r" takes to stop
// the run. Run by scripts/responsiveness; prints the figures.
//
// Usage: kumba_responsiveness INSTALLATION [REFERENCE] [REPETITIONS] [ENTITY]
//                             [--sem-cancelamento]
// --sem-cancelamento leaves out the clicks on "Cancela&r" (bench/run times runs only).

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/Settings.h"
#include "desktop/Caixas.h"
#include "desktop/Programa.h"
#include "desktop/TFrmGerador.h"
#include "desktop/TfrmAppException.h"

using namespace kumba;

namespace {

// Messages are answered at once and reports closed unseen: only the run is timed.
class CaixasMudas : public Caixas {
  public:
    void mensagem(QWidget*, const RunMessage& message) override { ultima = message.text; }
    bool pergunta(QWidget*, const QString&, const QString&) override { return false; }
    void visualiza(QWidget*, const ReportDocument&) override {}
    QString escolhePasta(QWidget*, const QString&, const QString&) override { return {}; }
    QString ultima;
};

double mediana(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The program's application, which also adds up the time its thread spends handling events:
// a long pause of the event loop is either the window's own work or a thread that waited for
// the processor (a busy machine).
class AppMedida : public KumbaApplication {
  public:
    using KumbaApplication::KumbaApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (nivel_ > 0) return encaixado(receiver, event);
        QElapsedTimer relogio;
        relogio.start();
        const bool tratado = encaixado(receiver, event);
        ocupado += relogio.nsecsElapsed() / 1e6;
        return tratado;
    }
    double ocupado = 0;  // milliseconds spent handling events

  private:
    bool encaixado(QObject* receiver, QEvent* event) {
        ++nivel_;
        const bool tratado = KumbaApplication::notify(receiver, event);
        --nivel_;
        return tratado;
    }
    int nivel_ = 0;
};

struct Janela {
    double ms = 0;              // click to the end of the run
    double maiorPausa = 0;      // the longest time the event loop did not turn during the run
    double ocupadoNaPausa = 0;  // of it, the time the window's thread handled events
    int linhas = 0;
    qint64 cancelamento = -1;
};

// One run through a new generator window; `cancelarApos` > 0 clicks Cancela&r that many
// milliseconds after the click on "&Gerar Arquivos".
Janela geraPelaJanela(Programa& programa, const QString& referencia, const QString& entidade,
                      const QString& saida, int cancelarApos) {
    TFrmGerador janela(programa);
    janela.resize(1000, 700);
    janela.show();
    auto* ref = janela.findChild<QComboBox*>(QStringLiteral("CbRef"));
    ref->setCurrentIndex(ref->findText(referencia, Qt::MatchStartsWith));
    auto* ent = janela.findChild<QComboBox*>(QStringLiteral("CbEnt"));
    ent->setCurrentIndex(
        ent->findText(QStringLiteral("%1 - ").arg(entidade.toInt(), 5, 10, QLatin1Char('0')),
                      Qt::MatchStartsWith));
    janela.findChild<QLineEdit*>(QStringLiteral("EdtLocal"))->setText(saida + "/");
    // The window shown and painted before the click: its first painting is not the run's.
    QElapsedTimer assenta;
    assenta.start();
    while (assenta.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    Janela resultado;
    QEventLoop loop;
    QObject::connect(&janela, &TFrmGerador::geracaoTerminada, &loop, &QEventLoop::quit);
    QElapsedTimer pulso;
    QTimer batida;
    batida.setInterval(5);
    auto* app = static_cast<AppMedida*>(QCoreApplication::instance());
    QObject::connect(&batida, &QTimer::timeout, [&] {
        const double pausa = pulso.nsecsElapsed() / 1e6;
        if (pausa > resultado.maiorPausa) {
            resultado.maiorPausa = pausa;
            resultado.ocupadoNaPausa = app->ocupado;
        }
        app->ocupado = 0;
        pulso.restart();
    });
    if (cancelarApos > 0)
        QTimer::singleShot(cancelarApos, &janela, [&] {
            if (janela.emExecucao())
                janela.findChild<QPushButton*>(QStringLiteral("RzBitBtn2"))->click();
        });
    QElapsedTimer relogio;
    relogio.start();
    pulso.start();
    app->ocupado = 0;
    batida.start();
    janela.findChild<QPushButton*>(QStringLiteral("RzBitBtn1"))->click();
    loop.exec();
    resultado.ms = relogio.nsecsElapsed() / 1e6;
    batida.stop();
    resultado.linhas = janela.findChild<QTableWidget*>(QStringLiteral("lstArqs"))->rowCount();
    resultado.cancelamento = janela.latenciaDoCancelamento();
    return resultado;
}

double geraPeloTerminal(const QString& instalacao, const QString& referencia,
                        const QString& entidade, const QString& saida) {
    QProcess sicapto;
    sicapto.setProgram(QCoreApplication::applicationDirPath() + "/sicapto");
    sicapto.setArguments(
        {"--home", instalacao, "gerar", "-r", referencia, "-e", entidade, "-d", saida + "/"});
    sicapto.setStandardOutputFile(QProcess::nullDevice());
    sicapto.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer relogio;
    relogio.start();
    sicapto.start();
    sicapto.waitForFinished(-1);
    const double ms = relogio.nsecsElapsed() / 1e6;
    if (sicapto.exitStatus() != QProcess::NormalExit || sicapto.exitCode() > 2)
        std::fprintf(stderr, "sicapto gerar terminou com o status %d\n", sicapto.exitCode());
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    AppMedida app(argc, argv);
    QStringList args = app.arguments();
    const bool semCancelamento = args.removeAll(QStringLiteral("--sem-cancelamento")) > 0;
    if (args.size() < 2) {
        std::fprintf(stderr,
                     "Uso: kumba_responsiveness INSTALACAO [REFERENCIA] [REPETICOES] [ENTIDADE] "
                     "[--sem-cancelamento]\n");
        return 3;
    }
    const QString instalacao = QDir(args[1]).absolutePath();
    const QString referencia = args.size() > 2 ? args[2] : QStringLiteral("01");
    const int repeticoes = args.size() > 3 ? std::max(1, args[3].toInt()) : 3;
    const QString entidade = args.size() > 4 ? args[4] : QStringLiteral("1");
    setProgramFolder(instalacao);
    const QString saidaJanela = instalacao + "/saida-janela";
    const QString saidaTerminal = instalacao + "/saida-terminal";
    QDir().mkpath(saidaJanela);
    QDir().mkpath(saidaTerminal);

    CaixasMudas caixas;
    setCaixas(&caixas);
    Programa programa;
    programa.DM.open();
    TfrmAppException::instancia().setSessao(&programa.DM);

    // Alternating, so both meet the same state of the machine's caches.
    std::vector<double> janela, terminal, pausas;
    int linhas = 0;
    for (int i = 0; i < repeticoes; ++i) {
        // The embedded engine gives the database to one process at a time: the window's
        // connection is closed while the command line runs.
        programa.DM.close();
        terminal.push_back(geraPeloTerminal(instalacao, referencia, entidade, saidaTerminal));
        programa.DM.open();
        const Janela j = geraPelaJanela(programa, referencia, entidade, saidaJanela, 0);
        janela.push_back(j.ms);
        pausas.push_back(j.maiorPausa);
        linhas = j.linhas;
        std::printf(
            "repetição %d: sicapto gerar %.0f ms, janela %.0f ms (%d arquivos), maior "
            "pausa do laço de eventos %.1f ms (%.1f ms tratando eventos) [%s]\n",
            i + 1, terminal.back(), j.ms, j.linhas, j.maiorPausa, j.ocupadoNaPausa,
            qPrintable(caixas.ultima));
        std::fflush(stdout);
    }
    const double mt = mediana(terminal), mj = mediana(janela);
    std::printf(
        "mediana: sicapto gerar %.0f ms, janela %.0f ms, diferença %+.1f %%; maior pausa "
        "%.1f ms; %d arquivos\n",
        mt, mj, (mj - mt) / mt * 100.0, *std::max_element(pausas.begin(), pausas.end()), linhas);

    // Cancel at several points of the run.
    std::vector<double> latencias;
    const int pontos = semCancelamento ? 0 : 12;
    for (int ponto = 1; ponto <= pontos; ++ponto) {
        const int apos = std::max(1, static_cast<int>(mj * ponto / (pontos + 1)));
        const Janela j = geraPelaJanela(programa, referencia, entidade, saidaJanela, apos);
        std::printf(
            "cancelar aos %d ms: a geração parou %lld ms depois do clique (%d arquivos "
            "abertos)\n",
            apos, static_cast<long long>(j.cancelamento), j.linhas);
        if (j.cancelamento >= 0) latencias.push_back(static_cast<double>(j.cancelamento));
        std::fflush(stdout);
    }
    if (!latencias.empty())
        std::printf("cancelamento: maior %.0f ms, mediana %.0f ms\n",
                    *std::max_element(latencias.begin(), latencias.end()), mediana(latencias));
    setCaixas(nullptr);
    return 0;
}
