/*
 * Compares two run folders file by file. compareRunFolders pairs the files of both folders by
 * name, and compareFile reads each file present in both through its SICAP layout into records
 * keyed by the layout's key fields, then matches them by key to find records added, removed and
 * changed. Fields the layout lists as drawn by each run are not compared by value. A Redrawn
 * tracker accepts a new value for them as long as the same records stay grouped together, and
 * counts such records as renumbered. Control totals (record count, sums of amount fields, counts
 * by kind) are compared from the facts gathered while reading, and toText and toJson render the
 * resulting RunComparison.
 */
#include "generation/RunComparison.h"

#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <algorithm>

#include "records/SicapLayout.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace {

// The records of one file by key, in the file's order.
struct KeyedRecords {
    // Keys in file order. values holds the fields of the record at the same position, and index
    // maps each key back to that position.
    std::vector<QString> keys;
    std::vector<std::vector<QByteArray>> values;
    QHash<QString, std::size_t> index;
    // Filled while the file is checked; compareFile reads the record count, the amount sums per
    // field and the counts by kind from it.
    SicapFileFacts facts;
    QStringList problems;
};

// Builds the key from "label value" pairs joined by ", ", one for each key field the layout can
// locate. A field whose fieldIndex is below zero is skipped. With two key fields whose values are
// 1 and 2, the key reads like "numeroEmpenho 1, numeroProcesso 2".
QString keyOf(const SicapLayout& layout, const std::vector<QByteArray>& values) {
    QStringList parts;
    for (const QByteArray& field : layout.key) {
        const int i = layout.fieldIndex(field);
        if (i >= 0)
            parts << QString::fromLatin1(layout.fields[static_cast<std::size_t>(i)].label) + " " +
                         fromWindows1252(values[static_cast<std::size_t>(i)]);
    }
    // The whole-record fallback below is also reached when key fields are declared but none of
    // them is found in the layout.
    if (!parts.isEmpty()) return parts.join(", ");
    // No key declared: the whole record is its key (a change shows as removed and added).
    for (const QByteArray& v : values) parts << fromWindows1252(v);
    return "registro " + parts.join(" | ");
}

// checkSicapFile calls the lambda once per record; its returned problems become the file's problem
// list.
KeyedRecords readKeyed(const QString& path, const SicapLayout& layout) {
    KeyedRecords read;
    read.problems = checkSicapFile(path, layout, &read.facts, [&](const auto& values) {
        QString key = keyOf(layout, values);
        // Two records of one key are told apart by their order.
        if (read.index.contains(key)) {
            // The first repeat gets 2, and the original keeps the bare key. For a key K seen twice
            // before, "K (2ª ocorrência)" is already taken, so the third record becomes "K (3ª
            // ocorrência)".
            int n = 2;
            while (read.index.contains(key + QStringLiteral(" (%1ª ocorrência)").arg(n))) ++n;
            key += QStringLiteral(" (%1ª ocorrência)").arg(n);
        }
        // The position is taken before the push, so it equals the record's index in keys and
        // values.
        read.index.insert(key, read.keys.size());
        read.keys.push_back(key);
        read.values.push_back(values);
    });
    return read;
}

// A field every run draws afresh, followed through the matched records: each value of A
// goes with the value of B its first record got, and back. A record whose pair breaks that
// (a posting split or merged) changed; the others were only renumbered.
struct Redrawn {
    // Index of the drawn field in the layout's fields.
    std::size_t field = 0;
    // forward maps each A value to the B value first paired with it, and backward is its mirror,
    // so the pairing stays one to one in both directions.
    QHash<QByteArray, QByteArray> forward;
    QHash<QByteArray, QByteArray> backward;
    qint64 renumbered = 0;

    // A pair passes when neither value has been seen, and it is then recorded, or when each is
    // already paired with the other. Failing pairs are not recorded. With A 5 paired to B 9, a
    // later (5, 9) passes, while (5, 10) and (6, 9) fail.
    bool sameGrouping(const QByteArray& before, const QByteArray& after) {
        const auto f = forward.constFind(before);
        const auto b = backward.constFind(after);
        if (f == forward.constEnd() && b == backward.constEnd()) {
            forward.insert(before, after);
            backward.insert(after, before);
            return true;
        }
        return f != forward.constEnd() && *f == after && b != backward.constEnd() && *b == before;
    }
};

// Only files, sorted by name; subfolders are not listed.
QStringList filesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

QString kindTotal(const SicapLayout& layout, const QByteArray& kind) {
    return QString::fromLatin1(layout.kind) + " " + fromWindows1252(kind);
}

