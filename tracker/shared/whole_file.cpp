#include "whole_file.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

namespace {
// The context of these texts in the catalogues.
struct WholeFile {
  Q_DECLARE_TR_FUNCTIONS(WholeFile)
};
}  // namespace


bool replaceFileWhole(const QString& path, const QByteArray& bytes, QString* reason) {
  QSaveFile file(path);
  file.setDirectWriteFallback(false);  // never write over the old file in place
  if (!file.open(QIODevice::WriteOnly)) {
    if (reason) *reason = file.errorString();
    return false;
  }
  // The buffer is flushed here and checked: a flush that writes only part of
  // it (a full disk) is not noticed by commit(), which would then put the
  // cut file in place of the old one.
  errno = 0;
  const bool written = file.write(bytes) == bytes.size() && file.flush();
  const int writeErrno = errno;
  if (!written) {
    if (reason) {
      *reason = writeErrno != 0 ? QString::fromLocal8Bit(std::strerror(writeErrno)) : file.errorString();
      if (reason->isEmpty()) *reason = WholeFile::tr("escritura incompleta");
    }
    file.cancelWriting();
    file.commit();  // removes the temporary file
    return false;
  }
  if (!file.commit()) {
    if (reason) *reason = file.errorString();
    return false;
  }
  return true;
}
