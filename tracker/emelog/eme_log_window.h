// The EME log window "Registro EME": the records of eme_log.adi in a table
// (one row a QSO: WSJT-X's date, times, call, grid, band, frequency, mode
// and reports, then the Moon fields), sorted by any column (numbers as
// numbers), filtered by a part of the call and by band, and what is shown
// exported as ADIF or CSV into the save folder, in the character set of
// saved text files. The table is read again whenever the log writes; a
// record that waits to be written is said in the red line.
#pragma once
#include <QDialog>
#include <QList>

#include "emelog/eme_log_record.h"

class EmeLog;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;
struct Seams;

class EmeLogWindow : public QDialog {
  Q_OBJECT

 public:
  enum Column {
    Date, TimeOn, TimeOff, Call, Grid, Band, Freq, Mode, RstSent, RstRcvd,
    MoonEl, DxMoonEl, Doppler, Dgrd, Dpol, Spread, Tsky, PolLoss, ColumnCount
  };

  // `log` (may be null: the file alone) and `seams` must outlive the window.
  EmeLogWindow(const Seams& seams, EmeLog* log, QWidget* parent = nullptr);
  ~EmeLogWindow() override;

  // Reads the file again.
  void reload();
  // The records in the file, and those shown (sorted and filtered), in order.
  const QList<EmeLogRecord>& records() const { return records_; }
  QList<EmeLogRecord> shownRecords() const;
  QSortFilterProxyModel* shownModel() const { return proxy_; }
  // The texts exported: ADIF and CSV of what is shown.
  QString shownAdif() const;
  QString shownCsv() const;
  // Writes them into the save folder (said to the operator); the path, or empty.
  QString exportAdif();
  QString exportCsv();
  QString statusText() const;

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void retranslate();
  void fillTable();
  void fillBands();
  void showStatus();

  const Seams& seams_;
  EmeLog* log_ = nullptr;
  QList<EmeLogRecord> records_;
  QString readProblem_;
  QStandardItemModel* model_ = nullptr;
  QSortFilterProxyModel* proxy_ = nullptr;
  QTableView* table_ = nullptr;
  QLabel* callLabel_ = nullptr;
  QLineEdit* callEdit_ = nullptr;
  QLabel* bandLabel_ = nullptr;
  QComboBox* bandCombo_ = nullptr;
  QPushButton* adifButton_ = nullptr;
  QPushButton* csvButton_ = nullptr;
  QLabel* statusLabel_ = nullptr;
};
