/*
 * Builds the year view of one entity's remittances: for each reference code, a row with its name,
 * months, due date, run folder, latest package and a state. The deadline table is parsed from a
 * text file in the program folder, or from the built-in default text when that file is absent.
 * remittanceYear gathers candidate folders from the given destinations and the ledger. It reads
 * each candidate run's manifest through findRun and readRun, then weighs the ledger's sent and
 * packaged entries against that manifest's hash to choose the state. Only file presence and sizes
 * are checked here, never file contents.
 */
#include "generation/RemittanceYear.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

#include "app/Settings.h"
#include "generation/EntityRuns.h"
#include "generation/FileAssurance.h"
#include "generation/Referencia.h"
#include "records/Sha256.h"

namespace kumba {

namespace {

// A deadline table is a dozen lines; a manifest a few kilobytes.
constexpr qint64 kMaxDeadlineBytes = 1024 * 1024;
constexpr qint64 kMaxManifestBytes = 16 * 1024 * 1024;

// Indexed by month number minus one, so "01" maps to "janeiro".
const char* const kMonths[] = {"janeiro",  "fevereiro", "março",    "abril",
                               "maio",     "junho",     "julho",    "agosto",
                               "setembro", "outubro",   "novembro", "dezembro"};

// Converts with toInt, so "07" gives "julho"; text that is not a number between 1 and 12 (toInt
// gives 0 for non-numbers) is returned unchanged.
QString monthName(const QString& twoDigits) {
    const int m = twoDigits.toInt();
    return m >= 1 && m <= 12 ? QString::fromUtf8(kMonths[m - 1]) : twoDigits;
}

// The budget and the two year-end references name no months of their own; any other reference
// names the two months of the period that periodoDaReferencia gives for it.
QString monthsOf(const QString& referencia, const QString& ano) {
    if (referencia == "00") return QStringLiteral("orçamento do exercício");
    if (referencia == "07" || referencia == "08") return QStringLiteral("janeiro a dezembro");
    const Periodo periodo = periodoDaReferencia(referencia, ano);
    return monthName(periodo.Mes1) + " e " + monthName(periodo.Mes2);
}

// "Orçamento", "1º Bimestre", ..., "8ª Remessa".
QString nameOf(const QString& referencia) {
    // toInt drops the leading zero: "03" gives "3º Bimestre" and "07" gives "7ª Remessa"; text
    // that is not a number gives 0 and so "Orçamento".
    const int n = referencia.toInt();
    if (n == 0) return QStringLiteral("Orçamento");
    return n <= 6 ? QStringLiteral("%1º Bimestre").arg(n) : QStringLiteral("%1ª Remessa").arg(n);
}

QString dayText(const QDate& date) { return date.toString(QStringLiteral("dd/MM/yyyy")); }

// What a run folder's manifest says, for the view of the year.
struct RunFound {
    QString folder;
    QDateTime geradoEm;
    // Lower-case hex of the manifest's bytes as read; remittanceYear compares it with a ledger
    // entry's hash to tell whether the run was generated again after that entry.
    QByteArray manifestSha256;
    qint64 impeditivos = 0;
    qint64 indicativos = 0;
    QStringList spoiled;  // files missing, or of another size than the manifest gives
};

// Returns nothing when the manifest cannot be opened, is over the size cap, or names another
// reference, entity or year, so a folder left by a different run is never mistaken for this one.
std::optional<RunFound> readRun(const QString& folder, const QString& referencia,
                                const QString& entidade, const QString& ano) {
    QFile file(manifestPath(folder));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxManifestBytes) return std::nullopt;
    const QByteArray bytes = file.readAll();
    // Malformed JSON yields an empty object, whose empty fields then fail the match above unless
    // the arguments themselves are empty.
    const QJsonObject manifest = QJsonDocument::fromJson(bytes).object();
    if (manifest.value("referencia").toString() != referencia ||
        manifest.value("entidade").toString() != entidade ||
        manifest.value("exercicio").toString() != ano)
        return std::nullopt;
    RunFound run;
    run.folder = QFileInfo(folder).absoluteFilePath();
    // Null when geradoEm is missing or not ISO 8601; findRun compares runs by this value.
    run.geradoEm = QDateTime::fromString(manifest.value("geradoEm").toString(), Qt::ISODate);
    Sha256 hash;
    hash.addData(bytes);
    run.manifestSha256 = hash.result().toHex();
    const QJsonObject log = manifest.value("log").toObject();
    // The run-level log takes precedence. Per-file counts (both Impeditivo and Indicativo) are
    // added up only when the run-level log has no "Impeditivo" key, so nothing is counted twice.
    const bool counted = log.contains("Impeditivo");
    run.impeditivos = log.value("Impeditivo").toInteger();
    run.indicativos = log.value("Indicativo").toInteger();
    for (const QJsonValue& v : manifest.value("arquivos").toArray()) {
        const QJsonObject f = v.toObject();
        const QString name = f.value("arquivo").toString();
        const QFileInfo info(folder + "/" + name);
        // A file listed without a "bytes" field is compared against 0, so any non-empty file with
        // that listing counts as spoiled.
        if (name.isEmpty() || !info.isFile() || info.size() != f.value("bytes").toInteger())
            run.spoiled << name;
        if (!counted) {
            run.impeditivos += f.value("log").toObject().value("Impeditivo").toInteger();
            run.indicativos += f.value("log").toObject().value("Indicativo").toInteger();
        }
    }
    return run;
}

// The latest run of the reference in any of the folders.
std::optional<RunFound> findRun(const QStringList& destinos, const QString& referencia,
                                const QString& entidade, const QString& ano) {
    // Trailing slashes are removed so the joined paths below have no doubled separator.
    QString pasta = pastaDaReferencia(referencia, ano);
    while (pasta.endsWith('/')) pasta.chop(1);
    std::optional<RunFound> latest;
    for (const QString& destino : destinos)
        for (const QString& folder :
             {destino + "/" + pasta, destino + "/" + entityFolderName(entidade) + "/" + pasta})
            if (std::optional<RunFound> run = readRun(folder, referencia, entidade, ano))
                if (!latest || run->geradoEm > latest->geradoEm) latest = std::move(run);
    return latest;
}

// Among the sent entries of this reference, entity and year, the latest by packaging time; with >=
// a later ledger entry wins a tie.
const LedgerEntry* latestSent(const RemittanceLedger& ledger, const QString& referencia,
                              const QString& entidade, const QString& ano) {
    const LedgerEntry* found = nullptr;
    for (const LedgerEntry& e : ledger.entries())
        if (e.enviada() && e.referencia == referencia && e.entidade == entidade &&
            e.exercicio == ano && (!found || e.empacotadaEm >= found->empacotadaEm))
            found = &e;
    return found;
}

}  // namespace

