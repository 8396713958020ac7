// "sicapto conferir": the run of a reference made in full and undone, on the demo
// installation with codes removed; it changes nothing, and its entries are the next run's log.

#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>

#include "files/GeneratorTable.h"
#include "generation/Conferencia.h"
#include "generation/ErrorLog.h"
#include "generation/GenerationRun.h"
#include "tests/GenerationFixture.h"

using namespace kumba;
using namespace kumba::test;

namespace {

QString text(const QByteArray& bytes) { return QString::fromUtf8(bytes); }

class ConferirCommand : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        demo = new TempFolder();
        const RunResult made =
            runSicapto({"demo", demo->path("base"), "--ano", "2017", "--com-problemas"});
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    }
    static void TearDownTestSuite() {
        delete demo;
        demo = nullptr;
    }

    void SetUp() override { fresh(); }

    // A copy of the demo installation of its own, in a fresh folder.
    void fresh() {
        folder_ = std::make_unique<TempFolder>();
        QProcess cp;
        cp.start("cp", {"-a", demo->path("base"), folder().path("inst")});
        ASSERT_TRUE(cp.waitForFinished(-1));
        ASSERT_EQ(cp.exitCode(), 0);
        QDir().mkpath(folder().path("saida"));
        // The settings name the database by its full path: the copy's own.
        const QByteArray ini = readFile(home() + "/ZEFRA.INI");
        ASSERT_TRUE(ini.contains(demo->path("base").toUtf8()));
        folder().write("inst/ZEFRA.INI",
                       QByteArray(ini).replace(demo->path("base").toUtf8(), home().toUtf8()));
    }

    const TempFolder& folder() const { return *folder_; }
    QString home() const { return folder().path("inst"); }
    QString database() const { return home() + "/ZEFRA_8/DADOS/ARQ2017/ZEFRA2017.FDB"; }

    void execute(const QStringList& statements) const {
        DatabaseSession session;
        session.open(database());
        for (const QString& sql : statements) session.execute(sql.toLatin1());
    }

    RunResult conferir(const QStringList& options) const {
        return runSicapto(QStringList{"--home", home(), "conferir"} + options);
    }
    RunResult gerar(const QString& referencia) const {
        return runSicapto(
            {"--home", home(), "gerar", "-r", referencia, "-e", "1", "-d", folder().path("saida")});
    }

    // Every row of every table of the database, and every file of the installation but
    // the database itself: what "changes nothing" means.
    QStringList snapshot() const {
        QStringList lines;
        {
            DatabaseSession session;
            session.open(database());
            const RecordSet tables = session.query(
                "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 "
                "AND RDB$VIEW_BLR IS NULL ORDER BY 1");
            for (const RecordSet::Row& table : tables.rows()) {
                const QByteArray name = table[0].toText();
                QCryptographicHash hash(QCryptographicHash::Sha256);
                const RecordSet rows = session.query("SELECT * FROM " + name);
                for (const RecordSet::Row& row : rows.rows()) {
                    for (const FieldValue& value : row) hash.addData(value.toText() + '\x1f');
                    hash.addData("\n");
                }
                lines << QString::fromLatin1(name) + " " + QString::number(rows.recordCount()) +
                             " " + QString::fromLatin1(hash.result().toHex());
            }
            // The posting numbers' sequence: a number drawn is never given back.
            lines << "GEN_CONPLA_SAGRES_ID " +
                         session.scalar("SELECT GEN_ID(GEN_CONPLA_SAGRES_ID, 0) FROM RDB$DATABASE")
                             .toString();
        }
        QDirIterator files(home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (path.endsWith(".FDB", Qt::CaseInsensitive)) continue;
            lines << QDir(home()).relativeFilePath(path) + " " +
                         QString::fromLatin1(
                             QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256)
                                 .toHex());
        }
        lines.sort();
        return lines;
    }

    // The error log of the last run, one "ARQUIVO|TIPOERRO|PROBLEMA|CORRECAO" per entry.
    QSet<QString> logEntries() const {
        ErrorLog log;
        const Result loaded = log.load(home() + "/LOG_TCEAL.XML");
        EXPECT_TRUE(loaded.ok) << loaded.error.toStdString();
        QSet<QString> entries;
        if (!log.exists()) return entries;
        const RecordSet& records = log.records();
        for (const RecordSet::Row& row : records.rows()) {
            QStringList fields;
            for (const FieldValue& value : row) fields << value.toString().trimmed();
            entries << fields.join('|');
        }
        return entries;
    }

    static TempFolder* demo;
    std::unique_ptr<TempFolder> folder_;
};

