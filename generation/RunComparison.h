#pragma once

// What changed between two run folders (a remittance made again after corrections, or two
// references): per file the records added, removed and changed, matched by the key its
// layout declares, the changed elements with their old and new values, and the
// differences of the control totals. What every run draws afresh (the posting numbers of
// the movements, the day of generation) is compared by grouping: a renumbering that keeps
// which records share a number is reported as such and is no difference.

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <vector>

namespace kumba {

struct ElementChange {
    QString element;
    QString before;
    QString after;
};

struct RecordChange {
    QString key;  // "numeroEmpenho 2026050000023, numeroProcesso 000000000000023"
    std::vector<ElementChange> elements;
};

// A field every run draws afresh (the posting numbers, the day of generation) that took
// other values while the same records still share each value: a renumbering, which is
// no difference.
struct Renumbering {
    QString element;
    qint64 records = 0;  // matched records whose value changed
    bool date = false;   // a date (the day of generation) rather than a number
};

struct TotalChange {
    QString name;  // the amount element, or "tipo 3" for a count by kind
    QString before;
    QString after;
};

struct FileComparison {
    QString fileName;
    bool onlyInA = false;
    bool onlyInB = false;
    QStringList added;    // keys of the records only in B
    QStringList removed;  // keys of the records only in A
    std::vector<RecordChange> changed;
    std::vector<TotalChange> totals;
    QStringList problems;                 // a file without a known layout, or that cannot be read
    std::vector<Renumbering> renumbered;  // not a difference
    bool differs() const {
        return onlyInA || onlyInB || !added.isEmpty() || !removed.isEmpty() || !changed.empty() ||
               !totals.empty() || !problems.isEmpty();
    }
};

struct RunComparison {
    QString folderA;
    QString folderB;
    std::vector<FileComparison> files;  // every file of either folder, by name
    bool differs() const;
    QString toText() const;  // in Portuguese, for people
    QJsonObject toJson() const;
};

RunComparison compareRunFolders(const QString& folderA, const QString& folderB);

}  // namespace kumba
