// The comparison of two run folders record by record: every layout says what tells its
// records apart, and what every run draws afresh (the posting numbers of the movements, the
// day of generation) counts as a difference only when it regroups records.

#include <gtest/gtest.h>

#include <QDir>

#include "generation/RunComparison.h"
#include "records/SicapLayout.h"
#include "records/SicapXmlWriter.h"
#include "tests/TestSupport.h"

using namespace kumba;
using namespace kumba::test;

namespace {

// One journal side as the movements file writes it.
struct Movimento {
    // Goes into numeroRegistro, the line number that, together with the side, keys the record.
    const char* registro;
    const char* lado;  // "D" or "C"
    // Goes into numeroLancamento, the posting number each run draws afresh; lines sharing it form
    // one posting.
    const char* lancamento;
    // The default lets a case spell out an amount only where it differs from 10.00.
    const char* valor = "10.00";
};

// Writes one MovimentoContabil.xml into the folder, creating the folder if needed. Every other
// field is fixed, so two folders can differ only in line, side, posting and amount. The ASSERTs
// end only this helper, not the calling test.
void gravaMovimentos(const QString& folder, const std::vector<Movimento>& movimentos) {
    const SicapLayout& layout = *sicapLayout("MovimentoContabil.xml");
    std::vector<SicapRecord> records;
    for (const Movimento& m : movimentos) {
        SicapRecord& r = records.emplace_back(layout);
        r.set("idUnidadeGestora", "01234567000195");
        r.set("bimestre", "1");
        r.set("exercicio", "2026");
        r.set("numeroRegistro", m.registro);
        r.set("numeroLancamento", m.lancamento);
        r.set("contaContabil", "11111011900000000");
        r.set("identificador", m.lado);
        r.set("dataLancamento", "10/01/2026");
        r.set("valor", m.valor);
        r.set("historico", "Pagamento");
    }
    ASSERT_TRUE(QDir().mkpath(folder));
    QString name = QStringLiteral("MovimentoContabil.xml");
    ASSERT_EQ(GERA_XML(folder, name, records).status, WriteStatus::Written);
}

// Each folder here holds a single file, so exactly one file comparison is expected and returned.
const FileComparison& unico(const RunComparison& comparison) {
    EXPECT_EQ(comparison.files.size(), 1u);
    return comparison.files.front();
}

// Builds the key text the comparison reports: the line is parsed as an integer and zero-padded to
// 13 digits. For example, chave("2", "D") gives "numeroRegistro 0000000000002, identificador D".
QString chave(const char* registro, const char* lado) {
    return QStringLiteral("numeroRegistro %1, identificador %2")
        .arg(QString::number(QByteArray(registro).toLongLong()).rightJustified(13, '0'), lado);
}

}  // namespace

// Every layout's key must be non-empty and name real fields. Every drawn field must exist and lie
// outside the key.
TEST(Comparacao, EveryLayoutDeclaresAKeyOfItsOwnFields) {
    for (const SicapLayout* layout : allSicapLayouts()) {
        SCOPED_TRACE(layout->fileName.toStdString());
        EXPECT_FALSE(layout->key.empty());
        for (const QByteArray& field : layout->key)
            EXPECT_GE(layout->fieldIndex(field), 0) << field.data();
        for (const QByteArray& field : layout->drawnByRun) {
            EXPECT_GE(layout->fieldIndex(field), 0) << field.data();
            EXPECT_EQ(std::count(layout->key.begin(), layout->key.end(), field), 0) << field.data();
        }
        // The kind field is optional; when a layout names one, it must be one of its fields.
        if (!layout->kind.isEmpty()) {
            EXPECT_GE(layout->fieldIndex(layout->kind), 0);
        }
    }
    // The movements are matched by line and side; their posting numbers are drawn afresh.
    const SicapLayout& movimentos = *sicapLayout("MovimentoContabil.xml");
    EXPECT_EQ(movimentos.key, (std::vector<QByteArray>{"numeroRegistro", "identificador"}));
    EXPECT_EQ(movimentos.drawnByRun, std::vector<QByteArray>{"numeroLancamento"});
}