TempFolder* ConferirCommand::demo = nullptr;

QJsonObject parseJson(const RunResult& result) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(result.out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n"
                                                     << result.out.toStdString();
    return doc.object();
}

// Validates the command's JSON against the schema kept in the repository, with Debian's
// python3-jsonschema; the validator's message when it fails.
QString schemaViolation(const TempFolder& folder, const QByteArray& json) {
    folder.write("conferir.json", json);
    QProcess python;
    python.start("python3", {"-c",
                             "import json, sys, jsonschema\n"
                             "schema = json.load(open(sys.argv[1]))\n"
                             "jsonschema.Draft7Validator.check_schema(schema)\n"
                             "jsonschema.validate(json.load(open(sys.argv[2])), schema)\n",
                             testDataPath("../../schemas/conferir.schema.json"),
                             folder.path("conferir.json")});
    if (!python.waitForFinished(-1)) return QStringLiteral("python3 não executou");
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        return text(python.readAllStandardError());
    return {};
}

// One code of each kind removed, each from something the reference's files read.
const QStringList kCodigosRemovidos = {
    // the identifier of a budget unit of the entity's lines
    "UPDATE TABUNIDADE SET CODAUDESP = NULL WHERE PODER||ORGAO||UNIDADE = (SELECT FIRST 1 "
    "B.PODER||B.ORGAO||B.UNIDADE FROM DESDIS B WHERE B.EMPRESA = 1 AND B.EXTRA = 'N' ORDER "
    "BY B.FICHA)",
    // the court code of the link of a budget line changed by decree in the bimester
    "UPDATE VINCODIGO V SET VINCULO_TCE = '' WHERE EXISTS (SELECT 1 FROM DESALD A INNER JOIN "
    "DESDIS B ON B.FICHA = A.FICHA INNER JOIN CADDECRETO E ON E.DECRETO = A.DECRETO WHERE "
    "B.EMPRESA = 1 AND B.VINGRUPO = V.VINGRUPO AND B.VINCODIGO = V.VINCODIGO AND "
    "EXTRACT(MONTH FROM A.DTLAN) <= 2 AND A.VALOR <> 0 AND A.NLANC = (SELECT MIN(X.NLANC) "
    "FROM DESALD X INNER JOIN DESDIS Y ON Y.FICHA = X.FICHA INNER JOIN CADDECRETO Z ON "
    "Z.DECRETO = X.DECRETO WHERE Y.EMPRESA = 1 AND EXTRACT(MONTH FROM X.DTLAN) <= 2 AND "
    "X.VALOR <> 0))",
    // the type and the classification of one of the entity's bank accounts
    "UPDATE DESCON SET TIPO_AL = NULL, CLASS_AL = NULL WHERE CONTA = (SELECT MIN(CONTA) "
    "FROM DESCON WHERE EMPRESA = 1 AND TIPO_AL = '2')",
    // the type of an extra-budget kind the bimester's payments use
    "UPDATE EXTRA SET TIPO_TCE = NULL WHERE EXTRA = (SELECT MIN(C.FICHA_EXTRA) FROM "
    "RATEIO_PAGAMENTO A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP INNER JOIN DESDIS C ON "
    "C.FICHA = B.FICHA WHERE C.EXTRA = 'S' AND C.EMPRESA = 1 AND EXTRACT(MONTH FROM "
    "A.DTLAN) <= 2)",
    // the court code of an imported revenue account (its mapped code)
    "UPDATE RECTAB SET CODRE_ORIGEM = '' WHERE CODRE = (SELECT MIN(CODRE) FROM RECTAB "
    "WHERE IMPORTADO = 'S' AND TIPO = 'A' AND VALIDO = 'S' AND CODRE NOT LIKE '9%')",
    // the demo's deduction without its court code is one more kind; another here
    "UPDATE RECORC_DEDUCOES SET COD_TCE = NULL WHERE FICHA = (SELECT MAX(FICHA) FROM "
    "RECORC_DEDUCOES WHERE COD_TCE IS NOT NULL)",
};

