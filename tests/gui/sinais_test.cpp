// `kumba` as the system ends it: SIGTERM (a session logout) and SIGINT close the program
// within two seconds, with status 130, whatever is open; a run in progress stops as the
// program ending, so the entity's diary lock stays where it was.
//
// The states a person leaves the program in (a run half done, a message box waiting, a
// report in preview, a parameter window with a box over it, the folder picker) are played
// by this test program itself in a child process: it starts as kumba's main does, puts its
// windows in the state the scenario names, prints "PRONTO", and waits for the signal.

#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/DatabaseSession.h"
#include "app/Settings.h"
#include "desktop/Caixas.h"
#include "desktop/Encerramento.h"
#include "desktop/Programa.h"
#include "desktop/TFrmGerador.h"
#include "desktop/TFrmPrincipalKUMBA.h"
#include "desktop/TfrmAppException.h"
#include "desktop/parameters/Cadastros.h"
#include "generation/ErrorLog.h"
#include "generation/SignalWatcher.h"
#include "tests/TestSupport.h"
#include "tests/gui/GuiTestSupport.h"

using namespace kumba;

namespace {

constexpr char kCenario[] = "KUMBA_SINAIS_CENARIO";
constexpr char kInstalacao[] = "KUMBA_SINAIS_INSTALACAO";
constexpr char kSaida[] = "KUMBA_SINAIS_SAIDA";
// What the program says when it had to end without its window's thread.
constexpr char kSemAJanela[] = "sem esperar a janela";

// The child's watcher, made before main as kumba's main makes it first thing (before any
// thread starts, so that the signals reach it alone).
std::unique_ptr<SignalWatcher>& vigia() {
    static std::unique_ptr<SignalWatcher> watcher;
    return watcher;
}
[[maybe_unused]] const bool g_vigiaDoFilho = [] {
    if (std::getenv(kCenario) != nullptr) vigia() = std::make_unique<SignalWatcher>();
    return true;
}();

void pronto() {
    std::printf("PRONTO\n");
    std::fflush(stdout);
}

// Calls `quando` every few milliseconds until it says it is done.
void repete(QObject* contexto, std::function<bool()> quando) {
    auto* timer = new QTimer(contexto);
    QObject::connect(timer, &QTimer::timeout, contexto, [timer, quando] {
        if (quando()) timer->stop();
    });
    timer->start(10);
}

// The generator window with reference 01 of entity 1 and the output folder chosen.
TFrmGerador* geradorPronto(TFrmPrincipalKUMBA& principal) {
    principal.GeradorXML();
    auto* gerador = qobject_cast<TFrmGerador*>(principal.filho());
    auto* referencias = gerador->findChild<QComboBox*>(QStringLiteral("CbRef"));
    referencias->setCurrentIndex(referencias->findText("01", Qt::MatchStartsWith));
    auto* entidades = gerador->findChild<QComboBox*>(QStringLiteral("CbEnt"));
    entidades->setCurrentIndex(entidades->findText("00001", Qt::MatchStartsWith));
    gerador->findChild<QLineEdit*>(QStringLiteral("EdtLocal"))
        ->setText(qEnvironmentVariable(kSaida) + "/");
    return gerador;
}

// Puts the program in the state of `cenario`; "PRONTO" once it is there.
void prepara(const QString& cenario, TFrmPrincipalKUMBA& principal) {
    if (cenario == "corrida") {
        // A run in the middle of its files: its fifth generator holds until the signal.
        TFrmGerador* gerador = geradorPronto(principal);
        int chamados = 0;
        gerador->run().setStepObserver([chamados](const FileGenerator&, bool comecando) mutable {
            if (!comecando || ++chamados != 5) return;
            pronto();
            QElapsedTimer espera;
            espera.start();
            while (!vigia()->received() && espera.elapsed() < 30000) QThread::msleep(5);
        });
        gerador->findChild<QPushButton*>(QStringLiteral("RzBitBtn1"))->click();
    } else if (cenario == "mensagem-da-corrida") {
        // The run's final message, waiting for its OK (the run waits for it too).
        TFrmGerador* gerador = geradorPronto(principal);
        gerador->findChild<QPushButton*>(QStringLiteral("RzBitBtn1"))->click();
        repete(&principal, [] {
            if (!qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) return false;
            pronto();
            return true;
        });
    } else if (cenario == "previa") {
        // The error log in its print preview.
        QTimer::singleShot(0, &principal, [&principal] { principal.LogDeErros(); });
        repete(&principal, [] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->inherits("QPrintPreviewDialog") || !modal->isVisible())
                return false;
            pronto();
            return true;
        });
    } else if (cenario == "janela-de-parametros") {
        // A parameter window in edit mode with a question over it.
        QTimer::singleShot(0, &principal, [&principal] { principal.TipoUnidOrcam(); });
        repete(&principal, [] {
            auto* janela = qobject_cast<TFrmUnidOrc*>(QApplication::activeModalWidget());
            if (!janela || !janela->isVisible()) return false;
            janela->BtnAlterar->click();
            QTimer::singleShot(0, janela, [janela] {
                caixas().pergunta(janela, QStringLiteral("Aviso"), QStringLiteral("Continuar?"));
            });
            repete(janela, [] {
                if (!qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) return false;
                pronto();
                return true;
            });
            return true;
        });
    } else if (cenario == "seletor-de-pasta") {
        // Qt's folder picker over the generator window.
        TFrmGerador* gerador = geradorPronto(principal);
        QTimer::singleShot(0, gerador, [gerador] {
            gerador->findChild<QToolButton*>(QStringLiteral("sb"))->click();
        });
        repete(&principal, [] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->inherits("QFileDialog") || !modal->isVisible()) return false;
            pronto();
            return true;
        });
    }
}

