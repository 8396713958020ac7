// The demo municipality's entities and its journal for the court.

#include <array>

#include "demo/DemoData.h"
#include "sicap/Windows1252.h"

namespace kumba::demo {

namespace {

// Converts a UTF-8 literal to Windows-1252 bytes, so accented names such as "SÃO JOÃO" reach the
// database in its single-byte encoding. Plain ASCII values such as CNPJ digits and type codes go
// through FieldValue::text directly.
FieldValue text(const char* utf8) {
    return FieldValue::text(toWindows1252(QString::fromUtf8(utf8)));
}

struct DemoEntity {
    int number;
    const char* name;
    const char* cnpjBase;
    const char* type;
};

// The number becomes EMPRESA, and the journal below spreads its UG over these same numbers 1 to 3.
// The 12-digit base gets its check digits from cnpjFromBase.
constexpr DemoEntity kEntities[] = {
    {1, "PREFEITURA MUNICIPAL DE SÃO JOÃO DAS PALMEIRAS", "012345670001", "1"},
    {2, "CÂMARA MUNICIPAL DE SÃO JOÃO DAS PALMEIRAS", "023456780001", "2"},
    {3, "FUNDO MUNICIPAL DE SAÚDE", "034567890001", "3"},
};

}  // namespace

void fillEntities(DemoContext& context) {
    for (const DemoEntity& e : kEntities) {
        const QByteArray cnpj = cnpjFromBase(e.cnpjBase);
        context.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO) VALUES (?, ?, ?, ?)",
                     {FieldValue::integer(e.number), text(e.name), FieldValue::text(cnpj),
                      FieldValue::text(e.type)});
    }
    context.exec(
        "INSERT INTO CADCLI (EMPRESA, MEXER, CLNT1, BLOQBANCO) VALUES (1, ?, ?, 'N')",
        {FieldValue::integer(context.year), text("MUNICÍPIO DE SÃO JOÃO DAS PALMEIRAS - TO")});
}

void fillJournal(DemoContext& context) {
    struct Account {
        const char* balco;
        const char* grupo;
    };
    // The GRUPO letter follows the account's first digit: P for classes 1 and 2, O for 5 and 6, C
    // for 7. chartOfAccounts derives the same letters for the ancestor accounts it creates.
    static constexpr std::array<Account, 10> kAccounts{{
        {"11111011900000000", "P"},
        {"11111021000000000", "P"},
        {"11211010100000000", "P"},
        {"21311010100000000", "P"},
        {"52110000000000000", "O"},
        {"62110000000000000", "O"},
        {"62130100000000000", "O"},
        {"62210000000000000", "O"},
        {"52292010100000000", "O"},
        {"72110000000000000", "C"},
    }};
    for (const Account& a : kAccounts)
        context.exec("INSERT INTO CONPLA_TCE (BALCO, GRUPO) VALUES (?, ?)",
                     {FieldValue::text(a.balco), FieldValue::text(a.grupo)});

    static constexpr std::array<const char*, 5> kTexts{{
        "Arrecadação de receita do mês",
        "Empenho de despesa com manutenção",
        "Liquidação de serviços prestados",
        "Pagamento a fornecedor",
        "Transferência financeira à Câmara",
    }};
    fb::Statement insert(
        context.transaction,
        "INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE, EVENTO, CHAVE, BALCO, DEBIT, CREDI, "
        "DISCRI, UG) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Lines come in pairs: odd i is the debit line and i + 1 the credit line of one posting. The
    // pair shares date, type, amount, key, text and entity. The side loop's bound stops at exactly
    // `lines`.
    const int lines = 10000 * context.scale;
    // Ranges over 0..364, or 0..365 in a leap year, so adding the draw to January 1 never leaves
    // the year.
    std::uniform_int_distribution<int> dayOfYear(0, QDate(context.year, 12, 31).dayOfYear() - 1);
    std::uniform_int_distribution<int> account(0, static_cast<int>(kAccounts.size()) - 1);
    std::uniform_int_distribution<int> cents(100, 5000000);
    // Types 1 to 31 only, with EVENTO as 100 + type. Opening type 0 and year-end types 32 to 34
    // are added by chartOfAccounts.
    std::uniform_int_distribution<int> entryType(1, 31);
    const QDate january1(context.year, 1, 1);
    for (int i = 1; i <= lines; i += 2) {
        const QDate day = january1.addDays(dayOfYear(context.random));
        const int ie = entryType(context.random);
        const std::int64_t amount = cents(context.random);
        // Cycles by posting index i / 2: i = 1 gives entity 1, i = 3 gives entity 2, i = 5 gives
        // entity 3, i = 7 gives entity 1 again.
        const int entity = 1 + (i / 2) % 3;
        const FieldValue discri = text(kTexts[static_cast<std::size_t>(i / 2) % kTexts.size()]);
        for (int side = 0; side < 2 && i + side <= lines; ++side) {
            insert.bind(0, FieldValue::integer(i + side));
            insert.bind(1, FieldValue::integer(ie));
            insert.bind(2, FieldValue::date(day));
            insert.bind(3, FieldValue::integer(100 + ie));
            insert.bind(4, FieldValue::text(QByteArray::number(i / 2)));
            // The account is drawn anew for each side, so the two lines of a posting may move the
            // same account. linesWithDebitAndCredit looks for exactly those pairs.
            insert.bind(5, FieldValue::text(
                               kAccounts[static_cast<std::size_t>(account(context.random))].balco));
            // Side 0 carries the amount as debit and side 1 as credit, so every posting balances
            // on its own.
            insert.bind(6, side == 0 ? FieldValue::decimal(amount, 2) : FieldValue::decimal(0, 2));
            insert.bind(7, side == 1 ? FieldValue::decimal(amount, 2) : FieldValue::decimal(0, 2));
            insert.bind(8, discri);
            insert.bind(9, FieldValue::integer(entity));
            insert.execute();
        }
        // Fires only when i is a multiple of 100001. Because i is odd, these are 100001, 300003
        // and so on, which happen only once lines reaches at least 100001, that is from scale 11
        // up.
        if (context.progress && i % 100001 == 0)
            context.progress(QString("  %1 de %2 lançamentos").arg(i).arg(lines));
    }
}

}  // namespace kumba::demo
