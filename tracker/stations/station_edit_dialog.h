// Adding or editing one station of the list: call, locator, minimum
// elevation, bands and notes, each checked as the list checks a file's lines;
// "Aceptar" stays until every field is good and says what is wrong.
#pragma once
#include <QDialog>
#include <optional>

#include "stations/station_list.h"

class QLabel;
class QLineEdit;

class StationEditDialog : public QDialog {
  Q_OBJECT
 public:
  explicit StationEditDialog(const std::optional<Station>& station, QWidget* parent = nullptr);
  // The station as accepted (after exec() returned Accepted).
  const Station& station() const { return station_; }
  // Checks the fields; accepts the dialog when they are good, else says why.
  void tryAccept();

 private:
  QLineEdit* callEdit_;
  QLineEdit* gridEdit_;
  QLineEdit* minElEdit_;
  QLineEdit* bandsEdit_;
  QLineEdit* notesEdit_;
  QLabel* problemLabel_;
  Station station_;
};
