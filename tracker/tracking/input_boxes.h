// The tracking window's boxes of the station's inputs, bound to the model
// (shared/station_inputs.h): an edit in a box is read once, there, and
// written to the model as numbers; a change of the model from elsewhere (the
// settings file, the station list, the digital-mode program) is shown in the
// boxes. A box keeps what the operator is typing: the model holds the last
// value read from it, and a box is rewritten only when the model says
// something else than the box does.
#pragma once
#include <QObject>

#include "shared/station_inputs.h"

class QComboBox;
class QLineEdit;
class StationPositionFrame;

class InputBoxes : public QObject {
  Q_OBJECT

 public:
  struct Boxes {
    QLineEdit* locator;
    QLineEdit* height;  // "Altura (m)", metres
    QComboBox* band;
    QLineEdit* dxLocator;
    QLineEdit* beam;
    QLineEdit* trx;
    StationPositionFrame* position;
  };
  // The boxes' present contents are read into `model` at once.
  InputBoxes(StationInputsOwner* model, const Boxes& boxes, QObject* parent = nullptr);

  // A beam or Trx box as a figure: empty (blanks only) is none.
  static std::optional<double> optionalNumber(const QString& text);
  // The model's beam and Trx as Config.txt keeps them: in the operator's own
  // spelling ("2,5") when the box says that figure, else written plainly.
  QString beamForFile() const;
  QString trxForFile() const;
  // Config.txt's beam and Trx (already checked), shown in the operator's
  // spelling and read into the model as if typed; none: left as they are.
  void loadSpelled(const std::optional<QString>& beam, const std::optional<QString>& trx);

 private:
  void read();  // every box into the model
  void show();  // the model into the boxes that say otherwise

  StationInputsOwner* model_;
  Boxes boxes_;
  bool reading_ = false, showing_ = false;
};
