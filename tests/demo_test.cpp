// The two demos: by default every reference of every entity runs without a problem (the
// first thing a new user tries ends in "Arquivos gerados com sucesso!"); with
// --com-problemas the data keeps the faults the error log and the parameter windows are
// tried on, each of them reported.

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include "tests/TestSupport.h"

using namespace kumba::test;

namespace {

const QStringList kReferences = {"00", "01", "02", "03", "04", "05", "06", "07", "08"};

class Demos : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder = new TempFolder();
        for (const auto& [name, extra] : {std::pair{"limpa", QStringList{}},
                                          std::pair{"problemas", QStringList{"--com-problemas"}}}) {
            const RunResult made =
                runSicapto(QStringList{"demo", folder->path(name), "--ano", "2026"} + extra);
            ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
        }
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }

    // `gerar -e todas --json` of one reference on one of the demos.
    static QJsonObject gerar(const QString& demo, const QString& referencia) {
        const QString saida = folder->path(demo + "-saida-" + referencia);
        QDir().mkpath(saida);
        const RunResult r = runSicapto({"--home", folder->path(demo), "gerar", "-r", referencia,
                                        "-e", "todas", "-d", saida, "--json"});
        const QJsonObject document = QJsonDocument::fromJson(r.out).object();
        EXPECT_FALSE(document.isEmpty()) << r.err.toStdString();
        EXPECT_EQ(document.value("saida").toInt(), r.exitCode);
        return document;
    }

    static TempFolder* folder;
};

TempFolder* Demos::folder = nullptr;

TEST_F(Demos, TheCleanDemoRunsEveryReferenceOfEveryEntityWithoutAProblem) {
    for (const QString& referencia : kReferences) {
        SCOPED_TRACE(referencia.toStdString());
        const QJsonObject document = gerar("limpa", referencia);
        EXPECT_EQ(document.value("saida").toInt(), 0);
        const QJsonArray entidades = document.value("entidades").toArray();
        ASSERT_EQ(entidades.size(), 3);
        for (const QJsonValue& value : entidades) {
            const QJsonObject entidade = value.toObject();
            SCOPED_TRACE(entidade.value("entidade").toString().toStdString());
            EXPECT_EQ(entidade.value("saida").toInt(), 0);
            EXPECT_EQ(entidade.value("log").toObject().value("problemas").toArray().size(), 0);
            QStringList textos;
            for (const QJsonValue& m : entidade.value("mensagens").toArray())
                textos << m.toObject().value("texto").toString();
            EXPECT_EQ(textos, QStringList{"Arquivos gerados com sucesso!"});
        }
        // Nothing the run would trouble over, nor a court code missing.
        for (const char* entidade : {"1", "2", "3"}) {
            const RunResult conferir = runSicapto(
                {"--home", folder->path("limpa"), "conferir", "-r", referencia, "-e", entidade});
            EXPECT_EQ(conferir.exitCode, 0) << entidade << "\n" << conferir.out.toStdString();
        }
    }
}

TEST_F(Demos, WithProblemsEveryFaultOfTheDataIsReported) {
    struct Fault {
        const char* entidade;
        const char* arquivo;
        const char* problema;  // the start of the logged text
    };
    const Fault faults[] = {
        {"1", "Credor.xml",
         "CPF/CNPJ do Fornecedor INTERNATIONAL SUPPLIES INC (Cod:41) não pode ser vazio!!!"},
        {"1", "Credor.xml", "CNPJ do Fornecedor EMPRESA DE CNPJ ERRADO LTDA (Cod:42) Inválido!!!"},
        {"1", "Credor.xml", "CPF do Fornecedor PESSOA DE CPF ERRADO (Cod:43) Inválido!!!"},
        {"1", "Credor.xml",
         "CPF/CPNJ do Fornecedor EMPRESA ESTRANGEIRA COM NUMERO (Cod:45) Inválido!!!"},
        {"1", "Receita.xml", "Lançamento da Receita de Dedução com Problema, Nº Lanc. "},
        {"1", "ComprovanteLiquidacao.xml", "Autorização da Nota Fiscal não pode ser vazio"},
        {"1", "ComprovanteLiquidacao.xml", "Número de Série da Nota Fiscal não pode ser vazio"},
        {"2", "Receita.xml", "Lançamento da Receita de Dedução com Problema, Nº Lanc. "},
    };
    const QJsonObject document = gerar("problemas", "06");
    EXPECT_EQ(document.value("saida").toInt(), 3);  // the health fund is refused
    QMap<QString, QJsonObject> porEntidade;
    for (const QJsonValue& value : document.value("entidades").toArray())
        porEntidade.insert(value.toObject().value("entidade").toString(), value.toObject());
    ASSERT_EQ(porEntidade.size(), 3);
    EXPECT_EQ(porEntidade["1"].value("saida").toInt(), 2);
    EXPECT_EQ(porEntidade["2"].value("saida").toInt(), 2);
    for (const Fault& f : faults) {
        SCOPED_TRACE(std::string(f.entidade) + " " + f.problema);
        bool found = false;
        for (const QJsonValue& p :
             porEntidade[f.entidade].value("log").toObject().value("problemas").toArray())
            found = found || (p.toObject().value("arquivo").toString() == f.arquivo &&
                              p.toObject()
                                  .value("problema")
                                  .toString()
                                  .startsWith(QString::fromUtf8(f.problema)));
        EXPECT_TRUE(found);
    }
    // The health fund without its revenue organ/unit: its run stops at the gate.
    EXPECT_EQ(porEntidade["3"].value("saida").toInt(), 3);
    // The check before sending foresees the blocking problems, and the ITR deduction not
    // related to a court code.
    const RunResult conferir =
        runSicapto({"--home", folder->path("problemas"), "conferir", "-r", "01", "-e", "1"});
    EXPECT_EQ(conferir.exitCode, 2);
    EXPECT_TRUE(QString::fromUtf8(conferir.out).contains("Dedução 9510.04.00.00.00.00.00.00"))
        << conferir.out.toStdString();
}

}  // namespace
