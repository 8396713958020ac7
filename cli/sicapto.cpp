// sicapto: the command line of the SICAP generator.

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <exception>

#include "BuildVersion.h"
#include "app/DatabaseSession.h"
#include "app/Firebird.h"
#include "app/Settings.h"
#include "app/SuiteDatabase.h"
#include "cli/Commands.h"
#include "demo/DemoInstallation.h"
#include "generation/SignalWatcher.h"

namespace kumba::cli {

// Matches the exit codes given in the commands' help texts. Cancelled gives 130, the shell's
// convention of 128 plus the number of SIGINT.
int exitStatus(Outcome outcome) {
    switch (outcome) {
        case Outcome::Success:
            return 0;
        case Outcome::GeneratedWithWarnings:
        case Outcome::Deviations:
            return 1;
        case Outcome::GeneratedWithErrors:
            return 2;
        case Outcome::Refused:
            return 3;
        case Outcome::Failed:
            return 4;
        case Outcome::Cancelled:
            return 130;
    }
    // Reached only for a value outside the listed cases, which counts as a failure.
    return 4;
}

QTextStream& out() {
    // Function-local statics create one stream per process on first use. Every command shares it,
    // so buffered output keeps its order.
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

namespace {

// Prints on the standard error and returns Refused, so that callers can write `return
// refuse(...)`.
Outcome refuse(const QString& message) {
    err() << message << Qt::endl;
    return Outcome::Refused;
}

// A table entry. `run` gets the arguments after the command name, and `usage` is shown both in the
// general help and in the command's own help.
struct Command {
    const char* name;
    Outcome (*run)(const QStringList&);
    const char* usage;
    // What `sicapto COMMAND --help` prints after the command's usage line.
    const char* help;
};

// Every command of the program, in the order the help lists them.
const Command kCommands[] = {
    {"bd", runBd, "bd criar ARQUIVO.FDB            cria uma base de dados vazia da suíte",
     "Cria ARQUIVO.FDB (WIN1252) com todas as tabelas e colunas que o módulo lê ou grava.\n"
     "O arquivo não pode existir; a pasta deve existir.\n"},
    {"demo", runDemo,
     "demo PASTA [--ano AAAA] [--escala N] [--com-problemas]   monta uma instalação de "
     "demonstração",
     "Monta em PASTA uma instalação completa: ZEFRA.INI em modo local, a base do exercício\n"
     "ZEFRA_8/DADOS/ARQ<ano>/ZEFRA<ano>.FDB com um município fictício e a pasta TABDEF.\n"
     "Os dados saem limpos: toda referência de toda entidade gera sem erro impeditivo.\n\n"
     "  --ano AAAA        exercício da demonstração\n"
     "  --escala N        multiplica as tabelas de movimento (100: cerca de um milhão de\n"
     "                    lançamentos no diário)\n"
     "  --com-problemas   mantém os problemas de uma base real, para ver o log de erros e as\n"
     "                    janelas de parâmetros: credores com CPF/CNPJ inválido, dedução\n"
     "                    lançada sem retenção, notas fiscais sem autorização ou série, uma\n"
     "                    entidade sem órgão/unidade das receitas, deduções sem código TCE\n"},
    {"gerar", runGerar,
     "gerar -r REF -e N -d PASTA [--pdf ARQUIVO] [--json]   gera os arquivos de uma referência "
     "para uma entidade, uma lista ou todas",
     "Executa as verificações da referência e gera os arquivos XML em PASTA/BIM<ref><ano>/\n"
     "(ou PASTA/ORC_INICIAL/). Com uma lista (-e 1,2,3) ou -e todas, uma geração por entidade\n"
     "em PASTA/ENTnn/BIM<ref><ano>/ e um resumo no fim; num servidor Firebird, em paralelo.\n\n"
     "  -r, --referencia REF   00 (orçamento), 01 a 06 (bimestres), 07 ou 08 (remessas)\n"
     "  -e, --entidade N       número da entidade (TABEMPRESA), uma lista 1,2,3 ou todas\n"
     "  -d, --destino PASTA    pasta de saída\n"
     "      --pdf ARQUIVO      grava também o relatório do log de erros em PDF (uma entidade)\n"
     "      --json             um documento JSON na saída padrão (gerar.schema.json)\n"
     "      --sequencial       várias entidades uma após a outra, também num servidor\n\n"
     "Cada problema do log é marcado [novo] ou [persiste] em relação à geração anterior da\n"
     "mesma referência e entidade, e os que sumiram aparecem como [corrigido].\n\n"
     "Saída: 0 concluído; 1 gerado com avisos; 2 gerado com erros impeditivos;\n"
     "3 recusado; 4 interrompido por erro; 130 cancelado.\n"},
    {"conferir", runConferir,
     "conferir -r REF -e N [--json]   lista de uma vez todos os problemas de uma referência",
     "Executa todas as verificações da referência sem parar na primeira, e confere os códigos\n"
     "do tribunal que os arquivos da referência precisam (identificador das unidades, vínculos,\n"
     "deduções, contas bancárias, fichas extra, órgão/unidade das receitas, códigos de receita).\n"
     "Lista cada problema uma vez, com a sua classe e a janela que o corrige. Não altera nada:\n"
     "nem a base de dados, nem a trava do diário, nem arquivos, nem o LOG_TCEAL.XML.\n\n"
     "  -r, --referencia REF   00 (orçamento), 01 a 06 (bimestres), 07 ou 08 (remessas)\n"
     "  -e, --entidade N       número da entidade (TABEMPRESA)\n"
     "      --json             um documento JSON (conferir.schema.json)\n\n"
     "Saída: 0 nada encontrado; 1 só avisos (indicativos); 2 algo que impede a geração ou\n"
     "bloqueia um arquivo (impeditivo); 3 recusado.\n"},
    {"log", runLog,
     "log [-r REF -e N] [--pdf ARQUIVO] [--json]   mostra o log de erros da última geração",
     "Mostra o log de erros da última geração (LOG_TCEAL.XML na pasta do programa), ou com\n"
     "-r e -e o último guardado em historico/ para essa referência e entidade.\n\n"
     "  --pdf ARQUIVO   grava também o relatório em PDF\n"
     "  --json          um documento JSON na saída padrão (log.schema.json)\n"},
    {"verificar", runVerificar,
     "verificar PASTA                 confere a pasta de uma geração com o seu manifesto e os "
     "layouts",
     "Confere a pasta de uma geração com o manifesto gravado ao lado dela e com os layouts:\n"
     "arquivos faltando ou a mais, bytes alterados, desvios do layout.\n\n"
     "Saída: 0 tudo confere; 1 há diferenças; 3 pasta inexistente.\n"},
    {"comparar", runComparar, "comparar PASTA_A PASTA_B [--json]   o que mudou entre duas gerações",
     "Mostra, por arquivo, os registros incluídos, excluídos e alterados entre duas gerações,\n"
     "e a diferença dos totais de controle.\n\n"
     "  --json   a mesma comparação em JSON\n\n"
     "Saída: 0 iguais; 1 diferentes; 3 argumentos inválidos.\n"},
    {"empacotar", runEmpacotar,
     "empacotar PASTA [--forcar]      empacota a pasta de uma geração para enviar ao tribunal",
     "Grava ao lado da pasta de uma geração um zip com a pasta e o seu manifesto, com o nome\n"
     "<CNPJ>_<referência>_<exercício>.zip, e o registra no registro de remessas\n"
     "(remessas.json na pasta do programa). A mesma pasta dá sempre os mesmos bytes.\n"
     "Recusa uma pasta que o verificar não aceita e, sem --forcar, uma geração com erros\n"
     "impeditivos no log.\n\n"
     "  --forcar   empacota mesmo com erros impeditivos no log\n\n"
     "Saída: 0 empacotado; 1 a pasta não confere (nada foi gravado); 2 erros impeditivos\n"
     "(nada foi gravado); 3 recusado; 4 erro ao gravar.\n"},
    {"remessas", runRemessas,
     "remessas [enviada REF -e N --protocolo NÚMERO [--data dd/mm/aaaa] [--ano AAAA]]   "
     "o registro de remessas",
     "Lista o registro de remessas (remessas.json na pasta do programa): cada pacote com a\n"
     "referência, a entidade, o exercício, quando foi empacotado e, depois do envio, o\n"
     "protocolo do tribunal e a data.\n\n"
     "remessas enviada REF -e N --protocolo NÚMERO marca como enviado o último pacote da\n"
     "referência e da entidade.\n\n"
     "  -e, --entidade N         número da entidade\n"
     "      --protocolo NÚMERO   o número do protocolo dado pelo tribunal\n"
     "      --data dd/mm/aaaa    o dia do envio (padrão: hoje)\n"
     "      --ano AAAA           o exercício, quando há pacotes da referência de mais de um\n\n"
     "Saída: 0 feito; 3 recusado (nada foi alterado); 4 erro ao gravar o registro.\n"},
};

// The version is built from the four build constants, printed in order: major, minor, patch and
// tweak.
void printVersion(QTextStream& stream) {
    stream << "sicapto " << KUMBA_VERSION_MAJOR << '.' << KUMBA_VERSION_MINOR << '.'
           << KUMBA_VERSION_PATCH << '.' << KUMBA_VERSION_TWEAK << Qt::endl;
}

bool asksForHelp(const QStringList& args) {
    // The flag is looked for anywhere after the command, so "gerar -r 01 --help" prints the help
    // instead of running.
    return args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"));
}

// Where the JSON documents' schemas are: installed beside the program
// (/usr/share/kumba/schemas for /usr/bin/sicapto), or in the source tree's schemas/.
QString schemaFolder() {
    // Relative to the executable's folder: for /usr/bin, "/usr/bin/../share/kumba/schemas" becomes
    // "/usr/share/kumba/schemas" through absolutePath.
    const QString installed =
        QDir(QCoreApplication::applicationDirPath() + "/../share/kumba/schemas").absolutePath();
    if (QFileInfo(installed).isDir()) return installed;
    // When the folder is not installed, this descriptive text is printed in place of a path.
    return QStringLiteral(
        "/usr/share/kumba/schemas (instalado pelo pacote; no código-fonte, "
        "schemas/)");
}

void printCommandHelp(QTextStream& stream, const Command& command) {
    const QString help = QString::fromUtf8(command.help);
    stream << "Uso: sicapto [--home PASTA] " << QString::fromUtf8(command.usage) << "\n\n" << help;
    // The sentence about schemas appears only for commands whose help names a schema file, which
    // here are gerar, conferir and log.
    if (help.contains(QLatin1String(".schema.json")))
        stream << "\nOs esquemas JSON (JSON Schema) dos documentos estão em " << schemaFolder()
               << ".\n";
    stream.flush();
}

// Lists the usage line of every command in kCommands order, then explains where the program folder
// and the database credentials come from.
void printUsage(QTextStream& stream) {
    stream << "Uso: sicapto [--home PASTA] COMANDO [opções]\n\nComandos:\n";
    for (const Command& c : kCommands) stream << "  " << QString::fromUtf8(c.usage) << "\n";
    stream
        << "\nA pasta do programa (ZEFRA.INI, LOG_TCEAL.XML) é a de --home; sem ela, a da "
           "variável\n"
           "ZEFRA_HOME; sem ela, a do executável quando tem um ZEFRA.INI; sem ele, a instalação\n"
           "escolhida no kumba (\"Localizar instalação\", guardada em "
        << QDir::toNativeSeparators(rememberedInstallationFile())
        << ").\nCredenciais da base: ISC_USER e ISC_PASSWORD. Esquemas dos documentos --json: "
        << schemaFolder() << ".\n";
    stream.flush();
}

}  // namespace

Outcome runBd(const QStringList& args) {
    // Exactly "criar" followed by one file name; anything else is refused with the usage line.
    if (args.size() != 2 || args[0] != "criar") return refuse("Uso: sicapto bd criar ARQUIVO.FDB");
    const QString file = args[1];
    // A name with ':' that is not an absolute path is taken as remote, for example
    // "servidor:/dados/X.FDB". It skips the local checks and is passed on unchanged, while local
    // names are made absolute.
    const bool remote = file.contains(':') && !QFileInfo(file).isAbsolute();
    if (!remote) {
        const QFileInfo info(file);
        if (!info.absoluteDir().exists())
            return refuse("A pasta " + info.absolutePath() + " não existe.");
        // An existing file is refused before createSuiteDatabase is called.
        if (info.exists()) return refuse("O arquivo " + info.absoluteFilePath() + " já existe.");
    }
    try {
        createSuiteDatabase(remote ? file : QFileInfo(file).absoluteFilePath());
    } catch (const fb::Error& e) {
        err() << "Não foi possível criar a base de dados " << file << ":\n"
              << e.message() << Qt::endl;
        return Outcome::Failed;
    }
    out() << "Base de dados criada: " << file << Qt::endl;
    return Outcome::Success;
}

Outcome runDemo(const QStringList& args) {
    const QString kDemoUsage =
        QStringLiteral("Uso: sicapto demo PASTA [--ano AAAA] [--escala N] [--com-problemas]");
    demo::DemoOptions options;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Consumes the next argument by advancing the loop index. A missing value (for example
        // "--ano" given last) or a non-integer leaves ok false and throws invalid_argument, which
        // run turns into a refusal with status 3.
        auto number = [&](const QString& name, int& target) {
            bool ok = false;
            if (i + 1 < args.size()) target = args[++i].toInt(&ok);
            if (!ok)
                throw std::invalid_argument(
                    ("A opção " + name + " exige um número inteiro.").toStdString());
        };
        if (a == "--ano") {
            number(a, options.year);
        } else if (a == "--escala") {
            number(a, options.scale);
        } else if (a == "--com-problemas") {
            options.problems = true;
        } else if (a.startsWith('-')) {
            return refuse("Opção desconhecida: " + a);
        } else if (options.folder.isEmpty()) {
            options.folder = a;
        } else {
            return refuse(kDemoUsage);
        }
    }
    if (options.folder.isEmpty()) return refuse(kDemoUsage);
    // Progress lines go to the standard error, which keeps the standard output for the result
    // lines below.
    const QString ini = demo::createDemoInstallation(
        options, [](const QString& line) { err() << line << Qt::endl; });
    out() << "Instalação de demonstração pronta: " << ini << Qt::endl;
    out() << "Use: sicapto --home " << QFileInfo(ini).absolutePath() << " ..." << Qt::endl;
    return Outcome::Success;
}

// For the shell's completion of -e: the installation's entity numbers, one a line, and
// nothing else, ever (a missing installation, a database in use: no output, status 3).
// Not listed in the help.
int listEntities(const QStringList& args) {
    // Extra arguments or a failed settings check give status 3 with nothing on the standard
    // output.
    if (!args.isEmpty() || !checkSuiteSettings()) return exitStatus(Outcome::Refused);
    try {
        DatabaseSession session;
        session.open();
        auto rows = session.cursor("SELECT EMPRESA FROM TABEMPRESA ORDER BY EMPRESA");
        QStringList numbers;
        while (rows->fetch()) numbers << QString::number(rows->value(0).toInt());
        for (const QString& n : numbers) out() << n << '\n';
        out().flush();
        return exitStatus(Outcome::Success);
    } catch (const std::exception&) {
        return exitStatus(Outcome::Refused);
    }
}

int run(const QStringList& arguments) {
    // arguments[0] is the program name. Global options must come before the command and start with
    // "--".
    QStringList args = arguments.mid(1);
    while (!args.isEmpty() && args[0].startsWith("--")) {
        // For example, "--home /opt/z gerar ..." sets the folder and leaves ["gerar", ...]. A
        // "--home" given last, with no value, falls through to "unknown option".
        if (args[0] == "--home" && args.size() >= 2) {
            if (!QFileInfo(args[1]).isDir())
                return exitStatus(refuse("A pasta do programa não existe: " + args[1]));
            setProgramFolder(args[1]);
            args = args.mid(2);
        } else if (args[0] == "--help") {
            printUsage(out());
            return 0;
        } else if (args[0] == "--version") {
            printVersion(out());
            return 0;
        } else {
            return exitStatus(refuse("Opção desconhecida: " + args[0]));
        }
    }
    if (args.isEmpty()) {
        // With no command, the usage goes to the standard error and the exit status is 3.
        printUsage(err());
        return exitStatus(Outcome::Refused);
    }
    // The hidden entity listing is matched before the command table and gets no help of its own.
    if (args[0] == QLatin1String("__entidades")) return listEntities(args.mid(1));
    for (const Command& c : kCommands) {
        if (args[0] == QLatin1String(c.name)) {
            if (asksForHelp(args.mid(1))) {
                printCommandHelp(out(), c);
                return 0;
            }
            try {
                return exitStatus(c.run(args.mid(1)));
            } catch (const std::invalid_argument& e) {
                return exitStatus(refuse(QString::fromUtf8(e.what())));
            } catch (const fb::Error& e) {
                err() << "Erro na base de dados:\n" << e.message() << Qt::endl;
            } catch (const std::exception& e) {
                err() << QString::fromUtf8(e.what()) << Qt::endl;
            }
            // Reached after a database error or any other exception has been printed.
            return exitStatus(Outcome::Failed);
        }
    }
    return exitStatus(refuse("Comando desconhecido: " + args[0] + " (veja sicapto --help)"));
}

}  // namespace kumba::cli

// The signal watcher comes first, and the application type is chosen from the arguments. "--pdf"
// anywhere, even after the command, makes a QGuiApplication; otherwise a QCoreApplication is used.
int main(int argc, char** argv) {
    // Before anything starts a thread: SIGINT and SIGTERM go to the watcher alone.
    kumba::SignalWatcher signalWatcher;
    // A PDF needs fonts, that is the GUI application; without a display it draws offscreen.
    for (int i = 1; i < argc; ++i) {
        // startsWith also matches forms such as "--pdf=ARQUIVO".
        if (QByteArrayView(argv[i]).startsWith("--pdf")) {
            // A platform that is already set is kept; "offscreen" is used only when none is given.
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            // The GUI application wants a private runtime folder; give it one quietly.
            if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
                // For example, with the temporary folder /tmp and user id 1000, this gives
                // /tmp/runtime-1000 with mode 0700. The result of mkdir is not checked, so an
                // existing folder is reused.
                const QByteArray runtime =
                    QDir::tempPath().toLocal8Bit() + "/runtime-" + QByteArray::number(getuid());
                ::mkdir(runtime.constData(), 0700);
                qputenv("XDG_RUNTIME_DIR", runtime);
            }
            // The application lives only in this scope, and run returns before it is destroyed.
            QGuiApplication app(argc, argv);
            return kumba::cli::run(app.arguments());
        }
    }
    QCoreApplication app(argc, argv);
    return kumba::cli::run(app.arguments());
}