// Lines 1 and 2 make posting 10 (a debit and a credit each), line 3 posting 11.
TEST(Comparacao, PostingNumbersCountOnlyWhenTheyRegroupTheLines) {
    const std::vector<Movimento> antes = {{"1", "D", "10"}, {"1", "C", "10"}, {"2", "D", "10"},
                                          {"2", "C", "10"}, {"3", "D", "11"}, {"3", "C", "11"}};
    struct Case {
        const char* what;
        std::vector<Movimento> depois;
        QStringList changed;  // keys of the records reported changed
        qint64 renumbered;    // records only renumbered
        QStringList removed;
    };
    const Case cases[] = {
        {"the same numbers", antes, {}, 0, {}},
        {"every posting renumbered",
         {{"1", "D", "20"},
          {"1", "C", "20"},
          {"2", "D", "20"},
          {"2", "C", "20"},
          {"3", "D", "21"},
          {"3", "C", "21"}},
         {},
         6,
         {}},
        {"two postings exchange their numbers",
         {{"1", "D", "11"},
          {"1", "C", "11"},
          {"2", "D", "11"},
          {"2", "C", "11"},
          {"3", "D", "10"},
          {"3", "C", "10"}},
         {},
         6,
         {}},
        {"line 2 split from its posting",
         {{"1", "D", "20"},
          {"1", "C", "20"},
          {"2", "D", "22"},
          {"2", "C", "22"},
          {"3", "D", "21"},
          {"3", "C", "21"}},
         {chave("2", "D"), chave("2", "C")},
         4,
         {}},
        {"line 3 merged into posting 10",
         {{"1", "D", "10"},
          {"1", "C", "10"},
          {"2", "D", "10"},
          {"2", "C", "10"},
          {"3", "D", "10"},
          {"3", "C", "10"}},
         {chave("3", "D"), chave("3", "C")},
         0,
         {}},
        {"an amount changed and the postings renumbered",
         {{"1", "D", "20"},
          {"1", "C", "20"},
          {"2", "D", "20", "12.00"},
          {"2", "C", "20"},
          {"3", "D", "21"},
          {"3", "C", "21"}},
         {chave("2", "D")},
         6,
         {}},
        {"line 3 gone and the others renumbered",
         {{"1", "D", "30"}, {"1", "C", "30"}, {"2", "D", "30"}, {"2", "C", "30"}},
         {},
         4,
         {chave("3", "D"), chave("3", "C")}},
    };
    // A is written once; B is rewritten for each case.
    TempFolder folder;
    gravaMovimentos(folder.path("A"), antes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is emptied first so B holds only this case's records.
        QDir(folder.path("B")).removeRecursively();
        gravaMovimentos(folder.path("B"), c.depois);
        const RunComparison comparison = compareRunFolders(folder.path("A"), folder.path("B"));
        const FileComparison& f = unico(comparison);
        QStringList changed;
        for (const RecordChange& r : f.changed) changed << r.key;
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(f.removed, c.removed);
        EXPECT_TRUE(f.added.isEmpty());
        // Only the first renumbering entry is read, since numeroLancamento is this layout's only
        // drawn field; no entry means zero.
        EXPECT_EQ(f.renumbered.empty() ? 0 : f.renumbered.front().records, c.renumbered);
        // A renumbering alone never makes the runs differ; only a changed or removed record does.
        EXPECT_EQ(comparison.differs(), !c.changed.isEmpty() || !c.removed.isEmpty());
        // The JSON's "diferencas" flag must mirror differs().
        EXPECT_EQ(comparison.toJson().value("diferencas").toBool(), comparison.differs());
    }
}

TEST(Comparacao, ARenumberingAloneIsReportedAsSuch) {
    TempFolder folder;
    gravaMovimentos(folder.path("A"), {{"1", "D", "10"}, {"1", "C", "10"}, {"2", "D", "11"}});
    // Postings 10 and 11 become 40 and 41 with the same grouping, so all three records are
    // renumbered and nothing else.
    gravaMovimentos(folder.path("B"), {{"1", "D", "40"}, {"1", "C", "40"}, {"2", "D", "41"}});
    const RunComparison comparison = compareRunFolders(folder.path("A"), folder.path("B"));
    EXPECT_FALSE(comparison.differs());
    EXPECT_EQ(comparison.toText(),
              "A: " + folder.path("A") + "\nB: " + folder.path("B") +
                  "\nMovimentoContabil.xml: sem diferenças além do que cada geração atribui de "
                  "novo\n"
                  "  = numeroLancamento atribuído de novo em 3 registro(s), com os mesmos "
                  "agrupamentos (renumeração)\n"
                  "Nenhuma diferença.\n");
    // The line 2 changed side: a change of that record and nothing else.
    gravaMovimentos(folder.path("C"), {{"1", "D", "40"}, {"1", "C", "40"}, {"2", "C", "41"}});
    const RunComparison changed = compareRunFolders(folder.path("A"), folder.path("C"));
    const FileComparison& f = unico(changed);
    EXPECT_EQ(f.added, QStringList{chave("2", "C")});
    EXPECT_EQ(f.removed, QStringList{chave("2", "D")});
    EXPECT_TRUE(f.changed.empty());
}

// dataGeracao is drawn by each run, so A and B, which differ only there, do not differ. C also
// moves dataFim and is reported as one changed record whose only changed element is dataFim.
TEST(Comparacao, TheDayOfGenerationIsNoDifference) {
    const SicapLayout& layout = *sicapLayout("InfoRemessa.xml");
    TempFolder folder;
    // Writes one InfoRemessa.xml record into the named subfolder with the given generation day and
    // end date; its ASSERTs return only from the lambda.
    const auto grava = [&](const QString& pasta, const char* geracao, const char* fim) {
        std::vector<SicapRecord> records;
        SicapRecord& r = records.emplace_back(layout);
        r.set("idUnidadeGestora", "01234567000195");
        r.set("bimestre", "1");
        r.set("exercicio", "2026");
        r.set("dataInicio", "01/01/2026");
        r.set("dataFim", fim);
        r.set("dataGeracao", geracao);
        r.set("sistema", "05");
        ASSERT_TRUE(QDir().mkpath(folder.path(pasta)));
        QString name = QStringLiteral("InfoRemessa.xml");
        ASSERT_EQ(GERA_XML(folder.path(pasta), name, records).status, WriteStatus::Written);
    };
    grava("A", "02/03/2026", "28/02/2026");
    grava("B", "15/03/2026", "28/02/2026");
    grava("C", "15/03/2026", "30/04/2026");
    const RunComparison alike = compareRunFolders(folder.path("A"), folder.path("B"));
    EXPECT_FALSE(alike.differs());
    EXPECT_TRUE(alike.toText().contains(
        "InfoRemessa.xml: sem diferenças além do que cada geração atribui de novo\n"
        "  = dataGeracao atribuído de novo em 1 registro(s) (a data desta geração)\n"))
        << alike.toText().toStdString();
    const RunComparison other = compareRunFolders(folder.path("A"), folder.path("C"));
    ASSERT_EQ(unico(other).changed.size(), 1u);
    ASSERT_EQ(unico(other).changed[0].elements.size(), 1u);
    EXPECT_EQ(unico(other).changed[0].elements[0].element, "dataFim");
}
