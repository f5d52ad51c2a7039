// The calls seen with a grid, so that a call sent later without one still
// finds its station: one "CALL GRID" line a call in a small file of the
// settings folder, the most recently seen last, at most kMaxCalls of them
// (the oldest forgotten). Read once; rewritten whole (temporary file and
// rename) when a call or its grid is new.
#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

class CallGridMemory {
 public:
  static constexpr int kMaxCalls = 2000;
  static constexpr qint64 kMaxFileBytes = 64 * 1024;

  explicit CallGridMemory(QString path) : path_(std::move(path)) {}

  // Reads the file; lines that are not a call and a locator are skipped. A
  // missing file is an empty memory. False with a reason when it cannot be read.
  bool load(QString* reason = nullptr);
  // The grid last seen with `call` (any case); empty when none.
  QString gridFor(const QString& call) const;
  // Keeps `grid` for `call` (both checked; anything else is not kept) and
  // writes the file when that changed it. False with a reason when the file
  // could not be written (the memory keeps the call all the same).
  bool remember(const QString& call, const QString& grid, QString* reason = nullptr);
  int size() const { return int(order_.size()); }
  const QString& path() const { return path_; }

 private:
  void keep(const QString& call, const QString& grid);
  QString path_;
  QHash<QString, QString> grids_;
  QStringList order_;  // oldest first
};

// A call as the digital-mode programs write one: 3 to 16 letters, digits and
// "/" (a prefix or suffix), with at least one letter and one digit.
bool isCallText(const QString& call);
