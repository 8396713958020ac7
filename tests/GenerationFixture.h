#pragma once

// A small installation for generation runs: ZEFRA.INI in local mode, a year database made
// from the schema (copied from one made once per year and process), the court's revenue
// chart in TABDEF, an output folder, and data with which every check before a run
// passes for entities 1 and 2. Each test changes only what it is about.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <memory>

#include "app/DatabaseSession.h"
#include "app/Settings.h"
#include "files/GeneratorTable.h"
#include "generation/ErrorLog.h"
#include "generation/GenerationRun.h"
#include "generation/ReportDocument.h"
#include "generation/SingleFileRun.h"
#include "tests/TestSupport.h"
#include "tests/TestText.h"

namespace kumba::test {

// A front end that remembers what the run showed.
class RecordingFrontEnd : public RunFrontEnd {
  public:
    std::vector<RunMessage> messages;
    std::vector<ReportDocument> reports;
    std::vector<StatusRow> rows;
    std::vector<bool> inputs;  // every setInputsEnabled call
    QStringList events;        // messages and reports, in the order shown
    int overall = 0;
    int overallTotal = 0;

    void showMessage(const RunMessage& message) override {
        messages.push_back(message);
        events << "mensagem: " + message.text;
    }
    void previewReport(const ReportDocument& report) override {
        reports.push_back(report);
        events << "relatório: " + report.title();
    }
    void setInputsEnabled(bool enabled) override { inputs.push_back(enabled); }
    void statusCleared() override { rows.clear(); }
    void statusRowAdded(int row, const StatusRow& status) override {
        ASSERT_EQ(row, static_cast<int>(rows.size()));
        rows.push_back(status);
    }
    void statusRowChanged(int row, const StatusRow& status) override {
        ASSERT_LT(row, static_cast<int>(rows.size()));
        rows[static_cast<std::size_t>(row)] = status;
    }
    void overallProgress(int position, int total) override {
        overall = position;
        overallTotal = total;
    }

    QStringList texts() const {
        QStringList list;
        for (const RunMessage& m : messages) list << m.text;
        return list;
    }
    void clear() {
        messages.clear();
        reports.clear();
        rows.clear();
        inputs.clear();
        events.clear();
    }
};

// The court's revenue chart, as small as the checks need it.
inline QByteArray revenueChart() {
    return "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET "
           "Version=\"2.0\"><METADATA><FIELDS>"
           "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"30\"/>"
           "<FIELD attrname=\"DESCRICAO\" fieldtype=\"string\" WIDTH=\"256\"/>"
           "<FIELD attrname=\"TIPO\" fieldtype=\"string\" WIDTH=\"10\"/>"
           "<FIELD attrname=\"NIVEL\" fieldtype=\"string\" WIDTH=\"10\"/>"
           "</FIELDS><PARAMS/></METADATA><ROWDATA>"
           "<ROW CODIGO=\"1000000000000000\" DESCRICAO=\"RECEITAS CORRENTES\" TIPO=\"S\" "
           "NIVEL=\"1\"/>"
           "</ROWDATA></DATAPACKET>\r\n";
}

// Data with which every check before a run passes, for entities 1 ("PREFEITURA
// MUNICIPAL") and 2 ("CAMARA MUNICIPAL") of the budget of `year`.
inline void insertPassingData(DatabaseSession& session, int year) {
    auto exec = [&](const QByteArray& sql, const std::vector<FieldValue>& parameters = {}) {
        session.execute(sql, parameters);
    };
    exec("INSERT INTO CADCLI (EMPRESA, MEXER) VALUES (1, ?)", {FieldValue::integer(year)});
    exec(
        "INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, CODLO_TCE) VALUES "
        "(1, 'PREFEITURA MUNICIPAL', '01.234.567/0001-95', '0201001')");
    exec(
        "INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, CODLO_TCE) VALUES "
        "(2, 'CAMARA MUNICIPAL', '02345678000110', '0101001')");
    if (year >= 2016) {
        exec("INSERT INTO CONPLA_TCE (BALCO, TIPO) VALUES ('11214710000000000', 'A')");
        exec("INSERT INTO CONPLA_TCE (BALCO, TIPO) VALUES ('43391090000000000', 'A')");
    } else {
        exec("INSERT INTO CONPLA_TCE (BALCO, TIPO) VALUES ('43391090000000000', 'S')");
    }
    for (int entity : {1, 2}) {
        exec("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, DOTAC) VALUES (?, ?, 'N', 1000)",
             {FieldValue::integer(entity * 10), FieldValue::integer(entity)});
        for (int month = 1; month <= 12; ++month)
            exec("INSERT INTO CONPLA_TCE_MES (UG, MES) VALUES (?, ?)",
                 {FieldValue::integer(entity), FieldValue::integer(month)});
        // The year's closing entry.
        exec(
            "INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE, BALCO, DEBIT, CREDI, UG) VALUES (?, 34, "
            "?, "
            "'72110000000000000', 1, 0, ?)",
            {FieldValue::integer(entity), FieldValue::date(QDate(year, 12, 31)),
             FieldValue::integer(entity)});
    }
}

// A local installation of `year` in `home`: ZEFRA.INI, the year database, the court's
// revenue chart in TABDEF and the output folder "saida". Gives the database's path.
inline QString makeInstallation(const TempFolder& home, int year) {
    const QString base = home.path("ZEFRA_8/DADOS/");
    const QString yearFolder = base + "ARQ" + QString::number(year) + "/";
    QDir().mkpath(yearFolder);
    QDir().mkpath(home.path("ZEFRA_8/TABDEF"));
    QDir().mkpath(home.path("saida"));
    home.write("ZEFRA.INI", ("[ZEFRA]\r\nAno=" + QString::number(year) +
                             "\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=" + base + "\r\n")
                                .toUtf8());
    home.write("ZEFRA_8/TABDEF/TCETO_RECEITAS_2013.XML", revenueChart());
    const QString database = yearFolder + "ZEFRA" + QString::number(year) + ".FDB";
    if (!QFile::copy(templateDatabase(year), database))
        throw std::runtime_error("cannot copy the database");
    return database;
}

class GenerationFixture : public ::testing::Test {
  protected:
    void SetUp() override { install(2017); }
    void TearDown() override {
        run.reset();
        one.reset();
        session.close();
        setProgramFolder({});
    }