// The child: kumba's main, with the scenario's state; ends the process with the program's
// status.
class CenarioDoFilho : public ::testing::Environment {
  public:
    void SetUp() override {
        const QString cenario = qEnvironmentVariable(kCenario);
        if (cenario.isEmpty() || !vigia()) return;
        setProgramFolder(qEnvironmentVariable(kInstalacao));
        usaPortuguesDoBrasil(*QCoreApplication::instance());
        int status = 0;
        {
            Programa programa;
            programa.arquivoDoPrograma = QCoreApplication::applicationFilePath();
            TfrmAppException::instancia().setSessao(&programa.DM);
            TFrmPrincipalKUMBA principal(programa);
            encerraComSinais(*vigia());
            principal.resize(1280, 800);
            principal.show();
            // Once the first showing has opened the connection.
            repete(&principal, [&] {
                if (!programa.DM.isOpen()) return false;
                prepara(cenario, principal);
                return true;
            });
            status = terminaPrograma(principal, QApplication::exec());
            TfrmAppException::instancia().setSessao(nullptr);
        }
        std::fflush(stdout);
        std::exit(status);
    }
};
[[maybe_unused]] ::testing::Environment* const g_cenario =
    ::testing::AddGlobalTestEnvironment(new CenarioDoFilho);

struct Fim {
    bool terminou = false;
    QProcess::ExitStatus como = QProcess::CrashExit;
    int status = -1;
    QString erros;
};

