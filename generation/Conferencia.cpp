#include "generation/Conferencia.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include "app/DatabaseSession.h"
#include "files/planning/LeisOrcamentarias.h"
#include "files/registry/ContaReceita.h"
#include "files/registry/OrgaosUnidades.h"
#include "files/treasury/ContaDisponibilidade.h"
#include "files/treasury/ExtraOrcamentarias.h"
#include "generation/GeneralQuery.h"
#include "generation/Generators.h"
#include "generation/Referencia.h"
#include "generation/RunContext.h"
#include "generation/Verificacoes.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace {

using Classe = Pendencia::Classe;

// Where each problem is fixed: the main window's buttons, or the suite module the
// run's own message names.
const QString kOrgUnidReceitas = QStringLiteral("Parâmetros → Org/Unid. Receitas");
const QString kTipoUnidOrcam = QStringLiteral("Parâmetros → Tipo Unid.Orçam.");
const QString kTipoContaBanc = QStringLiteral("Parâmetros → Tipo Conta Banc.");
const QString kTipoFichaExtra = QStringLiteral("Parâmetros → Tipo Ficha Extra");
const QString kVinculoTce = QStringLiteral("Parâmetros → Vinculo TCE/TO");
const QString kReceitasDeduc = QStringLiteral("Parâmetros → Receitas Deduç.");
const QString kPlanoDeContas = QStringLiteral("Suíte → atualização do Plano de Contas");
const QString kTabdef = QStringLiteral("Suíte → Arquivos Auxiliares do TABDEF (AUXTD8)");
const QString kRateio = QStringLiteral(
    "Módulo Contas → Conta Corrente → 6-Ordem de pagamento → 6-Efetuar Rateio dos cheques p/ "
    "empenhos");
const QString kDiarioRotina =
    QStringLiteral("Módulo Diário/Razão → lançamentos de rotina do período");
const QString kDiarioBalancete = QStringLiteral("Módulo Diário/Razão → cálculo dos Balancetes");
const QString kDiarioFinalizacao = QStringLiteral("Módulo Diário/Razão → finalização do Diário");
const QString kReceitasDesdobro =
    QStringLiteral("Módulo Contas → desdobramento das contas de receita");
const QString kCorrecaoAutomatica = QStringLiteral("Nenhum: a geração corrige antes dos arquivos");

// The run's messages break lines with a carriage return.
QString linhas(QString text) { return text.replace(QLatin1Char('\r'), QLatin1Char('\n')); }

class Coleta {
  public:
    explicit Coleta(Conferencia& c) : c_(c) {}
    void verificacao(int numero, Classe classe, const QString& problema, const QString& correcao,
                     const QString& janela) {
        add({classe,
             numero,
             {},
             linhas(problema),
             correcao,
             janela,
             QStringLiteral("Verificação ") + QString::number(numero)});
    }
    // A problem found outside the checks and the files (a fix-up, a parameter table).
    void parametro(const QString& origem, Classe classe, const QString& problema,
                   const QString& correcao, const QString& janela) {
        add({classe, 0, {}, linhas(problema), correcao, janela, origem});
    }
    void arquivo(const QString& nome, const FaltaDeCodigo& falta, const QString& janela) {
        add({falta.tipo == "E" ? Classe::Impeditivo : Classe::Indicativo, 0, nome,
             linhas(falta.problema), falta.correcao, janela, nome});
    }

  private:
    // Each problem once, however many rows show it.
    void add(Pendencia p) {
        const QString chave = QString::number(p.verificacao) + '\x1f' + p.arquivo + '\x1f' +
                              p.problema + '\x1f' + nomeDaClasse(p.classe);
        if (vistas_.contains(chave)) return;
        vistas_.insert(chave);
        c_.pendencias.push_back(std::move(p));
    }
    Conferencia& c_;
    QSet<QString> vistas_;
};

