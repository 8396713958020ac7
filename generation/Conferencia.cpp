#include "generation/Conferencia.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include "app/DatabaseSession.h"
#include "generation/GateTable.h"
#include "generation/Referencia.h"
#include "generation/RunContext.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace {

using Classe = Pendencia::Classe;

// The list's texts break lines with "\n" (the run's messages, with a carriage return).
QString linhas(QString text) { return text.replace(QLatin1Char('\r'), QLatin1Char('\n')); }

class Coleta {
  public:
    explicit Coleta(Conferencia& c) : c_(c) {}
    void verificacao(int numero, Classe classe, const GateFinding& f, const QString& janela) {
        add({classe,
             numero,
             {},
             f.problema,
             f.correcao,
             janela,
             QStringLiteral("Verificação ") + QString::number(numero)});
    }
    // A problem found outside the checks and the files (a fix-up, a parameter table).
    void parametro(const QString& origem, Classe classe, const QString& problema,
                   const QString& correcao, const QString& janela) {
        add({classe, 0, {}, linhas(problema), correcao, janela, origem});
    }
    void arquivo(const QString& nome, const FaltaDeCodigo& falta, const QString& janela) {
        add({falta.tipo == Severity::Impeditivo ? Classe::Impeditivo : Classe::Indicativo, 0, nome,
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

// Every gate of the reference, each with everything it finds; then what the account-code
// repair of the run would correct.
void verificacoes(DatabaseSession& dm, RunContext& run, Coleta& coleta) {
    GateContext g{dm, run, true};
    for (const Gate& gate : gateTable()) {
        if (!gate.runsFor(run.Bim)) continue;
        const Classe classe =
            gate.kind == Gate::Kind::Check ? Classe::Interrompe : Classe::Indicativo;
        for (const GateFinding& f : gate.find(g).findings)
            coleta.verificacao(gate.number, classe, f, gate.window);
    }
    if (const std::optional<GateFinding> f = accountRepairFinding(dm))
        coleta.parametro(QStringLiteral("Correção automática"), Classe::Indicativo, f->problema,
                         f->correcao, janela::kCorrecaoAutomatica);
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
            QStringLiteral("Informe o Código TCE da dedução."), janela::kReceitasDeduc);
}

// The court codes the reference's files need, found by the generators' own checks on the
// generators' own statements: only the generators the reference calls.
void codigosDosArquivos(DatabaseSession& dm, const RunContext& run, const GeneratorTable& table,
                        Coleta& coleta) {
    for (const GeneratorStep& step : table) {
        const FileGenerator& g = step.generator;
        if (!runsFor(step, run.Bim) || !g.codes.run) continue;
        const QString arquivo = g.statusText();
        const QString janela = g.codes.window;
        g.codes.run(dm, run, [&coleta, &arquivo, &janela](const FaltaDeCodigo& f) {
            coleta.arquivo(arquivo, f, janela);
        });
    }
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

Conferencia conferir(DatabaseSession& session, const QString& referencia, const QString& entidade,
                     const GeneratorTable& generators) {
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

    Conferencia c;
    c.referencia = referencia;
    c.entidade = entidade;
    c.exercicio = run.Ano;
    Coleta coleta(c);
    // The organ/unit gate gives the context its revenue organ and unit, as in a run.
    verificacoes(session, run, coleta);
    codigosDosArquivos(session, run, generators, coleta);
    deducoesSemCodigo(session, run, coleta);
    return c;
}

}  // namespace kumba