// A reference missing from the table gives a null QDate, which RemittanceRow::atrasada treats as
// never late.
QDate DeadlineTable::dueDate(const QString& referencia, int ano) const {
    const auto found = byReference.find(referencia);
    if (found == byReference.end()) return {};
    const Deadline& d = found->second;
    QDate date(ano + d.yearsAfter, d.month, d.day);
    // Example: "29/02 +1" for exercise 2023 targets 2024-02-29, which is valid; for exercise 2024
    // it targets 2025-02-29, which is invalid and falls back to 2025-02-28.
    if (!date.isValid() && d.month == 2 && d.day == 29) date = QDate(ano + d.yearsAfter, 2, 28);
    return date;
}

QString deadlineFilePath() { return programFolder() + QStringLiteral("prazos-sicap.txt"); }

// readDeadlines compares a file against these bytes exactly to set padrao, so any change here
// makes files written by earlier builds count as edited by the office.
QByteArray defaultDeadlineText() {
    return QByteArrayLiteral(
        "# Prazos de envio das remessas do SICAP ao TCE-TO, um por referência.\n"
        "#\n"
        "# ATENÇÃO: estes são os prazos padrão do programa e NÃO foram conferidos com as\n"
        "# regras em vigor. Confira-os com a instrução normativa atual do Tribunal de Contas\n"
        "# do Estado do Tocantins e corrija-os aqui; a janela \"Remessas\" mostra o que\n"
        "# estiver neste arquivo.\n"
        "#\n"
        "# Cada linha: REFERÊNCIA = DIA/MÊS, com \"+1\" no fim quando o prazo cai no ano\n"
        "# seguinte ao do exercício. Linhas começadas por # são comentários; uma referência\n"
        "# que não estiver aqui fica sem prazo.\n"
        "#\n"
        "# 00 orçamento; 01 a 06 bimestres; 07 e 08 remessas do fim do exercício.\n"
        "00 = 31/01\n"
        "01 = 31/03\n"
        "02 = 31/05\n"
        "03 = 31/07\n"
        "04 = 30/09\n"
        "05 = 30/11\n"
        "06 = 31/01 +1\n"
        "07 = 31/03 +1\n"
        "08 = 31/03 +1\n");
}

