#pragma once

// A small embedded year database (2026) for calling one file generator the way a run
// calls it: the run context set as the run sets it for a reference and an entity, and
// the written file read back record by record, after checking it against its layout.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <memory>
#include <utility>
#include <vector>

#include "app/DatabaseSession.h"
#include "generation/ErrorLog.h"
#include "generation/Referencia.h"
#include "generation/SingleFileRun.h"
#include "records/SicapLayout.h"
#include "sicap/Windows1252.h"
#include "tests/TestSupport.h"
#include "tests/TestText.h"

namespace kumba::test {

// A front end that keeps quiet and remembers the status rows.
class StatusFrontEnd : public RunFrontEnd {
  public:
    std::vector<StatusRow> rows;
    int waitShown = 0;
    int waitHidden = 0;
    void showMessage(const RunMessage&) override {}
    void previewReport(const ReportDocument&) override {}
    void statusRowAdded(int, const StatusRow& status) override { rows.push_back(status); }
    void showWait(const QString&, const QString&) override { ++waitShown; }
    void hideWait() override { ++waitHidden; }
    void statusRowChanged(int row, const StatusRow& status) override {
        rows[static_cast<std::size_t>(row)] = status;
    }
};

// One record of a written file: its elements in the order written.
struct Registro {
    std::vector<std::pair<QByteArray, QByteArray>> campos;

    bool tem(const QByteArray& elemento) const {
        for (const auto& [nome, valor] : campos)
            if (nome == elemento) return true;
        return false;
    }
    QByteArray operator[](const QByteArray& elemento) const {
        for (const auto& [nome, valor] : campos)
            if (nome == elemento) return valor;
        ADD_FAILURE() << "no element " << elemento.toStdString();
        return {};
    }
    QByteArrayList elementos() const {
        QByteArrayList nomes;
        for (const auto& campo : campos) nomes << campo.first;
        return nomes;
    }
};

class GeneratorFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        database = home.path("ZEFRA2026.FDB");
        ASSERT_TRUE(QFile::copy(templateDatabase(2026), database));
        QFile(database).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        session.open(database);
        run = std::make_unique<SingleFileRun>(session, log, ui);
        exec("INSERT INTO CADCLI (EMPRESA, MEXER) VALUES (1, 2026)");
    }
    void TearDown() override {
        run.reset();
        session.close();
    }

    std::int64_t exec(const QByteArray& sql, const std::vector<FieldValue>& parameters = {}) {
        return session.execute(sql, parameters);
    }
    // Text written in UTF-8 here, stored as the suite stores it (Windows-1252).
    static FieldValue t(const char* utf8) { return FieldValue::text(cp1252(utf8)); }

    // The run context as a run sets it for reference `bim` and entity `entidade`.
    void contexto(const QString& bim, const QString& entidade = "1") {
        run->context().Bim = bim;
        run->context().Ano = "2026";
        run->context().Entidade = entidade;
        const Periodo periodo = periodoDaReferencia(bim, "2026");
        if (periodo.set) {
            run->context().Mes1 = periodo.Mes1;
            run->context().Mes2 = periodo.Mes2;
            run->context().dtini = periodo.dtini;
            run->context().dtfim = periodo.dtfim;
        }
        run->context().Caminho = home.path("saida" + bim) + "/";
        QDir().mkpath(run->context().Caminho);
        run->context().Tipo_Arq = tipoArquivoPeriodo(bim);
        run->context().FILTRA_ENTIDADE = bim != "08";
        run->cancelFlag() = false;
        log.empty();
    }

    // The records of a written file, after checking it against its layout.
    std::vector<Registro> registros(const QString& arquivo) {
        const QString path = run->context().Caminho + arquivo;
        const SicapLayout* layout = sicapLayout(arquivo);
        EXPECT_NE(layout, nullptr) << arquivo.toStdString();
        if (layout == nullptr) return {};
        const QStringList problemas = checkSicapFile(path, *layout);
        EXPECT_TRUE(problemas.isEmpty()) << problemas.join("\n").toStdString();
        QByteArray element = toWindows1252(arquivo);
        element.chop(4);
        std::vector<Registro> lista;
        Registro* atual = nullptr;
        for (const QByteArray& linha : readFile(path).split('\n')) {
            const QByteArray l = linha.chopped(linha.endsWith('\r') ? 1 : 0);
            if (l == "<" + element + ">") {
                lista.emplace_back();
                atual = &lista.back();
            } else if (l == "</" + element + ">") {
                atual = nullptr;
            } else if (atual != nullptr) {
                const qsizetype fim = l.indexOf('>');
                const QByteArray nome = l.mid(1, fim - 1);
                QByteArray valor = l.mid(fim + 1);
                valor.chop(nome.size() + 3);
                atual->campos.emplace_back(nome, valor);
            }
        }
        return lista;
    }

    // The problems the generator logged: class and problem text.
    QStringList logged() const {
        QStringList list;
        if (const RecordSet* records = log.recordsIfAny()) {
            for (const RecordSet::Row& row : records->rows())
                list << row[1].toString() + ": " + row[2].toString();
        }
        return list;
    }
    QStringList correcoes() const {
        QStringList list;
        if (const RecordSet* records = log.recordsIfAny())
            for (const RecordSet::Row& row : records->rows()) list << row[3].toString();
        return list;
    }

    TempFolder home;
    QString database;
    DatabaseSession session;
    ErrorLog log;
    StatusFrontEnd ui;
    std::unique_ptr<SingleFileRun> run;
};

}  // namespace kumba::test
