/*
 * Builds the realised-revenue records through receitaUmaConsultaPorMesENivel. For each month up to
 * the end of the bimester it runs the ten level statements from receitaMesNivelSql. When the
 * entity is of type "1" it also runs one deductions statement per listed code, built by
 * deducaoMesSql. Every row goes through one lambda that keys records by their formatted revenue
 * code, so a code found at several levels or in several months stays one record. The months are
 * filled in afterwards and the records sorted.
 */
#pragma once

// The realised revenue built the slow way, as a yardstick for Receita: one statement per
// month and level, each summing the postings in correlated subqueries, and one statement
// per deduction code and month, the rows applied in the order the database returns them.
// Used by the realised-revenue tests (same records) and by its benchmark (how much faster).

#include <QByteArray>
#include <QHash>
#include <algorithm>
#include <array>
#include <vector>

#include "app/DatabaseSession.h"
#include "app/Firebird.h"
#include "files/accounting/MapeamentoReceita.h"
#include "sicap/FieldFormatter.h"

namespace kumba::test {

// One output record. Every field holds FORMATA_CAMPO text. meses[0] is January, and any month left
// blank is set to "0.00" at the end.
struct RegistroReceita {
    QByteArray idUnidadeGestora;
    QByteArray contaContabil;
    QByteArray id;
    QByteArray caracteristica;
    std::array<QByteArray, 12> meses;
};

struct ParametrosReceita {
    QByteArray entidade;    // "1"
    // Sets the last month queried to 2 * bimestre, so bimestre 3 covers months 1 to 6.
    int bimestre = 1;       // 1 to 6
    QByteArray orgao;       // CODIGO_ORGAO_RECEITA
    QByteArray unidade;     // CODIGO_UNIDADE_RECEITA
    QString listaDeducoes;  // RECEITAS_9_TO.XML
};

inline QByteArray receitaMesNivelSql(const ParametrosReceita& p, int mes, int nivel) {
    const QByteArray e = p.entidade;
    const QByteArray n = QByteArray::number(receita::prefixoNivel(nivel));
    auto soma = [&](const QByteArray& condicao) {
        return "(SELECT CAST(COALESCE(SUM(RECEIT.VAREC), 0) AS NUMERIC(14,2)) FROM RECEIT "
               "INNER JOIN RECDIS ON RECDIS.FICHA = RECEIT.FICHA INNER JOIN RECTAB ON RECTAB.CODRE "
               "= RECDIS.CODRE "
               "WHERE " +
               condicao +
               " AND SUBSTRING(RECTAB.CODRE FROM 1 FOR 4) NOT IN ('9000') AND RECDIS.EMPRESA = " +
               e + " AND EXTRACT(MONTH FROM RECEIT.DTLAN) = " + QByteArray::number(mes) + ")";
    };
    return "SELECT DISTINCT (SELECT EMPRESA FROM TABEMPRESA WHERE EMPRESA = " + e +
           ") AS EMPRESA, (SELECT CGC FROM TABEMPRESA WHERE EMPRESA = " + e +
           ") AS CODUNDGESTORA, (SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO, '" + p.orgao +
           "' AS CODORGAO, '" + p.unidade + "' AS CODUNDORCAMENTARIA, " + receita::contaContabil() +
           " AS BALCO_TCE, " + receita::codigoNivel(nivel) + " AS CODCONTARECEITA, " +
           receita::caracteristicaPeculiar() + " AS CARACTERISTICA, CASE WHEN Z.TIPO = 'S' THEN " +
           soma("SUBSTRING(RECTAB.CODRE FROM 1 FOR " + n + ") = SUBSTRING(A.CODRE FROM 1 FOR " + n +
                ")") +
           " ELSE " +
           soma("SUBSTRING(RECTAB.CODRE_ORIGEM FROM 1 FOR " + n + ") = SUBSTRING(" +
                receita::codigoMapeado() + " FROM 1 FOR " + n + ")") +
           " END AS VALOR FROM " + receita::receitasPublicadasFrom() + " WHERE " +
           receita::receitasPublicadasWhere() + " AND A.NIVEL = " + QByteArray::number(nivel) +
           " AND SUBSTRING(A.CODRE FROM 1 FOR 4) NOT IN ('9000')";
}

// The amount is negated (VAREC * -1). The account code counts as a match when COD_TCE, with its
// dots removed, starts with the first `prefixo` characters of `codigo`. Because it is an aggregate
// without GROUP BY, it returns a row even when no posting matches.
inline QByteArray deducaoMesSql(const ParametrosReceita& p, const QByteArray& codigo, int prefixo,
                                int mes) {
    const QByteArray e = p.entidade;
    return "SELECT (SELECT EMPRESA FROM TABEMPRESA WHERE EMPRESA = " + e +
           ") AS EMPRESA, (SELECT CGC FROM TABEMPRESA WHERE EMPRESA = " + e +
           ") AS CODUNDGESTORA, (SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO, '" + p.orgao +
           "' AS CODORGAO, '" + p.unidade +
           "' AS CODUNDORCAMENTARIA, '62131010000000000' AS BALCO_TCE, '" + codigo +
           "' AS CODCONTARECEITA, '105' AS CARACTERISTICA, CAST(SUM(A.VAREC*-1) AS NUMERIC(14,2)) "
           "AS VALOR "
           "FROM RECEIT A INNER JOIN RECORC_DEDUCOES Z ON Z.FICHA = A.FICHADEDUZ "
           "INNER JOIN RECDIS R ON R.FICHA = A.FICHADEDUZ WHERE (A.VAREC <> 0) AND EXTRACT(MONTH "
           "FROM A.DTLAN) = " +
           QByteArray::number(mes) + " AND R.EMPRESA = " + e +
           " AND REPLACE(Z.COD_TCE, '.', '') LIKE '" + codigo.left(prefixo) + "%'";
}

// Every record the realised revenue builds (also those whose months are all zero), ordered
// by idContaReceitaOrcamentaria. `statements` counts the statements run.
inline std::vector<RegistroReceita> receitaUmaConsultaPorMesENivel(DatabaseSession& session,
                                                                   MapeamentoReceita& mapeamento,
                                                                   const ParametrosReceita& p,
                                                                   int* statements = nullptr) {
    std::vector<RegistroReceita> registros;
    // Maps a key to an index in registros rather than to a pointer, since push_back may move the
    // elements.
    QHash<QByteArray, std::size_t> porChave;
    int executadas = 0;
    // The first row of a code fixes the record's identity fields. A later row for the same code
    // and month overwrites that month's value.
    auto aplica = [&](fb::Statement& s, int mes) {
        const QByteArray chave =
            FORMATA_CAMPO('I', s.value(s.columnIndex("CODCONTARECEITA")).toText(), 16);
        auto it = porChave.constFind(chave);
        if (it == porChave.cend()) {
            RegistroReceita r;
            r.idUnidadeGestora =
                FORMATA_CAMPO('I', s.value(s.columnIndex("CODUNDGESTORA")).toText(), 14);
            r.contaContabil = FORMATA_CAMPO('I', s.value(s.columnIndex("BALCO_TCE")).toText(), 17);
            r.id = chave;
            r.caracteristica =
                FORMATA_CAMPO('I', s.value(s.columnIndex("CARACTERISTICA")).toText(), 3);
            it = porChave.insert(chave, registros.size());
            registros.push_back(r);
        }
        // mes runs from 1 to 12, so it is shifted to a 0-based index.
        registros[*it].meses[static_cast<std::size_t>(mes - 1)] =
            FORMATA_CAMPO('V', s.value(s.columnIndex("VALOR")).toText(), 2);
    };
    // Deduction statements run only when TABEMPRESA.TIPO, trimmed, is "1".
    const bool municipio =
        session.scalar("SELECT TIPO FROM TABEMPRESA WHERE EMPRESA = " + p.entidade)
            .toText()
            .trimmed() == "1";
    for (int mes = 1; mes <= 2 * p.bimestre; ++mes) {
        for (int nivel = 1; nivel <= 10; ++nivel) {
            auto s = session.cursor(receitaMesNivelSql(p, mes, nivel));
            ++executadas;
            const int empresa = s->columnIndex("EMPRESA");
            // Two digits for TEM_ANALITICA, so level 3 becomes "03".
            const QByteArray nivelTexto = QByteArray::number(nivel).rightJustified(2, '0');
            while (s->fetch()) {
                if (s->value(empresa).toText() != p.entidade) continue;  // the run's entity filter
                const QByteArray codigo = s->value(s->columnIndex("CODCONTARECEITA")).toText();
                // A synthetic code is kept at a level only when the mapping reports an analytic
                // account under it there.
                if (mapeamento.TIPO_RECEITA(codigo) == "S" &&
                    !mapeamento.TEM_ANALITICA(codigo, nivelTexto))
                    continue;
                aplica(*s, mes);
            }
        }
        if (!municipio) continue;
        // Starts at 0 each month. A list entry whose prefixoDeducao is negative keeps the prefix
        // of the entry before it.
        int prefixo = 0;
        for (const ContaDeducao& d : carregaListaDeducoes(p.listaDeducoes)) {
            const int novo = receita::prefixoDeducao(d.nivel);
            if (novo >= 0) prefixo = novo;
            auto s = session.cursor(deducaoMesSql(p, d.codigo, prefixo, mes));
            ++executadas;
            while (s->fetch()) aplica(*s, mes);
        }
    }
    // Months no statement reached, and values formatted as blank, become "0.00", so records whose
    // months are all zero are still returned.
    for (RegistroReceita& r : registros)
        for (QByteArray& m : r.meses)
            if (m.trimmed().isEmpty()) m = "0.00";
    // Keys are fixed-width FORMATA_CAMPO texts, so the byte order of the sort follows the code
    // order.
    std::sort(registros.begin(), registros.end(),
              [](const RegistroReceita& a, const RegistroReceita& b) { return a.id < b.id; });
    // Ten per month plus one per deduction entry in municipal months. For example, bimestre 2 for
    // a non-municipal entity gives 40.
    if (statements) *statements = executadas;
    return registros;
}

}  // namespace kumba::test