Expected<DeadlineTable> parseDeadlines(const QByteArray& text) {
    // "06 = 31/01 +1" captures "06", "31", "01" and "1". The optional suffix is a single digit, so
    // "+10" fails to match entirely.
    static const QRegularExpression line(
        QStringLiteral("^([0-9]{2})\\s*=\\s*([0-9]{1,2})/([0-9]{1,2})(?:\\s*\\+\\s*([0-9]))?$"));
    DeadlineTable table;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString content = QString::fromUtf8(lines[n]);
        // A '#' anywhere starts a comment, so "01 = 31/03 # note" parses as "01 = 31/03".
        if (const qsizetype comment = content.indexOf('#'); comment >= 0) content.truncate(comment);
        content = content.trimmed();
        if (content.isEmpty()) continue;
        const QString where =
            QStringLiteral("linha %1 (\"%2\"): ").arg(n + 1).arg(content.left(60));
        const QRegularExpressionMatch m = line.match(content);
        if (!m.hasMatch())
            return Expected<DeadlineTable>::failure(
                where +
                "não está na forma REFERÊNCIA = DIA/MÊS, com \"+1\" no fim quando o "
                "prazo cai no ano seguinte.");
        const QString referencia = m.captured(1);
        const Deadline d{m.captured(2).toInt(), m.captured(3).toInt(),
                         m.captured(4).isEmpty() ? 0 : m.captured(4).toInt()};
        if (!isReferenceCode(referencia))
            return Expected<DeadlineTable>::failure(where + "a referência " + referencia +
                                                    " não existe (00 a 08).");
        // A day that exists in some year (the 29th of February in a leap year).
        if (!QDate(2000, d.month, d.day).isValid())
            return Expected<DeadlineTable>::failure(where + "o dia não existe.");
        // Anything above two years is refused; zero comes from a missing "+".
        if (d.yearsAfter > 2) return Expected<DeadlineTable>::failure(where + "no máximo +2 anos.");
        // emplace does not overwrite, so a second line for the same reference is reported as an
        // error instead of silently replacing the first.
        if (!table.byReference.emplace(referencia, d).second)
            return Expected<DeadlineTable>::failure(where + "a referência " + referencia +
                                                    " já tem prazo numa linha anterior.");
    }
    return table;
}

Expected<DeadlineTable> readDeadlines(const QString& path) {
    const QFileInfo info(path);
    // The default text always parses, so the value is dereferenced without a check; padrao marks
    // the table as the unchecked default.
    if (!info.exists()) {
        Expected<DeadlineTable> table = parseDeadlines(defaultDeadlineText());
        table->path = path;
        table->padrao = true;
        return table;
    }
    const QString refused = "A tabela de prazos " + path + " não pôde ser lida: ";
    const QString next =
        QStringLiteral(" Corrija o arquivo, ou apague-o para voltar à tabela padrão do programa.");
    // A folder, or a file over 1 MiB, is refused before it is opened.
    if (!info.isFile() || info.size() > kMaxDeadlineBytes)
        return Expected<DeadlineTable>::failure(refused + "não é uma tabela de prazos." + next);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Expected<DeadlineTable>::failure(refused + file.errorString() + ".");
    const QByteArray bytes = file.read(kMaxDeadlineBytes);
    Expected<DeadlineTable> table = parseDeadlines(bytes);
    if (!table) return Expected<DeadlineTable>::failure(refused + table.error() + next);
    table->path = path;
    // padrao stays true only while the file is byte-for-byte the default; any edit, even
    // whitespace, makes it false.
    table->padrao = bytes == defaultDeadlineText();
    return table;
}

Result writeDefaultDeadlines(const QString& path) {
    // An existing path is never overwritten, so the office's edits survive.
    if (QFileInfo::exists(path)) return Result::success();
    // QSaveFile writes to a temporary file and renames it only on commit, so a failed write leaves
    // no partial table behind.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(defaultDeadlineText()) < 0 || !file.commit())
        return Result::failure("Não foi possível gravar a tabela de prazos " + path + ": " +
                               file.errorString() + ".");
    return Result::success();
}