// An entry as the log keeps it: its texts cut to their fields, line breaks alike.
QString entrada(const QString& arquivo, const QString& tipoErro, const QString& problema,
                const QString& correcao) {
    return QStringList{arquivo.left(100), tipoErro.left(30),
                       QString(problema).replace('\r', '\n').left(255),
                       QString(correcao).replace('\r', '\n').left(255)}
        .join('|');
}

QStringList entradasDoLog(const ErrorLog& log) {
    QStringList entradas;
    if (const RecordSet* rows = log.recordsIfAny())
        for (const RecordSet::Row& row : rows->rows())
            entradas << entrada(row[0].toString(), row[1].toString(), row[2].toString(),
                                row[3].toString());
    return entradas;
}

QStringList entradasDaConferencia(const Conferencia& c) {
    QStringList entradas;
    for (const Pendencia& p : c.pendencias)
        if (!p.arquivo.isEmpty() && p.classe != Pendencia::Classe::Interrompe)
            entradas << entrada(
                p.arquivo, p.classe == Pendencia::Classe::Impeditivo ? "Impeditivo" : "Indicativo",
                p.problema, p.correcao);
    return entradas;
}

// A front end that keeps quiet.
class Silencio : public RunFrontEnd {
    void showMessage(const RunMessage&) override {}
    void previewReport(const ReportDocument&) override {}
};

}  // namespace

// For every reference and entity: the check's entries are the entries the run right after
// it logs, in their order, and the check leaves every table, the sequence, the diary lock
// and every file of the installation as they were.
TEST_F(ConferirCommand, ItsEntriesAreTheNextRunsLogAndItChangesNothing) {
    execute(kCodigosRemovidos);
    setProgramFolder(home());
    DatabaseSession session;
    session.open(database());
    Silencio silencio;
    int comparados = 0;
    for (const char* referencia : {"00", "01", "02", "03", "04", "05", "06", "07", "08"}) {
        for (const char* entidade : {"1", "2", "3"}) {
            SCOPED_TRACE(std::string(referencia) + " entidade " + entidade);
            session.refresh();
            const QStringList unchanged = snapshot();
            const Conferencia c = kumba::conferir(session, referencia, entidade, generatorTable());
            EXPECT_FALSE(session.isDryRun());
            EXPECT_EQ(snapshot(), unchanged) << "conferir changed the database or the folder";

            ErrorLog log;
            GenerationRun run(session, log, silencio, generatorTable());
            const GenerationResult result =
                run.gerar({referencia, entidade, folder().path("saida")});
            if (result.kind == GenerationResult::Kind::Refused) {
                // What stops the run stops the check's list too.
                EXPECT_GT(c.conta(Pendencia::Classe::Interrompe), 0);
                continue;
            }
            ASSERT_EQ(result.kind, GenerationResult::Kind::Generated);
            EXPECT_EQ(entradasDaConferencia(c), entradasDoLog(log));
            EXPECT_EQ(c.prontoParaEnvio(), result.worst != Severity::Impeditivo);
            ++comparados;
        }
    }
    EXPECT_GE(comparados, 18);  // the demo leaves entity 3 without its revenue unit
    setProgramFolder({});
}

// A cancelled check (Cancel, SIGINT) stops where it is and undoes everything, the posting
// numbers it made included.
TEST_F(ConferirCommand, ACancelledCheckStopsAndLeavesEverythingAsItWas) {
    setProgramFolder(home());
    DatabaseSession session;
    session.open(database());
    const QStringList unchanged = snapshot();
    // Cancelled as the file after the movements starts: the numbering is done by then.
    class CancelaNoArquivo : public Silencio {
      public:
        explicit CancelaNoArquivo(std::atomic_bool& cancel) : cancel_(cancel) {}
        void statusRowAdded(int, const StatusRow& row) override {
            if (depoisDoMovimento_) cancel_ = true;
            depoisDoMovimento_ = depoisDoMovimento_ || row.arquivo == "MovimentoContabil.xml";
            ++arquivos;
        }
        int arquivos = 0;

      private:
        std::atomic_bool& cancel_;
        bool depoisDoMovimento_ = false;
    };
    std::atomic_bool cancel{false};
    CancelaNoArquivo frente(cancel);
    kumba::conferir(session, "03", "1", generatorTable(), frente, cancel);
    EXPECT_TRUE(cancel);
    EXPECT_LT(frente.arquivos, 27);  // it stopped: not every file was made
    EXPECT_FALSE(session.isDryRun());
    EXPECT_EQ(snapshot(), unchanged);
    setProgramFolder({});
}

