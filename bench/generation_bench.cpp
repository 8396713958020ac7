// A whole generation run on the demo installation, each generator against the engine's
// own limit for the same work, and the memory of the run. Run by bench/run.
//
// For every reference asked:
//  1. `sicapto gerar` as a user runs it, in its own process: wall time and peak RSS, on
//     the large installation and on the small one (memory must not grow with rows);
//  2. in this process, the run as the program makes it (gates, fix-ups, every generator of
//     the order table that runs for the reference), each generator timed as the run calls
//     it; a first run records every statement each part of the run asks of the database,
//     and the limit of a part is those statements run again with every row fetched and
//     nothing else done (changes executed), through the same connection.
// Each round times the run and then the limits, side by side; the ratios are medians of
// the rounds' ratios (the machine is shared and noisy: what counts is what was measured
// together).
//
// generation_bench [--demo PASTA] [--base PASTA] [--escala N] [--escala-base N]
//                  [--maior PASTA --escala-maior N]
//                  [--referencia RR]... [--entidade N] [--rodadas N] [--comandos N]
// --demo: the installation measured (default: a folder named after --escala, 100, in the
// temporary folder; laid out when missing); --base: the small one for the memory
// comparison (--escala-base, 10); --escala-maior: a larger one (--maior, or a folder named
// after it), run once per reference: the peak must not grow from --escala to it;
// --comandos N also lists the N slowest statements of each
// part, each timed alone. The last line reads "total ratio X.XX, peak RSS N MB":
// the ratio of the first reference's whole run, the largest peak of `sicapto gerar`.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>

#include "app/Settings.h"
#include "bench/BenchSupport.h"
#include "generation/FileAssurance.h"
#include "files/GeneratorTable.h"
#include "generation/ErrorLog.h"
#include "generation/GenerationRun.h"
#include "generation/FileGenerator.h"

using namespace kumba;
using namespace kumba::bench;

extern char** environ;

namespace {

struct Options {
    QString demo;
    QString base;
    int escala = 100;
    int escalaBase = 10;
    QString maior;        // a larger installation, where memory must have stopped growing
    int escalaMaior = 0;  // 0: none measured
    QStringList referencias;
    QString entidade = "1";
    int rodadas = 3;
    int comandos = 0;  // the slowest statements of each part shown
};

// --- sicapto gerar in its own process ------------------------------------------------

struct Processo {
    double segundos = 0;
    double picoMb = 0;
    int status = -1;
};

QString sicaptoPath() {
    return QFileInfo(QFileInfo("/proc/self/exe").canonicalFilePath()).absolutePath() + "/sicapto";
}

Processo rodaSicapto(const QString& home, const QString& referencia, const QString& entidade) {
    QTemporaryDir saida;
    const QByteArray programa = sicaptoPath().toLocal8Bit();
    std::vector<QByteArray> args{programa,
                                 "--home",
                                 home.toLocal8Bit(),
                                 "gerar",
                                 "-r",
                                 referencia.toLatin1(),
                                 "-e",
                                 entidade.toLatin1(),
                                 "-d",
                                 saida.path().toLocal8Bit()};
    std::vector<char*> argv;
    for (QByteArray& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&acoes, 2, "/dev/null", O_WRONLY, 0);
    Processo p;
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, programa.constData(), &acoes, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage uso{};
        if (wait4(pid, &status, 0, &uso) == pid) {
            p.segundos = static_cast<double>(timer.nsecsElapsed()) / 1e9;
            p.picoMb = static_cast<double>(uso.ru_maxrss) / 1024.0;
            p.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
    }
    posix_spawn_file_actions_destroy(&acoes);
    return p;
}

// Median wall time and RSS of `rodadas` runs; the status of the last.
Processo medianaSicapto(const QString& home, const QString& referencia, const QString& entidade,
                        int rodadas) {
    std::vector<double> tempos, picos;
    Processo ultimo;
    for (int i = 0; i < rodadas; ++i) {
        ultimo = rodaSicapto(home, referencia, entidade);
        tempos.push_back(ultimo.segundos);
        picos.push_back(ultimo.picoMb);
    }
    return {median(tempos), median(picos), ultimo.status};
}

// --- the run in this process ------------------------------------------------------------

// The peak resident memory of this process since the last reset, in MB.
void zeraPico() {
    QFile clear("/proc/self/clear_refs");
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}
double picoMb() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ')[0].toDouble() / 1024;
    return 0;
}