void verificacoes(DatabaseSession& dm, const RunContext& run, Coleta& coleta) {
    using namespace verificacao;
    const bool periodo = run.Bim != "00";
    // 1.
    if (planoDesatualizado(dm, run.Ano))
        coleta.verificacao(1, Classe::Interrompe, mensagemPlano().text,
                           QStringLiteral("Atualize o plano de contas antes de continuar."),
                           kPlanoDeContas);
    // 2 and the account-code repair: what the run's fix-ups would correct.
    if (niveisCom18Digitos(dm))
        coleta.verificacao(
            2, Classe::Indicativo,
            QStringLiteral("Os códigos de nível do plano de contas (CONPLA_TCE.N1 a N10) estão "
                           "com 18 dígitos; a geração os corrige para 17."),
            QStringLiteral("Nada a fazer: a geração corrige."), kCorrecaoAutomatica);
    const QStringList com18 = contaCom18Digitos(dm);
    if (!com18.isEmpty())
        coleta.parametro(QStringLiteral("Correção automática"), Classe::Indicativo,
                         QStringLiteral("A conta 111110210000000000 (18 dígitos) está em ") +
                             com18.join(QStringLiteral(", ")) +
                             QStringLiteral("; a geração a corrige para 11111021000000000."),
                         QStringLiteral("Nada a fazer: a geração corrige."), kCorrecaoAutomatica);
    // 3.
    if (!orgaoUnidadeReceita(dm, run.Entidade).completa())
        coleta.verificacao(3, Classe::Interrompe, mensagemOrgaoUnidade().text,
                           QStringLiteral("Escolha a Unidade Orçamentária padrão da entidade."),
                           kOrgUnidReceitas);
    // 4.
    if (!arquivoAuxiliarPresente())
        coleta.verificacao(4, Classe::Interrompe, mensagemArquivoAuxiliar().text,
                           QStringLiteral("Atualize os Arquivos Auxiliares do TABDEF."), kTabdef);
    if (periodo) {
        // 5.
        if (pagamentosSemRateio(dm, run.Mes2, run.Ano))
            coleta.verificacao(5, Classe::Indicativo, mensagemPagamentos().text,
                               QStringLiteral("Efetue o rateio dos cheques para os empenhos."),
                               kRateio);
        // 6: as the run, the expense totals only after a revenue difference.
        const Totais receitas = totaisDeReceita(dm, run.dtini, run.dtfim, run.Entidade);
        if (!receitas.conferem())
            coleta.verificacao(6, Classe::Indicativo, textoReceitas(receitas),
                               QStringLiteral("Efetue novamente no diário razão os lançamentos "
                                              "de rotina do periodo!"),
                               kDiarioRotina);
        const Totais despesas = receitas.conferem()
                                    ? Totais{}
                                    : totaisDeDespesa(dm, run.dtini, run.dtfim, run.Entidade);
        if (!despesas.conferem())
            coleta.verificacao(6, Classe::Indicativo, textoDespesas(despesas),
                               QStringLiteral("Efetue novamente no diário razão os lançamentos "
                                              "de rotina do periodo!"),
                               kDiarioRotina);
    }
    // 7: each commitment.
    const RecordSet vinculos = vinculosDivergentes(dm, run.Entidade);
    for (const RecordSet::Row& row : vinculos.rows()) {
        const auto t = [&](const char* campo) {
            return fromWindows1252(
                row[static_cast<std::size_t>(vinculos.fieldIndex(campo))].toText().trimmed());
        };
        coleta.verificacao(
            7, Classe::Interrompe,
            "Empenho " + t("NEMPG") + QStringLiteral(" (ficha ") + t("FICHA") +
                QStringLiteral("): o vínculo do empenho ") + t("GRUPO_EMP") + "." +
                t("CODIGO_EMP") + QStringLiteral(" está relacionado com o vínculo do TCE ") +
                t("VIN_TCE_EMPENHO") + QStringLiteral(" e o vínculo da ficha ") + t("GRUPO_FICHA") +
                "." + t("CODIGO_FICHA") + QStringLiteral(" com ") + t("VINCULO_FICHA") + ".",
            QStringLiteral("Os codigos relacionados com os vinculos do TCE devem ser os mesmo no "
                           "vinculo do EMPENHO e no vinculo da FICHA"),
            kVinculoTce);
    }
    // 8.
    if (periodo && !balanceteCalculado(dm, run.Entidade, run.Mes2))
        coleta.verificacao(8, Classe::Interrompe, mensagemBalancete().text,
                           QStringLiteral("Calcule ou recalcule os balancetes do período."),
                           kDiarioBalancete);
    // 9 and 10: every entity without its closing entries, not only the first.
    if (run.Bim == "07" && !exercicioFinalizado(dm))
        coleta.verificacao(9, Classe::Interrompe, mensagemFinalizacao().text,
                           QStringLiteral("Finalize o Diário."), kDiarioFinalizacao);
    if (run.Bim == "08")
        for (const QByteArray& entidade : entidadesSemFinalizacao(dm, false))
            coleta.verificacao(10, Classe::Interrompe, mensagemFinalizacaoDaEntidade(entidade).text,
                               QStringLiteral("Finalize o Diário da entidade."),
                               kDiarioFinalizacao);
    // 11: each account.
    const RecordSet nivel11 = receitasNoNivel11(dm);
    for (const RecordSet::Row& row : nivel11.rows())
        coleta.verificacao(
            11, Classe::Interrompe,
            QStringLiteral("Receita ") + fromWindows1252(row[0].toText().trimmed()) + " (" +
                fromWindows1252(row[1].toText().trimmed()) +
                QStringLiteral(") desdobrada no nível 11."),
            QStringLiteral("Corrija os desdobramentos acima listados de maneira que não utilizem "
                           "o nivel 11"),
            kReceitasDesdobro);
}