// The command: its text groups the problems by where each is fixed, its JSON follows the
// schema, and a removed code of each kind is listed with the window that fixes it.
TEST_F(ConferirCommand, ListsEachMissingCodeWithTheWindowThatFixesIt) {
    execute(kCodigosRemovidos);
    const QStringList unchanged = snapshot();
    const RunResult checked = conferir({"-r", "01", "-e", "1", "--json"});
    EXPECT_EQ(checked.exitCode, 2) << checked.err.toStdString();
    EXPECT_TRUE(checked.err.isEmpty()) << checked.err.toStdString();
    const RunResult asText = conferir({"-r", "01", "-e", "1"});
    EXPECT_EQ(asText.exitCode, 2);
    EXPECT_EQ(snapshot(), unchanged) << "conferir changed the database or the folder";

    EXPECT_EQ(schemaViolation(folder(), checked.out), QString());
    const QJsonObject report = parseJson(checked);
    EXPECT_EQ(report["status"].toInt(), 2);
    EXPECT_FALSE(report["prontoParaEnvio"].toBool());
    QMap<QString, int> byWindow;
    for (const QJsonValue& value : report["problemas"].toArray())
        ++byWindow[value.toObject()["janela"].toString()];
    const struct {
        const char* janela;
        int atLeast;
    } kinds[] = {
        {"Parâmetros → Tipo Unid.Orçam.", 1}, {"Parâmetros → Vinculo TCE/TO", 1},
        {"Parâmetros → Tipo Conta Banc.", 2}, {"Parâmetros → Tipo Ficha Extra", 1},
        {"Parâmetros → Receitas Deduç.", 3},  // the revenue code and the two deductions
        {"Módulo Contas (suíte)", 1},         // the demo's creditors
    };
    for (const auto& kind : kinds)
        EXPECT_GE(byWindow.value(QString::fromUtf8(kind.janela)), kind.atLeast) << kind.janela;
    const QString out = text(asText.out);
    EXPECT_TRUE(out.contains(QString::fromUtf8(
        "== Onde corrigir: Parâmetros → Tipo Unid.Orçam. ==\n\n  [Impeditivo] "
        "UnidadeOrcamentaria.xml\n    Problema: Identificador da Unidade Orçamentária ")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QString::fromUtf8("NÃO está pronto para envio")));
}

