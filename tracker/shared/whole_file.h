// Writing a whole file safely: the settings file and the saved listings.
#pragma once
#include <QByteArray>
#include <QString>

// Replaces the file at `path` by `bytes` through a temporary file in the same
// folder and a rename. On any failure (a folder that cannot be written, a
// full disk, a write that stopped part way) the file that was there keeps
// its bytes and no temporary file is left; false with the reason.
bool replaceFileWhole(const QString& path, const QByteArray& bytes, QString* reason);
