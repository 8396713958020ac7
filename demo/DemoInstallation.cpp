/*
 * Builds a demo installation on disk: it checks the options, creates the ZEFRA_8 data and
 * table-definition folders, writes ZEFRA.INI and creates the year's database. It then fills the
 * database through the contributors, in the order of kContributors. Each contributor gets a
 * DemoContext bound to its own transaction, which is committed as soon as the contributor returns.
 * All contributors share one random generator seeded from the year, so a given year always yields
 * the same data. When problems is off, correctFaults runs last in one more transaction.
 */
#include "demo/DemoInstallation.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <stdexcept>

#include "app/DatabaseSession.h"
#include "app/SuiteDatabase.h"
#include "demo/DemoData.h"
#include "sicap/Windows1252.h"

namespace kumba::demo {

namespace {

// Pairs the label shown in the progress messages with the function that writes that part of the
// demo.
struct Contributor {
    const char* name;
    void (*fill)(DemoContext&);
};

// The order in which the demo's tables are filled.
constexpr Contributor kContributors[] = {
    {"entidades", fillEntities},
    {"diário contábil", fillJournal},
    {"receitas", fillRevenue},
    {"execução orçamentária e plano de contas", fillExecution},
    {"planejamento e orçamento", fillPlanning},
    {"liquidações e pagamentos", fillLiquidations},
    {"balancetes e movimento contábil", fillAccounting},
    {"parâmetros", fillParameters},
    // It balances what the contributors above wrote so that the run's checks pass.
    {"verificações da geração", fillRunChecks},
    // After the checks: it fills tables they do not read.
    {"tesouraria, extraorçamentárias e patrimônio", fillTreasury},
    // After the checks, which give every entity a unit: one is left to choose it.
    {"parâmetros das receitas", fillRevenueParameters},
};

// QSaveFile writes to a temporary file and only commit puts it in place, so a failed open, write
// or commit leaves no half-written file. The text is written in Windows-1252.
void writeText(const QString& path, const QString& text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(toWindows1252(text)) < 0 || !file.commit())
        throw std::runtime_error(("Não foi possível gravar o arquivo " + path).toStdString());
}

}  // namespace

// Prepares the statement in the context's transaction, binds each parameter at its zero-based
// position and executes it without fetching any rows.
void DemoContext::exec(const QByteArray& sql, const std::vector<FieldValue>& parameters) {
    fb::Statement statement(transaction, sql);
    for (std::size_t i = 0; i < parameters.size(); ++i)
        statement.bind(static_cast<int>(i), parameters[i]);
    statement.execute();
}

// Uses the context's year, so month 3, day 5 in 2026 gives 2026-03-05. A day that does not exist
// gives an invalid QDate and so empty text.
QByteArray DemoContext::date(int month, int day) const {
    return QDate(year, month, day).toString("yyyy-MM-dd").toLatin1();
}

// Expects twelve ASCII digits and appends two check digits; the second is computed over the base
// plus the first.
QByteArray cnpjFromBase(const QByteArray& base12) {
    QByteArray digits = base12;
    auto checkDigit = [&](int length) {
        const int weights13[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
        int sum = 0;
        // The weights are read from the end of the table: for twelve digits from index 1 (5, 4, 3,
        // 2, 9, …), for thirteen from index 0 (6, 5, …).
        for (int i = 0; i < length; ++i) sum += (digits[i] - '0') * weights13[13 - length + i];
        const int rest = sum % 11;
        // A remainder of 0 or 1 gives the digit 0, and any other remainder r gives 11 − r. For
        // example, a sum of 105 leaves 6 and yields 5.
        return static_cast<char>('0' + (rest < 2 ? 0 : 11 - rest));
    };
    digits += checkDigit(12);
    digits += checkDigit(13);
    return digits;
}

QString createDemoInstallation(const DemoOptions& options,
                               const std::function<void(const QString&)>& progress) {
    auto say = [&](const QString& text) {
        if (progress) progress(text);
    };
    if (options.year < 2000 || options.year > 2099)
        throw std::runtime_error("O exercício da demonstração deve estar entre 2000 e 2099.");
    if (options.scale < 1 || options.scale > 1000)
        throw std::runtime_error("A escala da demonstração deve estar entre 1 e 1000.");
    QDir root(options.folder);
    if (!root.exists() && !QDir().mkpath(options.folder))
        throw std::runtime_error(
            ("Não foi possível criar a pasta " + options.folder).toStdString());
    // For the year 2026 the database ends up at <folder>/ZEFRA_8/DADOS/ARQ2026/ZEFRA2026.FDB.
    const QString base = root.absolutePath() + "/ZEFRA_8/DADOS/";
    const QString year = QString::number(options.year);
    const QString yearFolder = base + "ARQ" + year + "/";
    const QString tabdef = root.absolutePath() + "/ZEFRA_8/TABDEF/";
    const QString database = yearFolder + "ZEFRA" + year + ".FDB";
    for (const QString& folder : {yearFolder, tabdef})
        if (!QDir().mkpath(folder))
            throw std::runtime_error(("Não foi possível criar a pasta " + folder).toStdString());
    // An existing database stops the run before the INI is written or any table is touched.
    if (QFile::exists(database))
        throw std::runtime_error(("A base de dados " + database +
                                  " já existe; escolha uma pasta nova para a demonstração.")
                                     .toStdString());

    const QString ini = root.absolutePath() + "/ZEFRA.INI";
    // Uses CRLF line ends. Caminho_Base_Dados points at the DADOS folder, with its trailing slash,
    // not at the year folder.
    writeText(ini, "[ZEFRA]\r\nAno=" + year +
                       "\r\nServidor=\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=" + base +
                       "\r\nTERMINAL_SERVICES=N\r\n");

    say("Criando a base de dados " + database);
    createSuiteDatabase(database);
    const fb::ConnectParams params = connectParams(database);
    fb::Attachment attachment = fb::Attachment::open(params);
    // The draws of each contributor depend on how many the earlier ones took, so changing a
    // contributor or the order changes all the data after it.
    std::mt19937 random(20261216u + static_cast<unsigned>(options.year));
    // Each contributor sees what the earlier ones committed. A throw leaves the earlier
    // contributors' data committed.
    for (const Contributor& contributor : kContributors) {
        say(QString("Preenchendo: ") + QString::fromUtf8(contributor.name));
        fb::Transaction transaction(attachment);
        DemoContext context{transaction, options.year, options.scale, yearFolder,
                            tabdef,      random,       progress};
        contributor.fill(context);
        transaction.commit();
    }
    if (!options.problems) {
        say(QStringLiteral("Corrigindo os problemas dos dados"));
        fb::Transaction transaction(attachment);
        DemoContext context{transaction, options.year, options.scale, yearFolder,
                            tabdef,      random,       progress};
        correctFaults(context);
        transaction.commit();
    }
    return ini;
}

}  // namespace kumba::demo