FileComparison compareFile(const QString& name, const QString& pathA, const QString& pathB) {
    FileComparison result;
    result.fileName = name;
    const SicapLayout* layout = sicapLayout(name);
    if (layout == nullptr) {
        result.problems << "não é um arquivo do SICAP que este programa conheça.";
        return result;
    }
    // Both files are read even when either reports problems. Those problems are kept with an "A: "
    // or "B: " prefix, and the comparison goes on with the records each read gave.
    const KeyedRecords a = readKeyed(pathA, *layout);
    const KeyedRecords b = readKeyed(pathB, *layout);
    for (const QString& p : a.problems) result.problems << "A: " + p;
    for (const QString& p : b.problems) result.problems << "B: " + p;

    // One tracker per drawn-by-run field the layout can locate; names it cannot find get none.
    std::vector<Redrawn> redrawn;
    for (const QByteArray& name : layout->drawnByRun)
        if (const int f = layout->fieldIndex(name); f >= 0)
            redrawn.push_back({static_cast<std::size_t>(f), {}, {}, 0});
    const auto isRedrawn = [&](std::size_t f) {
        return std::any_of(redrawn.begin(), redrawn.end(),
                           [f](const Redrawn& r) { return r.field == f; });
    };

    // Records are walked in A's order, so removed and changed keys follow that order.
    for (std::size_t i = 0; i < a.keys.size(); ++i) {
        const auto found = b.index.constFind(a.keys[i]);
        if (found == b.index.constEnd()) {
            result.removed << a.keys[i];
            continue;
        }
        RecordChange change{a.keys[i], {}};
        const std::vector<QByteArray>& before = a.values[i];
        const std::vector<QByteArray>& after = b.values[*found];
        // Records the field's label and both values, decoded from Windows-1252, in the current
        // record's change.
        const auto changedElement = [&](std::size_t f) {
            change.elements.push_back({QString::fromLatin1(layout->fields[f].label),
                                       fromWindows1252(before[f]), fromWindows1252(after[f])});
        };
        // Drawn fields are skipped here and judged only by grouping below.
        for (std::size_t f = 0; f < layout->fields.size(); ++f)
            if (before[f] != after[f] && !isRedrawn(f)) changedElement(f);
        // The trackers see pairs in A's record order, so the first matched record carrying a value
        // fixes its partner. A record that breaks the pairing is reported as a change of that
        // field. One that keeps it with a different value only counts as renumbered.
        for (Redrawn& r : redrawn)
            if (!r.sameGrouping(before[r.field], after[r.field]))
                changedElement(r.field);
            else if (before[r.field] != after[r.field])
                ++r.renumbered;
        // Records whose fields all match, or were only renumbered, are not listed.
        if (!change.elements.empty()) result.changed.push_back(std::move(change));
    }
    // A drawn field is reported only if at least one matched record changed its value; format 'D'
    // marks it as a date.
    for (const Redrawn& r : redrawn)
        if (r.renumbered > 0)
            result.renumbered.push_back({QString::fromLatin1(layout->fields[r.field].label),
                                         r.renumbered, layout->fields[r.field].format == 'D'});
    // Added keys follow B's order.
    for (const QString& key : b.keys)
        if (!a.index.contains(key)) result.added << key;

    // Totals are listed only where A and B disagree.
    if (a.facts.records != b.facts.records)
        result.totals.push_back({QStringLiteral("registros"), QString::number(a.facts.records),
                                 QString::number(b.facts.records)});
    // Only fields of format 'V' are summed and compared; both sums are shown through
    // formatHundredths.
    for (std::size_t f = 0; f < layout->fields.size(); ++f)
        if (layout->fields[f].format == 'V' && a.facts.amountSums[f] != b.facts.amountSums[f])
            result.totals.push_back({QString::fromLatin1(layout->fields[f].label),
                                     QString::fromLatin1(formatHundredths(a.facts.amountSums[f])),
                                     QString::fromLatin1(formatHundredths(b.facts.amountSums[f]))});
    // Merges the kinds of both files into a map sorted by kind, and a kind missing on one side
    // counts 0 there. A kind with 4 records in A and none in B gives "4" -> "0".
    std::map<QByteArray, std::pair<qint64, qint64>> kinds;
    for (const auto& [kind, count] : a.facts.kinds) kinds[kind].first = count;
    for (const auto& [kind, count] : b.facts.kinds) kinds[kind].second = count;
    for (const auto& [kind, counts] : kinds)
        if (counts.first != counts.second)
            result.totals.push_back({kindTotal(*layout, kind), QString::number(counts.first),
                                     QString::number(counts.second)});
    return result;
}

QJsonArray stringArray(const QStringList& list) { return QJsonArray::fromStringList(list); }

}  // namespace

// False for an empty file list.
bool RunComparison::differs() const {
    return std::any_of(files.begin(), files.end(),
                       [](const FileComparison& f) { return f.differs(); });
}