struct Comando {
    StatementCall::Kind kind;
    QByteArray sql;
    std::vector<FieldValue> parameters;
};

// The statement again, every row fetched and nothing else done; a change executed.
qint64 refaz(DatabaseSession& session, const Comando& c) {
    switch (c.kind) {
        case StatementCall::Kind::Rows:
            return plainFetch(session, c.sql, c.parameters);
        case StatementCall::Kind::FirstRow:
            return session.cursor(c.sql, c.parameters)->fetch() ? 1 : 0;
        case StatementCall::Kind::Change:
            session.execute(c.sql, c.parameters);
            break;
    }
    return 0;
}

// A part's changes are replayed in one transaction, as the run makes them (committing each
// on its own would time the commits, not the changes).
qint64 refaz(DatabaseSession& session, const std::vector<Comando>& comandos) {
    qint64 linhas = 0;
    std::optional<ChangeTransaction> mudancas;
    for (const Comando& c : comandos) {
        if (c.kind != StatementCall::Kind::Change) {
            linhas += refaz(session, c);
            continue;
        }
        if (!mudancas) mudancas.emplace(session);
        mudancas->execute(c.sql, c.parameters);
    }
    if (mudancas) mudancas->commit();
    return linhas;
}

// The slowest statements of a part, with their time alone (--comandos).
void mostraMaisLentos(DatabaseSession& session, const QString& parte,
                      const std::vector<Comando>& comandos, int quantos) {
    std::vector<std::pair<double, const Comando*>> tempos;
    for (const Comando& c : comandos) tempos.emplace_back(seconds([&] { refaz(session, c); }), &c);
    std::sort(tempos.begin(), tempos.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    if (tempos.size() > static_cast<std::size_t>(quantos)) tempos.resize(quantos);
    for (const auto& [tempo, c] : tempos)
        std::printf("  %-26s %8.1f ms  %s\n", qPrintable(parte), tempo * 1000,
                    c->sql.simplified().left(110).constData());
}

// A part of the run: one generator, or what the run does around them (input checks,
// gates, fix-ups, the end of the run).
struct Parte {
    QString nome;
    std::vector<Comando> comandos;
    qint64 registros = 0;
    qint64 linhasLimite = 0;
    double pico = 0;
    std::vector<double> tempos, limites, razoes;
    double tempoDaRodada = 0;
};

// Below this limit (seconds) a generator's work is a few rows, and its time is mostly
// the fixed cost of creating a file (open, write, rename: about 0.1 ms) that a bare fetch
// does not have; the largest ratio is also given for the generators above it.
constexpr double kTrabalhoMensuravel = 0.010;

struct Resultado {
    double razaoTotal = 0;
    double parteDaAutoverificacao = 0;  // the self-check's share of the run
    double maiorRazao = 0;
    QString maiorNome;
    double maiorRazaoMensuravel = 0;
    QString maiorNomeMensuravel;
};

Resultado medeReferencia(const Options& o, const QString& referencia) {
    DatabaseSession session;
    session.open();
    ErrorLog log;
    QuietFrontEnd ui;
    QTemporaryDir saida;

    std::vector<Parte> partes(1);
    partes[0].nome = "verificações, acertos, fim";
    std::size_t atual = 0;
    bool gravando = false;
    session.setStatementObserver([&](const StatementCall& call) {
        if (gravando) partes[atual].comandos.push_back({call.kind, call.sql, call.parameters});
    });
    // Each generator timed as the run calls it, through the run's step observer.
    std::map<QByteArray, std::size_t> indices;
    for (const GeneratorStep& passo : generatorTable()) {
        if (!runsFor(passo, referencia)) continue;
        indices[passo.name()] = partes.size();
        partes.push_back({});
        partes.back().nome = passo.name();
    }
    QElapsedTimer relogio;
    std::size_t antes = 0;
    auto observador = [&](GenerationRun& run) {
        return [&](const FileGenerator& gerador, bool comecando) {
            const std::size_t indice = indices.at(gerador.operation);
            Parte& parte = partes[indice];
            if (comecando) {
                antes = run.statusList().size();
                atual = indice;
                zeraPico();
                relogio.start();
                return;
            }
            parte.tempoDaRodada = static_cast<double>(relogio.nsecsElapsed()) / 1e9;
            parte.pico = std::max(parte.pico, picoMb());
            parte.registros = 0;
            for (std::size_t i = antes; i < run.statusList().size(); ++i)
                parte.registros += run.statusList()[i].registros.toLongLong();
            atual = 0;
        };
    };

    std::unique_ptr<GenerationRun> ultima;  // the last run, for timing its assurance again
    auto corrida = [&]() {
        ultima = std::make_unique<GenerationRun>(session, log, ui, generatorTable());
        GenerationRun& run = *ultima;
        run.setStepObserver(observador(run));
        const GenerationResult r = run.gerar({referencia, o.entidade, saida.path()});
        if (r.kind != GenerationResult::Kind::Generated)
            throw std::runtime_error("a geração não chegou aos arquivos (referência " +
                                     referencia.toStdString() + ")");
    };

    // The first run records the statements and warms the caches.
    gravando = true;
    corrida();
    gravando = false;
    for (Parte& parte : partes) parte.linhasLimite = refaz(session, parte.comandos);

    std::vector<double> totais, limitesTotais, razoesTotais, autoverificacao, manifesto;
    double picoDaCorrida = 0;
    for (int rodada = 0; rodada < o.rodadas; ++rodada) {
        zeraPico();
        const double total = seconds(corrida);
        picoDaCorrida = std::max(picoDaCorrida, picoMb());
        double geradores = 0;
        for (std::size_t i = 1; i < partes.size(); ++i) geradores += partes[i].tempoDaRodada;
        partes[0].tempoDaRodada = total - geradores;
        double limiteTotal = 0;
        for (Parte& parte : partes) {
            const double limite = seconds([&] { refaz(session, parte.comandos); });
            limiteTotal += limite;
            parte.tempos.push_back(parte.tempoDaRodada);
            parte.limites.push_back(limite);
            parte.razoes.push_back(parte.tempoDaRodada / limite);
        }
        // The self-check and the manifest the run made, made again alone: the same
        // functions over the same files.
        const RunAssurance& garantia = *ultima->assurance();
        autoverificacao.push_back(seconds([&] {
            for (const FileAssurance& f : garantia.files())
                assureFile(garantia.runFolder() + "/" + f.fileName, *f.layout);
        }));
        manifesto.push_back(
            seconds([&] { garantia.writeManifest(ultima->context(), session.database(), log); }));
        totais.push_back(total);
        limitesTotais.push_back(limiteTotal);
        razoesTotais.push_back(total / limiteTotal);
    }

    std::printf("\nreferência %s, entidade %s: medianas de %d rodadas\n", qPrintable(referencia),
                qPrintable(o.entidade), o.rodadas);
    std::printf("%-28s %10s %9s %11s %11s %7s %8s\n", "parte", "registros", "comandos",
                "gerador ms", "limite ms", "razão", "pico MB");
    Resultado resultado;
    qint64 registros = 0;
    std::size_t comandos = 0;
    for (const Parte& parte : partes) {
        const bool geral = &parte == &partes[0];
        const double razao = median(parte.razoes);
        // A part that asked nothing of the database has no limit to compare with (its
        // "ratio" would be its time over the timer's noise).
        const bool semLimite = parte.comandos.empty();
        std::printf("%-28s %10lld %9zu %11.1f %11.1f %7s %8s\n", qPrintable(parte.nome),
                    static_cast<long long>(parte.registros), parte.comandos.size(),
                    median(parte.tempos) * 1000, median(parte.limites) * 1000,
                    semLimite ? "-" : qPrintable(QString::number(razao, 'f', 2)),
                    geral ? "" : qPrintable(QString::number(parte.pico, 'f', 1)));
        registros += parte.registros;
        comandos += parte.comandos.size();
        if (geral) continue;
        // A generator resets the peak when it starts: the run's peak is the largest seen.
        picoDaCorrida = std::max(picoDaCorrida, parte.pico);
        if (semLimite) continue;
        if (razao > resultado.maiorRazao) {
            resultado.maiorRazao = razao;
            resultado.maiorNome = parte.nome;
        }
        if (median(parte.limites) >= kTrabalhoMensuravel &&
            razao > resultado.maiorRazaoMensuravel) {
            resultado.maiorRazaoMensuravel = razao;
            resultado.maiorNomeMensuravel = parte.nome;
        }
    }
    resultado.razaoTotal = median(razoesTotais);
    std::printf("%-28s %10lld %9zu %11.1f %11.1f %7.2f %8.1f\n", "corrida inteira",
                static_cast<long long>(registros), comandos, median(totais) * 1000,
                median(limitesTotais) * 1000, resultado.razaoTotal, picoDaCorrida);
    resultado.parteDaAutoverificacao = median(autoverificacao) / median(totais);
    std::printf("autoverificação dos arquivos %.1f ms (%.1f %% da corrida), manifesto %.1f ms\n",
                median(autoverificacao) * 1000, resultado.parteDaAutoverificacao * 100,
                median(manifesto) * 1000);
    if (o.comandos > 0) {
        std::printf("comandos mais lentos de cada parte:\n");
        for (const Parte& parte : partes)
            mostraMaisLentos(session, parte.nome, parte.comandos, o.comandos);
    }
    std::fflush(stdout);
    return resultado;
}

const char* marca(bool ok) { return ok ? "atingido" : "NÃO ATINGIDO"; }

}  // namespace

