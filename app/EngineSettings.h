#pragma once

// The embedded Firebird engine runs inside our process, so its settings are the program's.
// Firebird's default lets one query hold up to 64 MB of sort space in memory before it
// spills to temporary files, which made a run's peak memory grow with the journal; the
// program caps it at 8 MB (a sort beyond that goes to disk at about the same speed).
//
// Firebird 3 reads its settings once per process, from the folder the FIREBIRD variable
// names, or else from its installation. The program gives the engine a folder of its own
// in the user's cache: it mirrors the installation (links to its files; the character
// sets' module must be a file of its own there) and holds a firebird.conf with the
// program's settings followed by the installation's own. A FIREBIRD set by the user is
// kept, and without a known installation (or a writable cache) nothing changes.

#include <QByteArray>
#include <QString>

namespace kumba::fb {

// The installed engine's folder this build knows, or an empty string.
QString installedEngineFolder();

// The settings put before the installation's (the engine takes the first of two).
QByteArray programEngineSettings();

// Makes the folder from the installation in `installed` under `cacheFolder` (once per
// installation and settings; concurrent processes share it) and returns its path, or an
// empty string when it could not be made.
QString prepareEngineFolder(const QString& installed, const QString& cacheFolder);

// Points FIREBIRD at the program's folder, once, before the client library first reads its
// settings: called before the first attachment of the process.
void useProgramEngineSettings();

}  // namespace kumba::fb