RunComparison compareRunFolders(const QString& folderA, const QString& folderB) {
    RunComparison comparison;
    comparison.folderA = folderA;
    comparison.folderB = folderB;
    const QStringList inA = filesOf(folderA);
    const QStringList inB = filesOf(folderB);
    // The union of both listings, sorted and then deduplicated, so each name appears once and in
    // name order.
    QStringList names = inA + inB;
    names.sort();
    names.removeDuplicates();
    for (const QString& name : names) {
        // A file in only one folder is flagged without being read.
        if (!inB.contains(name)) {
            FileComparison f;
            f.fileName = name;
            f.onlyInA = true;
            comparison.files.push_back(f);
        } else if (!inA.contains(name)) {
            FileComparison f;
            f.fileName = name;
            f.onlyInB = true;
            comparison.files.push_back(f);
        } else {
            comparison.files.push_back(
                compareFile(name, folderA + "/" + name, folderB + "/" + name));
        }
    }
    return comparison;
}

QString RunComparison::toText() const {
    QStringList lines;
    lines << "A: " + folderA << "B: " + folderB;
    // Counts files whose differs() is true; renumberings alone do not count.
    int differing = 0;
    for (const FileComparison& f : files) {
        if (f.onlyInA) {
            lines << f.fileName + ": só em A";
        } else if (f.onlyInB) {
            lines << f.fileName + ": só em B";
        } else if (!f.differs()) {
            // A file without differences still tells whether drawn fields were assigned anew.
            lines << f.fileName + (f.renumbered.empty()
                                       ? QStringLiteral(": sem diferenças")
                                       : QStringLiteral(": sem diferenças além do que cada "
                                                        "geração atribui de novo"));
        } else {
            lines << QStringLiteral("%1: %2 incluído(s), %3 excluído(s), %4 alterado(s)")
                         .arg(f.fileName)
                         .arg(f.added.size())
                         .arg(f.removed.size())
                         .arg(f.changed.size());
            for (const QString& key : f.added) lines << "  + incluído: " + key;
            for (const QString& key : f.removed) lines << "  - excluído: " + key;
            for (const RecordChange& c : f.changed) {
                lines << "  * alterado: " + c.key;
                for (const ElementChange& e : c.elements)
                    lines << QStringLiteral("      %1: \"%2\" -> \"%3\"")
                                 .arg(e.element, e.before, e.after);
            }
            for (const TotalChange& t : f.totals)
                lines << QStringLiteral("  total %1: %2 -> %3").arg(t.name, t.before, t.after);
            for (const QString& p : f.problems) lines << "  ! " + p;
        }
        // Printed for every file, after its differences; only files compared by compareFile can
        // have renumberings.
        for (const Renumbering& r : f.renumbered)
            lines << QStringLiteral("  = %1 atribuído de novo em %2 registro(s)%3")
                         .arg(r.element)
                         .arg(r.records)
                         .arg(r.date ? QStringLiteral(" (a data desta geração)")
                                     : QStringLiteral(", com os mesmos agrupamentos "
                                                      "(renumeração)"));
        if (f.differs()) ++differing;
    }
    lines << (differing == 0 ? QStringLiteral("Nenhuma diferença.")
                             : QStringLiteral("%1 arquivo(s) com diferenças.").arg(differing));
    // Every line ends in "\n", the last one included.
    return lines.join('\n') + '\n';
}

QJsonObject RunComparison::toJson() const {
    QJsonArray list;
    for (const FileComparison& f : files) {
        QJsonArray changed;
        for (const RecordChange& c : f.changed) {
            QJsonArray elements;
            for (const ElementChange& e : c.elements)
                elements.append(
                    QJsonObject{{"elemento", e.element}, {"antes", e.before}, {"depois", e.after}});
            changed.append(QJsonObject{{"chave", c.key}, {"elementos", elements}});
        }
        QJsonArray totals;
        for (const TotalChange& t : f.totals)
            totals.append(QJsonObject{{"nome", t.name}, {"antes", t.before}, {"depois", t.after}});
        QJsonArray renumbered;
        for (const Renumbering& r : f.renumbered)
            renumbered.append(QJsonObject{{"elemento", r.element}, {"registros", r.records}});
        list.append(QJsonObject{{"arquivo", f.fileName},
                                {"diferente", f.differs()},
                                {"somenteEmA", f.onlyInA},
                                {"somenteEmB", f.onlyInB},
                                {"incluidos", stringArray(f.added)},
                                {"excluidos", stringArray(f.removed)},
                                {"alterados", changed},
                                {"totais", totals},
                                {"renumerados", renumbered},
                                {"problemas", stringArray(f.problems)}});
    }
    // "diferencas" comes from differs(), so renumberings alone leave it false.
    return {
        {"pastaA", folderA}, {"pastaB", folderB}, {"diferencas", differs()}, {"arquivos", list}};
}

}  // namespace kumba