// Starts the child in `cenario`, waits for its "PRONTO", sends `sinal` and gives how it
// ended within two seconds.
Fim sinalNoCenario(const QString& cenario, int sinal, const QString& saida) {
    QProcess filho;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kCenario, cenario);
    env.insert(kInstalacao, test::instalacaoDemo());
    env.insert(kSaida, saida);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    filho.setProcessEnvironment(env);
    // One test to run, so that the environments are set up; the child never gets to it.
    filho.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=KumbaSignals.SigtermAndSigintCloseTheProgramWithinTwoSeconds"});
    Fim fim;
    if (!filho.waitForStarted()) return fim;
    QByteArray saidaDoFilho;
    QElapsedTimer espera;
    espera.start();
    while (!saidaDoFilho.contains("PRONTO") && espera.elapsed() < 120000 &&
           filho.state() == QProcess::Running) {
        filho.waitForReadyRead(100);
        saidaDoFilho += filho.readAllStandardOutput();
    }
    if (!saidaDoFilho.contains("PRONTO")) {
        ADD_FAILURE() << cenario.toStdString()
                      << ": o filho não chegou ao estado; saída: " << saidaDoFilho.toStdString()
                      << filho.readAllStandardError().toStdString();
        filho.kill();
        filho.waitForFinished();
        return fim;
    }
    ::kill(static_cast<pid_t>(filho.processId()), sinal);
    fim.terminou = filho.waitForFinished(2000);
    if (!fim.terminou) {
        filho.kill();
        filho.waitForFinished();
        return fim;
    }
    fim.como = filho.exitStatus();
    fim.status = filho.exitCode();
    fim.erros = QString::fromLocal8Bit(filho.readAllStandardError());
    return fim;
}

}  // namespace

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

// SIGTERM in the middle of a run: the run stops as the program ending, not as a Cancela&r,
// so the entity's diary lock stays where it was (a Cancela&r would move it to the end of
// the period), and the program ends with 130.
TEST(KumbaSignals, ARunEndedBySigtermLeavesTheDiaryLockAsItWas) {
    test::instalacaoDemo();
    auto trava = [] {
        DatabaseSession session;
        session.open();
        return session.scalar("SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = 1").toDate();
    };
    {
        DatabaseSession session;
        session.open();
        session.execute("UPDATE TABEMPRESA SET TRAVADIARIO = '2017-01-31' WHERE EMPRESA = 1");
    }
    test::TempFolder saida;
    const Fim fim = sinalNoCenario("corrida", SIGTERM, saida.path());
    ASSERT_TRUE(fim.terminou) << "ainda rodando 2 s após o sinal";
    EXPECT_EQ(fim.como, QProcess::NormalExit);
    EXPECT_EQ(fim.status, 130);
    EXPECT_FALSE(fim.erros.contains(kSemAJanela)) << fim.erros.toStdString();
    EXPECT_EQ(trava(), QDate(2017, 1, 31));
    // The files of the period were not all written; none is left half written.
    for (const QFileInfo& arquivo :
         QDir(saida.path("BIM012017")).entryInfoList(QDir::Files | QDir::Hidden))
        EXPECT_TRUE(arquivo.fileName().endsWith(".xml", Qt::CaseInsensitive))
            << arquivo.fileName().toStdString();
}

// Whatever the program shows, a signal ends it within two seconds with status 130, through
// its window's thread (the boxes and windows close unanswered).
TEST(KumbaSignals, ASignalEndsTheProgramWhateverIsOpen) {
    test::instalacaoDemo();
    {
        // A log for the preview.
        ErrorLog log;
        log.append("Empenho.xml", Severity::Impeditivo, "Empenho sem credor", "Informe o credor do empenho.");
        ASSERT_TRUE(log.save(ErrorLog::filePath()).ok);
    }
    const struct {
        const char* cenario;
        int sinal;
    } casos[] = {
        {"mensagem-da-corrida", SIGTERM},
        {"previa", SIGTERM},
        {"janela-de-parametros", SIGINT},
        {"seletor-de-pasta", SIGTERM},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.cenario);
        test::TempFolder saida;
        const Fim fim = sinalNoCenario(QString::fromLatin1(caso.cenario), caso.sinal, saida.path());
        EXPECT_TRUE(fim.terminou) << "ainda rodando 2 s após o sinal";
        EXPECT_EQ(fim.como, QProcess::NormalExit);
        EXPECT_EQ(fim.status, 130);
        EXPECT_FALSE(fim.erros.contains(kSemAJanela)) << fim.erros.toStdString();
    }
}
