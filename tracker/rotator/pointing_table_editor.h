// The editor of the pointing correction table and of the horizon mask (from
// the rotator settings): rows to add, change and remove, import from and
// export to a CSV file. Its rows are checked by the same reader as the files
// in the settings folder, so a bad row is refused with its number before
// anything is kept.
#pragma once
#include <QDialog>
#include <functional>

#include "rotator/pointing_tables.h"

class QLabel;
class QTableWidget;

// Why a table was refused, in the operator's words: by the file's line, or
// (`asRow`) by the editor's row.
QString tableProblemText(const TableProblem& problem, bool asRow = false);

class PointingTableEditor : public QDialog {
  Q_OBJECT

 public:
  enum class Kind { Correction, Mask };
  PointingTableEditor(Kind kind, const QByteArray& csv, QWidget* parent = nullptr);

  // The rows as CSV text (the file's form); the reader checks it.
  QByteArray csv() const;
  // The table the rows make; nothing (and the reason in problemLabel) when
  // a row is refused.
  std::optional<CorrectionTable> correction() const;
  std::optional<HorizonMask> mask() const;

  // Replaces the rows by a file's (refused files change nothing); writes the
  // rows whole to a file. False with the reason shown.
  bool importFile(const QString& path);
  bool exportFile(const QString& path);
  // Asks for a file to open (`save` false) or write; tests replace it.
  std::function<QString(QWidget* parent, bool save)> chooseFile;

  void accept() override;

 private:
  void fill(const QByteArray& csv);
  void addRow();
  void removeRows();
  bool check();
  void showProblem(const QString& text);

  Kind kind_;
  QTableWidget* table_ = nullptr;
  QLabel* problem_ = nullptr;
};