QString remittanceStateText(RemittanceState state) {
    switch (state) {
        case RemittanceState::NaoGerada:
            return QStringLiteral("não gerada");
        case RemittanceState::ComProblemas:
            return QStringLiteral("gerada com problemas");
        case RemittanceState::Pronta:
            return QStringLiteral("pronta");
        case RemittanceState::Empacotada:
            return QStringLiteral("empacotada");
        case RemittanceState::Enviada:
            return QStringLiteral("enviada");
    }
    return {};
}

// Returns one row per code from referenceCodes, in that order. Rows with no run and no package
// keep the default NaoGerada state and an empty observation.
std::vector<RemittanceRow> remittanceYear(const QString& entidade, const QString& exercicio,
                                          const QStringList& destinos,
                                          const RemittanceLedger& ledger,
                                          const DeadlineTable& prazos) {
    // Where the runs went: the folders given, and those of the runs the ledger packaged.
    QStringList folders;
    for (const QString& d : destinos)
        if (!d.trimmed().isEmpty()) folders << QFileInfo(localPath(d)).absoluteFilePath();
    for (const LedgerEntry& e : ledger.entries())
        if (e.entidade == entidade && e.exercicio == exercicio && !e.pasta.isEmpty())
            folders << QFileInfo(e.pasta).absolutePath();
    // Keeps the first occurrence of each path, so destinations take precedence over ledger folders
    // in findRun's tie rule.
    folders.removeDuplicates();

    std::vector<RemittanceRow> rows;
    for (const QString& referencia : referenceCodes()) {
        RemittanceRow row;
        row.referencia = referencia;
        row.nome = nameOf(referencia);
        row.meses = monthsOf(referencia, exercicio);
        // The exercise text is converted with toInt; a non-numeric year gives 0, and dates are
        // then computed for year 0 plus yearsAfter.
        row.prazo = prazos.dueDate(referencia, exercicio.toInt());
        const std::optional<RunFound> run = findRun(folders, referencia, entidade, exercicio);
        if (run) row.pasta = run->folder;
        if (const LedgerEntry* latest = ledger.latest(referencia, entidade, exercicio))
            row.pacote = *latest;
        const LedgerEntry* sent = latestSent(ledger, referencia, entidade, exercicio);
        // True only when a run was found and its manifest hash differs from the entry's; with no
        // run found, an entry is never treated as superseded.
        const auto madeAgainAfter = [&](const LedgerEntry& e) {
            return run && run->manifestSha256 != e.manifestoSha256.toLatin1();
        };

        // Precedence is sent, then packaged with a matching manifest, then a run found. A sent
        // entry always wins, even when the run was generated again afterwards; that case only gets
        // a note.
        if (sent) {
            row.estado = RemittanceState::Enviada;
            row.observacao = "protocolo " + sent->protocolo + " em " + dayText(sent->enviadaEm);
            if (madeAgainAfter(*sent)) row.observacao += "; gerada de novo depois do envio";
        } else if (row.pacote && !madeAgainAfter(*row.pacote)) {
            row.estado = RemittanceState::Empacotada;
            row.observacao = "pacote de " + dayText(row.pacote->empacotadaEm.toLocalTime().date());
            if (run && run->impeditivos > 0)
                row.observacao += QStringLiteral("; empacotada com %1 erro(s) impeditivo(s) no log")
                                      .arg(run->impeditivos);
            if (!QFileInfo::exists(row.pacote->pacote))
                row.observacao += "; o arquivo do pacote não está mais na pasta";
        } else if (run) {
            QStringList notes;
            if (!run->spoiled.isEmpty())
                notes << "arquivos faltando ou alterados desde a geração: " +
                             run->spoiled.join(", ");
            if (run->impeditivos > 0)
                notes << QStringLiteral("%1 erro(s) impeditivo(s) no log").arg(run->impeditivos);
            row.estado = notes.isEmpty() ? RemittanceState::Pronta : RemittanceState::ComProblemas;
            // Indicative warnings are noted only for a Pronta row, so they never crowd out the
            // problems.
            if (notes.isEmpty() && run->indicativos > 0)
                notes << QStringLiteral("%1 aviso(s) indicativo(s) no log").arg(run->indicativos);
            // Here the latest package belongs to an earlier manifest, because the Empacotada
            // branch above did not take it.
            if (row.pacote)
                notes << "gerada de novo depois do pacote de " +
                             dayText(row.pacote->empacotadaEm.toLocalTime().date());
            row.observacao = notes.join("; ");
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace kumba
