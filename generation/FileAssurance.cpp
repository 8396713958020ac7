/*
 * Checks each written remittance file against its SICAP layout, logs the deviations as the court's
 * rejections, and keeps per-file facts (records, bytes, SHA-256, amount sums, record kinds) for
 * the run. RunAssurance is started once per run before files are added: start forgets earlier
 * files, deletes a stale manifest and can copy the folder to a sibling ".anterior". Once the files
 * are checked, manifest joins their facts with the error log's counts by file and class, and
 * writeManifest saves that beside the folder. verifyRunFolder later rereads a folder and compares
 * every present file with the manifest and with its layout.
 */
#include "generation/FileAssurance.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <map>

#include "generation/ErrorLog.h"
#include "generation/RunContext.h"
#include "sicap/Funcoes.h"

namespace kumba {

namespace {

// Past this many, a file's deviations are counted in one entry rather than listed.
constexpr int kLoggedProblems = 20;

// Shared by every rejection the self-check logs, whether the deviation is listed on its own or
// counted in the summary entry.
const QString kCorrection = QStringLiteral(
    "Corrija no sistema o dado do registro indicado e gere o arquivo novamente; se o dado "
    "estiver certo, informe o suporte do módulo TCE-TO.");

// Only fields of format 'V' carry amounts. Each one becomes label → sum, formatted by
// formatHundredths and read from amountSums at the field's position in the layout.
QJsonObject totalsObject(const SicapLayout& layout, const SicapFileFacts& facts) {
    QJsonObject totals;
    for (std::size_t i = 0; i < layout.fields.size(); ++i)
        if (layout.fields[i].format == 'V')
            totals.insert(QString::fromLatin1(layout.fields[i].label),
                          QString::fromLatin1(formatHundredths(facts.amountSums[i])));
    return totals;
}

// Record counts per record kind, stored as 64-bit JSON numbers.
QJsonObject kindsObject(const SicapFileFacts& facts) {
    QJsonObject kinds;
    for (const auto& [kind, count] : facts.kinds)
        kinds.insert(QString::fromLatin1(kind), static_cast<qint64>(count));
    return kinds;
}

// Trailing slashes and backslashes are dropped but one character is kept, so "C:/Remessa/" becomes
// "C:/Remessa" and "/" stays "/". This puts the manifest and the ".anterior" copy beside the
// folder rather than inside it.
QString withoutSeparator(QString folder) {
    while (folder.size() > 1 && (folder.endsWith('/') || folder.endsWith('\\'))) folder.chop(1);
    return folder;
}

}  // namespace

// The stored layout pointer is the caller's layout, never the renamed copy below, so that layout
// must outlive the returned FileAssurance.
FileAssurance assureFile(const QString& path, const SicapLayout& layout) {
    FileAssurance assured;
    assured.fileName = QFileInfo(path).fileName();
    assured.layout = &layout;
    if (assured.fileName == layout.fileName) {
        assured.problems = checkSicapFile(path, layout, &assured.facts);
        return assured;
    }
    // A file written under another name than its layout's (the writer takes the record
    // element from the name it writes).
    SicapLayout named = layout;
    named.fileName = assured.fileName;
    assured.problems = checkSicapFile(path, named, &assured.facts);
    return assured;
}

// Each 'V' field with a sum gives one line, and each record kind then gives one line as "<layout
// kind> <kind>: <count> registro(s)". The bounds check skips fields that have no sum.
QStringList controlTotalLines(const SicapLayout& layout, const SicapFileFacts& facts) {
    QStringList lines;
    for (std::size_t i = 0; i < layout.fields.size(); ++i)
        if (layout.fields[i].format == 'V' && i < facts.amountSums.size())
            lines << QStringLiteral("%1 = %2").arg(
                QString::fromLatin1(layout.fields[i].label),
                QString::fromLatin1(formatHundredths(facts.amountSums[i])));
    for (const auto& [kind, count] : facts.kinds)
        lines << QStringLiteral("%1 %2: %3 registro(s)")
                     .arg(QString::fromLatin1(layout.kind), QString::fromLatin1(kind))
                     .arg(count);
    return lines;
}

// The run folder "C:/Remessa/" gives "C:/Remessa.manifesto.json".
QString manifestPath(const QString& runFolder) {
    return withoutSeparator(runFolder) + QStringLiteral(".manifesto.json");
}

void RunAssurance::start(const QString& runFolder) {
    runFolder_ = runFolder;
    files_.clear();
    previousFolder_.clear();
    // With no folder there is nothing to clean or keep, and previousFolder_ stays empty.
    if (runFolder.isEmpty()) return;
    const QString path = manifestPath(runFolder);
    // The earlier manifest is removed before any file is rewritten; otherwise it would describe
    // files the new run replaces.
    if (QFileInfo::exists(path)) QFile::remove(path);
    if (keepPrevious_) {
        const QString folder = withoutSeparator(runFolder);
        // Only regular files directly in the folder are copied. An empty or missing folder leaves
        // no previous copy.
        const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
        if (names.isEmpty()) return;
        const QString previous = folder + QStringLiteral(".anterior");
        // The old copy is replaced as a whole. If the folder cannot be made or any file fails to
        // copy, the function returns with previousFolder_ still empty, so a partial copy is not
        // offered for comparison.
        QDir(previous).removeRecursively();
        if (!QDir().mkpath(previous)) return;
        for (const QString& name : names)
            if (!QFile::copy(folder + "/" + name, previous + "/" + name)) return;
        previousFolder_ = previous;
    }
}

const FileAssurance& RunAssurance::check(const QString& path, const SicapLayout& layout,
                                         const QString& logName, const Logger& log) {
    return add(assureFile(path, layout), logName, log);
}

const FileAssurance& RunAssurance::add(FileAssurance assured, const QString& logName,
                                       const Logger& log) {
    assured.logName = logName;
    // A file checked again in the same run (a generator called twice) keeps one entry.
    std::erase_if(files_, [&](const FileAssurance& f) { return f.fileName == assured.fileName; });
    files_.push_back(std::move(assured));
    // The returned reference points into files_, and the next add may move or erase it, so callers
    // must not keep it across adds.
    const FileAssurance& stored = files_.back();
    const QStringList& problems = stored.problems;
    // At most kLoggedProblems deviations are logged one by one. With 23 problems, 20 lines are
    // logged plus one "mais 3 desvios" entry.
    for (qsizetype i = 0; i < problems.size() && i < kLoggedProblems; ++i)
        log("O tribunal rejeita o arquivo: " + problems[i], kCorrection);
    if (problems.size() > kLoggedProblems)
        log(QStringLiteral("O tribunal rejeita o arquivo: mais %1 desvios do layout (veja "
                           "sicapto verificar).")
                .arg(problems.size() - kLoggedProblems),
            kCorrection);
    return stored;
}

// Finds the file by name and returns "Registros: n" followed by its control-total lines, or an
// empty string when this run did not check it.
QString RunAssurance::details(const QString& fileName) const {
    for (const FileAssurance& f : files_)
        if (f.fileName == fileName)
            return QStringLiteral("Registros: %1\n").arg(f.facts.records) +
                   controlTotalLines(*f.layout, f.facts).join('\n');
    return {};
}

QJsonObject RunAssurance::manifest(const RunContext& context, const QString& database,
                                   const ErrorLog& log) const {
    // Log entries of each file by class.
    std::map<QString, std::map<QString, qint64>> logged;
    // Both classes start at zero so that they appear even when nothing was logged; any other
    // TIPOERRO text becomes an extra key.
    QJsonObject runEntries{{"Indicativo", 0}, {"Impeditivo", 0}};
    if (const RecordSet* records = log.recordsIfAny()) {
        // ARQUIVO holds the name the log used, so files are matched below through f.logName, not
        // f.fileName.
        const int arquivo = records->fieldIndex("ARQUIVO");
        const int tipo = records->fieldIndex("TIPOERRO");
        for (const RecordSet::Row& row : records->rows()) {
            const QString kind = row[static_cast<std::size_t>(tipo)].toString();
            ++logged[row[static_cast<std::size_t>(arquivo)].toString()][kind];
            runEntries.insert(kind, runEntries.value(kind).toInteger() + 1);
        }
    }
    QJsonArray files;
    for (const FileAssurance& f : files_) {
        QJsonObject entries{{"Indicativo", 0}, {"Impeditivo", 0}};
        // operator[] inserts an empty map for a file that logged nothing, leaving both of its
        // counts at zero.
        for (const auto& [kind, count] : logged[f.logName])
            entries.insert(kind, static_cast<qint64>(count));
        QJsonObject file{{"arquivo", f.fileName},
                         {"registros", static_cast<qint64>(f.facts.records)},
                         {"bytes", static_cast<qint64>(f.facts.bytes)},
                         {"sha256", QString::fromLatin1(f.facts.sha256)},
                         {"log", entries},
                         {"totais", totalsObject(*f.layout, f.facts)}};
        // Only layouts that declare a record kind get the per-kind counts.
        if (!f.layout->kind.isEmpty()) {
            file.insert("tipoDeRegistro", QString::fromLatin1(f.layout->kind));
            file.insert("registrosPorTipo", kindsObject(f.facts));
        }
        files.append(file);
    }
    // geradoEm is the UTC time at which the manifest is built, not the time the files were
    // written.
    return {{"referencia", context.Bim},
            {"entidade", context.Entidade},
            {"cnpj", cnpj_},
            {"exercicio", context.Ano},
            {"pasta", context.Pasta},
            {"versao", VERSAO_EXE()},
            {"geradoEm", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
            {"baseDeDados", database},
            {"log", runEntries},
            {"arquivos", files}};
}

Result RunAssurance::writeManifest(const RunContext& context, const QString& database,
                                   const ErrorLog& log) const {
    const QString path = manifestPath(runFolder_);
    // QSaveFile writes to a temporary file and replaces the manifest only on commit, so a failed
    // write leaves any existing manifest untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Result::failure("Não foi possível gravar o manifesto " + path + ": " +
                               file.errorString());
    file.write(QJsonDocument(manifest(context, database, log)).toJson(QJsonDocument::Indented));
    if (!file.commit())
        return Result::failure("Não foi possível gravar o manifesto " + path + ": " +
                               file.errorString());
    return Result::success();
}

FolderVerification verifyRunFolder(const QString& runFolder) {
    FolderVerification result;
    const QString folder = withoutSeparator(runFolder);
    // Any deviation below clears holds. Lines come in order: the manifest's state, files missing
    // from the folder, then the present files by name.
    bool holds = true;

    // What the manifest says of each file.
    std::map<QString, QJsonObject> expected;
    QFile manifestFile(manifestPath(folder));
    // Without a readable manifest, each file is still checked against its layout, but the folder
    // is reported as not holding.
    if (!manifestFile.open(QIODevice::ReadOnly)) {
        result.lines << "Manifesto não encontrado: " + manifestPath(folder) +
                            " (os arquivos são verificados só contra os layouts).";
        holds = false;
    } else {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(manifestFile.readAll(), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            result.lines << "Manifesto ilegível: " + manifestPath(folder) + " (" +
                                error.errorString() + ").";
            holds = false;
        } else {
            result.manifestRead = true;
            // Entries are keyed by their "arquivo" name; when a name appears twice, the later
            // entry wins.
            for (const QJsonValue& v : document.object().value("arquivos").toArray())
                expected[v.toObject().value("arquivo").toString()] = v.toObject();
        }
    }

    // Hidden and system files are listed too, so a stray file of any kind is reported.
    const QStringList present =
        QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const auto& [name, entry] : expected)
        if (!present.contains(name)) {
            result.lines << name + ": FALTA (está no manifesto e não na pasta).";
            holds = false;
        }
    for (const QString& name : present) {
        const QString path = folder + "/" + name;
        const SicapLayout* layout = sicapLayout(name);
        const auto entry = expected.find(name);
        // A file is reported as extra only when a manifest was read.
        if (result.manifestRead && entry == expected.end()) {
            result.lines << name + ": A MAIS (está na pasta e não no manifesto).";
            holds = false;
        }
        // A file with no known layout cannot be checked further and fails the folder.
        if (layout == nullptr) {
            result.lines << name + ": não é um arquivo do SICAP que este programa conheça.";
            holds = false;
            continue;
        }
        const FileAssurance assured = assureFile(path, *layout);
        QStringList wrong;
        if (entry != expected.end()) {
            const QJsonObject& e = entry->second;
            // The hash catches changes that keep the size. The byte counts are added so the reader
            // can see whether the size changed too.
            if (e.value("sha256").toString() != QString::fromLatin1(assured.facts.sha256))
                wrong << QStringLiteral(
                             "conteúdo alterado depois da geração (SHA-256 difere do "
                             "manifesto; %1 bytes, o manifesto diz %2)")
                             .arg(assured.facts.bytes)
                             .arg(e.value("bytes").toInteger());
            if (e.value("registros").toInteger() != assured.facts.records)
                wrong << QStringLiteral("%1 registros; o manifesto diz %2")
                             .arg(assured.facts.records)
                             .arg(e.value("registros").toInteger());
        }
        if (!wrong.isEmpty() || !assured.problems.isEmpty()) {
            holds = false;
            result.lines << name + ": COM PROBLEMAS";
            for (const QString& w : wrong) result.lines << "  " + w + ".";
            for (const QString& p : assured.problems) result.lines << "  o tribunal rejeita: " + p;
        } else if (entry != expected.end() || !result.manifestRead) {
            result.lines
                << QStringLiteral("%1: ok (%2 registros)").arg(name).arg(assured.facts.records);
        }
    }
    result.holds = holds;
    return result;
}

}  // namespace kumba