// The deductions of the entity's revenue sheets without a court code. The revenue files
// of a municipality (entity type "1") read the deductions by COD_TCE and pass over a
// deduction without one without a word: its amount is missing from the files.
void deducoesSemCodigo(DatabaseSession& dm, const RunContext& run, Coleta& coleta) {
    const QByteArray e = QByteArray::number(run.Entidade.toLongLong());
    if (dm.scalar("SELECT TIPO FROM TABEMPRESA WHERE EMPRESA = " + e).toText().trimmed() != "1")
        return;
    const RecordSet semCodigo = dm.query(
        "SELECT DISTINCT Z.CODRE_REF, Z.FICHA, Z.CODRE FROM RECORC_DEDUCOES Z INNER JOIN RECDIS R "
        "ON R.FICHA = Z.FICHA WHERE R.EMPRESA = " +
        e + " AND TRIM(COALESCE(Z.COD_TCE, '')) = '' ORDER BY Z.CODRE_REF, Z.FICHA");
    for (const RecordSet::Row& row : semCodigo.rows())
        coleta.parametro(
            QStringLiteral("Deduções da receita"), Classe::Indicativo,
            QStringLiteral("Dedução ") + fromWindows1252(row[2].toText().trimmed()) +
                QStringLiteral(" da receita ") + fromWindows1252(row[0].toText().trimmed()) +
                QStringLiteral(" (ficha ") + fromWindows1252(row[1].toText().trimmed()) +
                QStringLiteral(") sem Código TCE: o valor não entra nos arquivos de receita."),
            QStringLiteral("Informe o Código TCE da dedução."), kReceitasDeduc);
}

// The court codes the reference's files need, found by the generators' own checks on the
// generators' own statements: only the generators the reference calls.
void codigosDosArquivos(DatabaseSession& dm, const RunContext& run, Coleta& coleta) {
    GeneralQuery q;
    const QByteArray entidade = run.Entidade.toLatin1();
    auto abre = [&](const QByteArray& sql, bool filtro) {
        // As SQL(T, FILTER) of the run: entity 0 keeps every row.
        q.open(dm, sql, filtro && run.Entidade.toLongLong() != 0 ? entidade : QByteArray());
    };
    for (const GeneratorStep& step : generatorTable()) {
        if (!runsFor(step, run.Bim)) continue;
        const FileGenerator& g = step.generator;
        const QString arquivo = g.statusText();
        const QByteArrayView nome(g.operation);
        auto relata = [&](const QString& janela) {
            return [&coleta, arquivo, janela](const FaltaDeCodigo& f) {
                coleta.arquivo(arquivo, f, janela);
            };
        };
        auto linhaALinha = [&](void (*falta)(const GeneralQuery&, const RelataFalta&),
                               const QString& janela) {
            const RelataFalta r = relata(janela);
            for (; !q.eof(); q.next()) falta(q, r);
        };
        if (nome == "Unidade") {
            abre(g.statement(run), entityFilterOn(g.filter, run));
            linhaALinha(faltasDaUnidade, kTipoUnidOrcam);
        } else if (nome == "DecretoAlteracaoOrcamentaria") {
            abre(g.statement(run), entityFilterOn(g.filter, run));
            linhaALinha(faltasDoDecreto, kVinculoTce);
        } else if (nome == "ContaDisponibilidade") {
            abre(sqlContaDisponibilidade(run), true);
            linhaALinha(faltasDaConta, kTipoContaBanc);
        } else if (nome == "ContaReceita") {
            abre(sqlContaReceita(entidade.isEmpty() ? QByteArray("0") : entidade), false);
            linhaALinha(faltasDaContaReceita, kReceitasDeduc);
        } else if (nome == "RecDespExtraOrcamentarias") {
            abre(sqlRecDespExtraOrcamentarias(run), true);
            faltasDasExtras(q, relata(kTipoFichaExtra));
        }
    }
    q.close();
}

// A text broken into lines of at most `largura` characters at spaces (a longer word stays
// whole), every line after the first indented by `recuo`; its own line breaks are kept.
QString quebra(const QString& texto, int largura, const QString& recuo) {
    QStringList linhas;
    for (const QString& paragrafo : texto.split('\n')) {
        QString linha;
        for (const QString& palavra : paragrafo.split(' ')) {
            if (!linha.isEmpty() && linha.size() + 1 + palavra.size() > largura) {
                linhas << linha;
                linha.clear();
            }
            linha += (linha.isEmpty() ? QString() : QStringLiteral(" ")) + palavra;
        }
        linhas << linha;
    }
    return linhas.join("\n" + recuo);
}