    // A fresh installation of `year` whose checks all pass.
    void install(int year) {
        run.reset();
        one.reset();
        session.close();
        year_ = year;
        home = std::make_unique<TempFolder>();
        database = makeInstallation(*home, year);
        setProgramFolder(home->path());
        session.open(database);
        passingData();
        run = std::make_unique<GenerationRun>(session, log, ui, generatorTable());
        one = std::make_unique<SingleFileRun>(session, log, ui);
    }

    void passingData() { insertPassingData(session, year_); }

    void closingEntry(int entity) {
        exec(
            "INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE, BALCO, DEBIT, CREDI, UG) VALUES (?, 34, "
            "?, "
            "'72110000000000000', 1, 0, ?)",
            {FieldValue::integer(nextSequence_++), FieldValue::date(QDate(year_, 12, 31)),
             FieldValue::integer(entity)});
    }

    // A diary line of the period.
    void diary(int entity, const QDate& day, const char* balco, std::int64_t debitCents,
               std::int64_t creditCents, int ie = 1) {
        exec(
            "INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE, BALCO, DEBIT, CREDI, UG) VALUES (?, ?, "
            "?, ?, ?, ?, ?)",
            {FieldValue::integer(nextSequence_++), FieldValue::integer(ie), FieldValue::date(day),
             FieldValue::text(balco), FieldValue::decimal(debitCents, 2),
             FieldValue::decimal(creditCents, 2), FieldValue::integer(entity)});
    }

    std::int64_t exec(const QByteArray& sql, const std::vector<FieldValue>& parameters = {}) {
        return session.execute(sql, parameters);
    }
    FieldValue scalar(const QByteArray& sql) { return session.scalar(sql); }

    GenerationResult gerar(const QString& reference, const QString& entity = "1",
                           QString folder = {}) {
        if (folder.isNull()) folder = output();
        return run->gerar({reference, entity, folder});
    }
    QString output() const { return home->path("saida") + "/"; }

    int year_ = 2017;
    std::int64_t nextSequence_ = 100;
    std::unique_ptr<TempFolder> home;
    QString database;
    DatabaseSession session;
    ErrorLog log;
    RecordingFrontEnd ui;
    std::unique_ptr<GenerationRun> run;
    // One file through the frame, outside a run.
    std::unique_ptr<SingleFileRun> one;
};

}  // namespace kumba::test