TEST_F(ConferirCommand, ExitStatusSaysWhetherAnythingStopsBlocksOrOnlyWarns) {
    const struct {
        const char* name;
        QStringList statements;
        int status;
        const char* janela;  // a problem the list must hold, and its class
        const char* classe;
    } cases[] = {
        {"the demo: creditors with invalid documents",
         {},
         2,
         "Módulo Contas (suíte)",
         "impeditivo"},
        {"a fix-up would correct the 18-digit account",
         {"INSERT INTO CONPLA_TCE (BALCO, TIPO) VALUES ('111110210000000000', 'S')",
          "DELETE FROM CONPLA_TCE WHERE BALCO = '11111021000000000'"},
         2,
         "Nenhum: a geração corrige antes dos arquivos",
         "indicativo"},
        {"a fix-up would fail: the account has both forms",
         {"INSERT INTO CONPLA_TCE (BALCO, TIPO) VALUES ('111110210000000000', 'S')"},
         2,
         "Dados da suíte",
         "interrompe"},
        {"the entity has no revenue organ/unit",
         {"UPDATE TABEMPRESA SET CODLO_TCE = NULL WHERE EMPRESA = 1"},
         2,
         "Parâmetros → Org/Unid. Receitas",
         "interrompe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        execute(c.statements);
        execute({"UPDATE TABEMPRESA SET TRAVADIARIO = DATE '2017-01-31' WHERE EMPRESA = 1"});
        const QStringList unchanged = snapshot();
        const RunResult result = conferir({"--referencia", "01", "--entidade=1", "--json"});
        EXPECT_EQ(result.exitCode, c.status) << result.err.toStdString();
        EXPECT_EQ(schemaViolation(folder(), result.out), QString());
        const QJsonObject report = parseJson(result);
        EXPECT_EQ(report["status"].toInt(), c.status);
        bool listed = false;
        for (const QJsonValue& p : report["problemas"].toArray())
            listed = listed || (p["janela"].toString() == QString::fromUtf8(c.janela) &&
                                p["classe"].toString() == QString::fromLatin1(c.classe));
        EXPECT_TRUE(listed) << result.out.toStdString();
        // Nothing changed: no fix-up, the diary lock where it was, no file, no log.
        EXPECT_EQ(snapshot(), unchanged);
        EXPECT_FALSE(QFileInfo::exists(home() + "/LOG_TCEAL.XML"));
    }
}

TEST_F(ConferirCommand, RefusesAsGerarDoesBeforeReadingAnything) {
    const struct {
        QStringList options;
        const char* message;
    } cases[] = {
        {{"-r", "09", "-e", "1"}, "Referência inválida"},
        {{"-r", "01' OR '1'='1", "-e", "1"}, "Referência inválida"},
        {{"-r", "01", "-e", "1 OR 1=1"}, "Entidade inválida"},
        {{"-r", "01", "-e", "99"}, "Entidade 99 não encontrada"},
        {{"-r", "01"}, "Uso: sicapto conferir"},
        {{"-r", "01", "-e", "1", "-d", "."}, "Argumento desconhecido: -d"},
        {{"-e"}, "A opção -e exige um valor."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const RunResult result = conferir(c.options);
        EXPECT_EQ(result.exitCode, 3);
        EXPECT_TRUE(text(result.err).contains(QString::fromUtf8(c.message)))
            << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
    }
    const RunResult noSettings =
        runSicapto({"--home", folder().path(), "conferir", "-r", "01", "-e", "1"});
    EXPECT_EQ(noSettings.exitCode, 3) << noSettings.err.toStdString();
}

TEST_F(ConferirCommand, EveryCheckIsListedNotOnlyTheFirstThatStopsTheRun) {
    execute({
        // 3: the entity's revenue organ/unit
        "UPDATE TABEMPRESA SET CODLO_TCE = NULL WHERE EMPRESA = 1",
        // 10: two entities without their closing entries (the run names the first)
        "DELETE FROM CONDIA_TCE WHERE IE IN (33, 34) AND UG IN (2, 3)",
        // 11: two revenue accounts broken down to the last level
        "UPDATE RECTAB SET NIVEL = 11 WHERE CODRE IN (SELECT FIRST 2 CODRE FROM RECTAB WHERE "
        "CODRE NOT LIKE '9%' ORDER BY CODRE)",
    });
    const RunResult result = conferir({"-r", "08", "-e", "1", "--json"});
    EXPECT_EQ(result.exitCode, 2) << result.err.toStdString();
    EXPECT_EQ(schemaViolation(folder(), result.out), QString());
    QStringList checks;
    QString first;
    for (const QJsonValue& p : parseJson(result)["problemas"].toArray()) {
        if (p["verificacao"].isNull()) continue;
        EXPECT_EQ(p["classe"].toString(), "interrompe");
        checks << QString::number(p["verificacao"].toInt());
        if (first.isEmpty()) first = p["problema"].toString();
    }
    EXPECT_EQ(checks, (QStringList{"3", "10", "10", "11", "11"}));
    const QString out = text(conferir({"-r", "08", "-e", "1"}).out);
    EXPECT_TRUE(out.contains(QString::fromUtf8("Finalização para Entidade: 2 !")));
    EXPECT_TRUE(out.contains(QString::fromUtf8("Finalização para Entidade: 3 !")));
    EXPECT_TRUE(out.contains(QString::fromUtf8(" problema(s): 5 impede(m) a geração, ")))
        << out.toStdString();

    // The run stops at the first of them, with the same words.
    const RunResult run = runSicapto(
        {"--home", home(), "gerar", "-r", "08", "-e", "1", "-d", folder().path("saida")});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(text(run.out + run.err).contains(first)) << (run.out + run.err).toStdString();
}