int main(int argc, char** argv) {
    // The embedded engine as the database's owner, here and in the sicapto processes: the
    // credentials the server's test user leaves in the environment (bench/run measures the
    // numbering through the server too) would be refused the demo's tables.
    qunsetenv("ISC_USER");
    qunsetenv("ISC_PASSWORD");
    Options o;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const QString valor = i + 1 < argc ? QString::fromLocal8Bit(argv[i + 1]) : QString();
        if (arg == "--demo")
            o.demo = valor;
        else if (arg == "--base")
            o.base = valor;
        else if (arg == "--escala")
            o.escala = valor.toInt();
        else if (arg == "--escala-base")
            o.escalaBase = valor.toInt();
        else if (arg == "--maior")
            o.maior = valor;
        else if (arg == "--escala-maior")
            o.escalaMaior = valor.toInt();
        else if (arg == "--referencia")
            o.referencias << valor;
        else if (arg == "--entidade")
            o.entidade = valor;
        else if (arg == "--rodadas")
            o.rodadas = std::max(1, valor.toInt());
        else if (arg == "--comandos")
            o.comandos = std::max(0, valor.toInt());
        else {
            std::fprintf(stderr, "argumento desconhecido: %s\n", argv[i]);
            return 3;
        }
        ++i;
    }
    if (o.escala <= 0 || o.escalaBase <= 0 || o.escalaMaior < 0) {
        std::fprintf(stderr, "escala inválida\n");
        return 3;
    }
    if (o.demo.isEmpty()) o.demo = demoFolder(o.escala);
    if (o.base.isEmpty()) o.base = demoFolder(o.escalaBase);
    if (o.referencias.isEmpty()) o.referencias = {"03", "07", "00"};
    ensureDemo(o.demo, o.escala);
    ensureDemo(o.base, o.escalaBase);
    if (o.escalaMaior > 0) {
        if (o.maior.isEmpty()) o.maior = demoFolder(o.escalaMaior);
        ensureDemo(o.maior, o.escalaMaior);
    }

    // The processes first: the embedded engine lets one process at a time open a database.
    std::printf("sicapto gerar, entidade %s, medianas de %d execuções\n", qPrintable(o.entidade),
                o.rodadas);
    std::printf("%-4s %12s %10s %12s %10s %9s\n", "ref", "escala", "segundos", "pico MB", "escala",
                "pico MB");
    double picoMaximo = 0;
    double maiorCrescimento = 0;
    double crescimentoAcima = 0;  // from the measured installation to the larger one
    std::vector<QString> linhasMaiores;
    for (const QString& referencia : o.referencias) {
        const Processo grande = medianaSicapto(o.demo, referencia, o.entidade, o.rodadas);
        const Processo pequena = medianaSicapto(o.base, referencia, o.entidade, o.rodadas);
        if (grande.status < 0 || grande.status > 2 || pequena.status < 0 || pequena.status > 2) {
            std::fprintf(stderr, "sicapto gerar -r %s terminou com %d / %d\n",
                         qPrintable(referencia), grande.status, pequena.status);
            return 1;
        }
        std::printf("%-4s %12d %10.3f %12.1f %10d %9.1f  (%+.0f %%)\n", qPrintable(referencia),
                    o.escala, grande.segundos, grande.picoMb, o.escalaBase, pequena.picoMb,
                    (grande.picoMb / pequena.picoMb - 1) * 100);
        picoMaximo = std::max(picoMaximo, grande.picoMb);
        maiorCrescimento = std::max(maiorCrescimento, grande.picoMb / pequena.picoMb - 1);
        if (o.escalaMaior > 0) {
            // One run: a peak varies little, and a run at this size takes a minute or two.
            const Processo maior = medianaSicapto(o.maior, referencia, o.entidade, 1);
            if (maior.status < 0 || maior.status > 2) {
                std::fprintf(stderr, "sicapto gerar -r %s (escala %d) terminou com %d\n",
                             qPrintable(referencia), o.escalaMaior, maior.status);
                return 1;
            }
            picoMaximo = std::max(picoMaximo, maior.picoMb);
            crescimentoAcima = std::max(crescimentoAcima, maior.picoMb / grande.picoMb - 1);
            linhasMaiores.push_back(QString::asprintf(
                "%-4s %12d %10.3f %12.1f  (%+.0f %% sobre a escala %d)", qPrintable(referencia),
                o.escalaMaior, maior.segundos, maior.picoMb,
                (maior.picoMb / grande.picoMb - 1) * 100, o.escala));
        }
    }
    for (const QString& linha : linhasMaiores) std::printf("%s\n", qPrintable(linha));
    std::fflush(stdout);

    setProgramFolder(o.demo);
    std::vector<Resultado> resultados;
    for (const QString& referencia : o.referencias)
        resultados.push_back(medeReferencia(o, referencia));

    Resultado maior;
    for (const Resultado& r : resultados) {
        if (r.maiorRazao > maior.maiorRazao) {
            maior.maiorRazao = r.maiorRazao;
            maior.maiorNome = r.maiorNome;
        }
        if (r.maiorRazaoMensuravel > maior.maiorRazaoMensuravel) {
            maior.maiorRazaoMensuravel = r.maiorRazaoMensuravel;
            maior.maiorNomeMensuravel = r.maiorNomeMensuravel;
        }
    }
    const double razaoTotal = resultados.front().razaoTotal;
    std::printf("\nalvos:\n");
    for (std::size_t i = 0; i < resultados.size(); ++i)
        std::printf("  razão total da corrida (%s) %.2f <= 1,10: %s\n",
                    qPrintable(o.referencias[static_cast<qsizetype>(i)]), resultados[i].razaoTotal,
                    marca(resultados[i].razaoTotal <= 1.1));
    std::printf("  maior razão de um gerador (%s) %.2f <= 1,60: %s\n", qPrintable(maior.maiorNome),
                maior.maiorRazao, marca(maior.maiorRazao <= 1.6));
    std::printf("  maior razão de um gerador de %.0f ms ou mais de limite (%s) %.2f <= 1,30: %s\n",
                kTrabalhoMensuravel * 1000, qPrintable(maior.maiorNomeMensuravel),
                maior.maiorRazaoMensuravel, marca(maior.maiorRazaoMensuravel <= 1.3));
    std::printf("  pico RSS de sicapto gerar %.0f MB <= 100: %s\n", picoMaximo,
                marca(picoMaximo <= 100));
    if (o.escalaMaior > 0) {
        // Between the small installation and the measured one the engine's sort areas (about
        // 10 MB, which it never lets grow further) and the numbering's batch fill up; what
        // grows with the rows shows past them.
        std::printf(
            "  crescimento do pico da escala %d para a %d: %+.0f %% (as áreas de "
            "ordenação do motor, limitadas, enchem entre elas)\n",
            o.escalaBase, o.escala, maiorCrescimento * 100);
        std::printf("  crescimento do pico da escala %d para a %d: %+.0f %% <= 10 %%: %s\n",
                    o.escala, o.escalaMaior, crescimentoAcima * 100,
                    marca(crescimentoAcima <= 0.10));
    } else {
        std::printf("  crescimento do pico da escala %d para a %d: %+.0f %% <= 10 %%: %s\n",
                    o.escalaBase, o.escala, maiorCrescimento * 100,
                    marca(maiorCrescimento <= 0.10));
    }
    double autoverificacao = 0;
    for (const Resultado& r : resultados)
        autoverificacao = std::max(autoverificacao, r.parteDaAutoverificacao);
    std::printf("  autoverificação dos arquivos %.1f %% da corrida <= 5 %%: %s\n",
                autoverificacao * 100, marca(autoverificacao <= 0.05));
    std::printf("total ratio %.2f, peak RSS %.0f MB\n", razaoTotal, picoMaximo);
    return 0;
}