QString rotulo(Classe classe) {
    switch (classe) {
        case Classe::Interrompe:
            return QStringLiteral("IMPEDE A GERAÇÃO");
        case Classe::Impeditivo:
            return QStringLiteral("Impeditivo");
        case Classe::Indicativo:
            return QStringLiteral("Indicativo");
    }
    return {};
}

}  // namespace

QString nomeDaClasse(Pendencia::Classe classe) {
    switch (classe) {
        case Classe::Interrompe:
            return QStringLiteral("interrompe");
        case Classe::Impeditivo:
            return QStringLiteral("impeditivo");
        case Classe::Indicativo:
            return QStringLiteral("indicativo");
    }
    return {};
}

int Conferencia::conta(Pendencia::Classe classe) const {
    int n = 0;
    for (const Pendencia& p : pendencias)
        if (p.classe == classe) ++n;
    return n;
}

bool Conferencia::impede() const {
    return conta(Classe::Interrompe) > 0 || conta(Classe::Impeditivo) > 0;
}

QString Conferencia::texto() const {
    QString t = QStringLiteral("Conferência da referência ") + referencia + QStringLiteral(" de ") +
                exercicio + QStringLiteral(", entidade ") + entidade + "\n\n";
    for (const Pendencia& p : pendencias) {
        t += "[" + rotulo(p.classe) + "] " + p.origem + "\n";
        const QString recuo(12, ' ');
        t += QStringLiteral("  Problema: ") + quebra(p.problema, 88, recuo) + "\n";
        t += QStringLiteral("  Solução: ") + quebra(p.correcao, 88, recuo) + "\n";
        t += QStringLiteral("  Onde corrigir: ") + p.janela + "\n\n";
    }
    if (pendencias.empty())
        return t + QStringLiteral("Nenhum problema encontrado: a geração pode ser feita.\n");
    t += QString::number(pendencias.size()) + QStringLiteral(" problema(s): ") +
         QString::number(conta(Classe::Interrompe)) + QStringLiteral(" impede(m) a geração, ") +
         QString::number(conta(Classe::Impeditivo)) +
         QStringLiteral(" impeditivo(s) nos arquivos, ") +
         QString::number(conta(Classe::Indicativo)) + QStringLiteral(" indicativo(s).\n");
    return t;
}

QByteArray Conferencia::json(int status) const {
    QJsonArray lista;
    for (const Pendencia& p : pendencias) {
        QJsonObject o;
        o["classe"] = nomeDaClasse(p.classe);
        o["verificacao"] = p.verificacao > 0 ? QJsonValue(p.verificacao) : QJsonValue();
        o["arquivo"] = p.arquivo.isEmpty() ? QJsonValue() : QJsonValue(p.arquivo);
        o["problema"] = p.problema;
        o["correcao"] = p.correcao;
        o["janela"] = p.janela;
        lista.append(o);
    }
    QJsonObject resumo;
    resumo["interrompe"] = conta(Classe::Interrompe);
    resumo["impeditivo"] = conta(Classe::Impeditivo);
    resumo["indicativo"] = conta(Classe::Indicativo);
    QJsonObject doc;
    doc["comando"] = QStringLiteral("conferir");
    doc["referencia"] = referencia;
    doc["entidade"] = entidade;
    doc["exercicio"] = exercicio;
    doc["problemas"] = lista;
    doc["resumo"] = resumo;
    doc["status"] = status;
    return QJsonDocument(doc).toJson(QJsonDocument::Indented);
}

Conferencia conferir(DatabaseSession& session, const QString& referencia, const QString& entidade) {
    // Everything below reads through the session's read-only transaction.
    RunContext run;
    run.Bim = referencia;
    run.Entidade = entidade;
    run.Ano = QString::fromLatin1(session.scalar("SELECT MEXER FROM CADCLI").toText().trimmed());
    const Periodo periodo = periodoDaReferencia(run.Bim, run.Ano);
    if (periodo.set) {
        run.Mes1 = periodo.Mes1;
        run.Mes2 = periodo.Mes2;
        run.dtini = periodo.dtini;
        run.dtfim = periodo.dtfim;
    }
    run.FILTRA_ENTIDADE = run.Bim != "08";
    const verificacao::OrgaoUnidade codigos = verificacao::orgaoUnidadeReceita(session, entidade);
    run.CODIGO_ORGAO_RECEITA = codigos.orgao;
    run.CODIGO_UNIDADE_RECEITA = codigos.unidade;

    Conferencia c;
    c.referencia = referencia;
    c.entidade = entidade;
    c.exercicio = run.Ano;
    Coleta coleta(c);
    verificacoes(session, run, coleta);
    codigosDosArquivos(session, run, coleta);
    deducoesSemCodigo(session, run, coleta);
    return c;
}

}  // namespace kumba
