// "sicapto conferir": every problem of a reference at once, on the demo installation with
// codes removed; it changes nothing, and what it finds is what the next run logs.

#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>

#include "generation/Conferencia.h"
#include "generation/ErrorLog.h"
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

// The demo's deduction without a court code gets the code of another.
const QString kDeducaoComCodigo = QStringLiteral(
    "UPDATE RECORC_DEDUCOES SET COD_TCE = (SELECT FIRST 1 D.COD_TCE FROM RECORC_DEDUCOES D WHERE "
    "D.COD_TCE IS NOT NULL) WHERE COD_TCE IS NULL");

// The log's class of a problem found in a file.
QString tipoErro(const QString& classe) {
    return classe == "impeditivo" ? QStringLiteral("Impeditivo") : QStringLiteral("Indicativo");
}

}  // namespace

TEST_F(ConferirCommand, ListsEveryMissingCodeOnceChangesNothingAndAgreesWithTheNextRun) {
    // A run first, as the accountant made one before: its log is the one to compare with.
    ASSERT_LE(gerar("01").exitCode, 2);
    const QSet<QString> before = logEntries();

    // One code of each kind removed, each from something the reference's files read.
    execute({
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
        // the demo's deduction without its court code is the fifth kind; one more here
        "UPDATE RECORC_DEDUCOES SET COD_TCE = NULL WHERE FICHA = (SELECT MAX(FICHA) FROM "
        "RECORC_DEDUCOES WHERE COD_TCE IS NOT NULL)",
    });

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
    const QJsonArray problems = report["problemas"].toArray();

    // Each problem once; every kind of missing code, each with the window that fixes it.
    QSet<QString> seen;
    QMap<QString, int> byWindow;
    QSet<QString> found;  // the file problems, as the log would hold them
    for (const QJsonValue& value : problems) {
        const QJsonObject p = value.toObject();
        const QString key = p["arquivo"].toString() + "|" + p["problema"].toString();
        EXPECT_FALSE(seen.contains(key)) << key.toStdString();
        seen << key;
        EXPECT_NE(p["classe"].toString(), "interrompe") << key.toStdString();
        ++byWindow[p["janela"].toString()];
        if (!p["arquivo"].isNull())
            found << QStringList{p["arquivo"].toString(), tipoErro(p["classe"].toString()),
                                 p["problema"].toString().left(255),
                                 p["correcao"].toString().left(255)}
                         .join('|');
    }
    const struct {
        const char* janela;
        int atLeast;
    } kinds[] = {
        {"Parâmetros → Tipo Unid.Orçam.", 1}, {"Parâmetros → Vinculo TCE/TO", 1},
        {"Parâmetros → Tipo Conta Banc.", 2}, {"Parâmetros → Tipo Ficha Extra", 1},
        {"Parâmetros → Receitas Deduç.", 3},  // the revenue code and the two deductions
    };
    for (const auto& kind : kinds)
        EXPECT_GE(byWindow.value(QString::fromUtf8(kind.janela)), kind.atLeast) << kind.janela;
    EXPECT_EQ(byWindow.value(QString::fromUtf8("Parâmetros → Tipo Conta Banc.")), 2);
    EXPECT_TRUE(
        text(asText.out)
            .contains(QString::fromUtf8(
                "[Impeditivo] UnidadeOrcamentaria.xml\n  Problema: Identificador da Unidade "
                "Orçamentária ")))
        << asText.out.toStdString();
    EXPECT_TRUE(
        text(asText.out)
            .contains(QString::fromUtf8("  Onde corrigir: Parâmetros → Tipo Unid.Orçam.\n")));

    // The next run logs exactly these: each file problem found is in its log, and each
    // entry the removed codes added to the log was found.
    ASSERT_EQ(gerar("01").exitCode, 2);
    const QSet<QString> after = logEntries();
    for (const QString& entry : found) EXPECT_TRUE(after.contains(entry)) << entry.toStdString();
    for (const QString& entry : after - before)
        EXPECT_TRUE(found.contains(entry)) << entry.toStdString();
    EXPECT_FALSE(found.isEmpty());
}

TEST_F(ConferirCommand, ExitStatusSaysWhetherAnythingStopsBlocksOrOnlyWarns) {
    const struct {
        const char* name;
        QStringList statements;
        int status;
        const char* janela;  // a problem the list must hold, and its class
        const char* classe;
    } cases[] = {
        {"the demo: a deduction without its court code",
         {},
         1,
         "Parâmetros → Receitas Deduç.",
         "indicativo"},
        {"nothing to find", {kDeducaoComCodigo}, 0, nullptr, nullptr},
        {"a fix-up would correct the 18-digit account",
         {kDeducaoComCodigo,
          "INSERT INTO CONPLA_TCE (BALCO, TIPO) VALUES ('111110210000000000', 'S')"},
         1,
         "Nenhum: a geração corrige antes dos arquivos",
         "indicativo"},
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
        const QJsonArray problems = report["problemas"].toArray();
        if (c.janela == nullptr) {
            EXPECT_TRUE(problems.isEmpty()) << result.out.toStdString();
            const RunResult shown = conferir({"-r", "01", "-e", "1"});
            EXPECT_TRUE(text(shown.out).contains(
                QString::fromUtf8("Nenhum problema encontrado: a geração pode ser feita.")));
        } else {
            bool listed = false;
            for (const QJsonValue& p : problems)
                listed = listed || (p["janela"].toString() == QString::fromUtf8(c.janela) &&
                                    p["classe"].toString() == QString::fromLatin1(c.classe));
            EXPECT_TRUE(listed) << result.out.toStdString();
        }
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

TEST_F(ConferirCommand, EveryStatementItRunsIsARead) {
    // The bimester, the remittances and the budget: every statement the check asks of the
    // session is a read of its read-only transaction, never a change of its own.
    setProgramFolder(home());
    DatabaseSession session;
    session.open(database());
    QList<int> kinds;
    int reads = 0;
    session.setStatementObserver([&](const StatementCall& call) {
        if (call.kind == StatementCall::Kind::Change)
            kinds << static_cast<int>(call.kind);
        else
            ++reads;
    });
    for (const char* referencia : {"00", "01", "07", "08"}) {
        SCOPED_TRACE(referencia);
        const Conferencia c = kumba::conferir(session, referencia, "1");
        EXPECT_EQ(c.referencia, referencia);
        EXPECT_EQ(c.exercicio, "2017");
    }
    EXPECT_TRUE(kinds.isEmpty());
    EXPECT_GT(reads, 20);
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
