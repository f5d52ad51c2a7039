/*
 * Keeps a set of edit boxes and the shared station model in step, in both directions. A change in
 * a box runs read(), which copies all the boxes into the model in one update; the model's changed
 * signal runs show(), which rewrites the boxes that disagree. The flags reading_ and showing_ stop
 * each direction from setting off the other.
 */
#include "tracking/input_boxes.h"

#include <QComboBox>
#include <QLineEdit>
#include <cmath>

#include "shared/locator_numbers.h"
#include "shared/number_text.h"
#include "tracking/station_position_frame.h"

namespace {

// The height box as metres; none when it holds no height a station may have
// (the model keeps the last one taken).
std::optional<double> heightOf(const QString& text) { return heightFromText(text); }

}  // namespace

std::optional<double> InputBoxes::optionalNumber(const QString& text) {
  if (text.trimmed().isEmpty()) return std::nullopt;
  return parseDecimal(text);
}

namespace {
// The test on v matters when box and model both hold no figure: they compare equal, yet the result
// must be an empty string and not the box's blanks.
QString spelled(const std::optional<double>& v, const QLineEdit* box) {
  if (InputBoxes::optionalNumber(box->text()) == v && v) return box->text();
  return v ? generalNumberText(*v, QLocale::c()) : QString();
}
}  // namespace

QString InputBoxes::beamForFile() const { return spelled(model_->value().beamDeg, boxes_.beam); }
QString InputBoxes::trxForFile() const { return spelled(model_->value().trxK, boxes_.trx); }

InputBoxes::InputBoxes(StationInputsOwner* model, const Boxes& boxes, QObject* parent)
    : QObject(parent), model_(model), boxes_(boxes) {
  for (QLineEdit* edit : {boxes_.locator, boxes_.height, boxes_.dxLocator, boxes_.beam, boxes_.trx})
    connect(edit, &QLineEdit::textChanged, this, &InputBoxes::read);
  connect(boxes_.band, &QComboBox::currentTextChanged, this, &InputBoxes::read);
  connect(boxes_.position, &StationPositionFrame::changed, this, &InputBoxes::read);
  connect(model_, &StationInputsOwner::changed, this, &InputBoxes::show);
  // Text already in the boxes raises no signal, so it is read here once.
  read();
}

// Setting the text is enough: textChanged runs read(), which fills the model.
void InputBoxes::loadSpelled(const std::optional<QString>& beam, const std::optional<QString>& trx) {
  if (beam) boxes_.beam->setText(*beam);
  if (trx) boxes_.trx->setText(*trx);
}

void InputBoxes::read() {
  if (showing_) return;  // the model is being shown: it has it already
  reading_ = true;
  model_->update([this](StationInputs& s) {
    s.locator = boxes_.locator->text();
    if (const auto m = heightOf(boxes_.height->text())) s.heightM = *m;
    // Text that is no whole number leaves the model's band as it was.
    if (bool ok = false; boxes_.band->currentText().toInt(&ok), ok) s.bandMhz = boxes_.band->currentText().toInt();
    s.dxLocator = boxes_.dxLocator->text();
    s.beamDeg = optionalNumber(boxes_.beam->text());
    s.trxK = optionalNumber(boxes_.trx->text());
    s.position = boxes_.position->position();
  });
  reading_ = false;
}

void InputBoxes::show() {
  if (reading_) return;  // the boxes said it: they keep what is typed
  // Each setText below signals at once. Without this flag read() would run with the later boxes
  // still old and write their values back over the model.
  showing_ = true;
  const StationInputs& s = model_->value();
  if (boxes_.locator->text() != s.locator) boxes_.locator->setText(s.locator);
  // Compared as a number, so another spelling of the same height is left alone.
  if (heightOf(boxes_.height->text()) != s.heightM) boxes_.height->setText(heightQueryText(s.heightM));
  if (boxes_.band->currentText() != QString::number(s.bandMhz)) boxes_.band->setCurrentText(QString::number(s.bandMhz));
  if (boxes_.dxLocator->text() != s.dxLocator) boxes_.dxLocator->setText(s.dxLocator);
  const auto showNumber = [](QLineEdit* box, const std::optional<double>& v) {
    if (optionalNumber(box->text()) != v) box->setText(v ? generalNumberText(*v, QLocale::c()) : QString());
  };
  showNumber(boxes_.beam, s.beamDeg);
  showNumber(boxes_.trx, s.trxK);
  if (!(boxes_.position->position() == s.position)) boxes_.position->setPosition(s.position);
  showing_ = false;
}
