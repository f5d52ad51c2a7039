/*
 * Builds the form for one station and lets it close with "Aceptar" only on valid input. The
 * constructor fills the fields from an existing station or leaves them empty for a new one. On
 * "Aceptar", tryAccept passes the raw texts to checkedStation, which also serves the file readers;
 * a refusal is shown in the red label and the dialog stays open, while a good result is stored for
 * station() to return.
 */
#include "station_edit_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/locator_key_filter.h"
#include "shared/help_window.h"
#include "shared/help_pages.h"

StationEditDialog::StationEditDialog(const std::optional<Station>& station, QWidget* parent) : QDialog(parent) {
  setWindowTitle(station ? tr("Editar estación") : tr("Añadir estación"));
  auto* form = new QFormLayout;
  // The fields are created in the order they appear in the form, which also gives the Tab key its
  // order.
  callEdit_ = new QLineEdit(this);
  callEdit_->setObjectName(QStringLiteral("callEdit"));
  callEdit_->setMaxLength(kMaxCallLength);
  gridEdit_ = new QLineEdit(this);
  gridEdit_->setObjectName(QStringLiteral("gridEdit"));
  gridEdit_->setMaxLength(6);
  LocatorKeyFilter::install(gridEdit_);
  minElEdit_ = new QLineEdit(this);
  minElEdit_->setObjectName(QStringLiteral("minElEdit"));
  minElEdit_->setMaxLength(8);
  minElEdit_->setPlaceholderText(tr("vacío: 0°"));
  bandsEdit_ = new QLineEdit(this);
  bandsEdit_->setObjectName(QStringLiteral("bandsEdit"));
  bandsEdit_->setMaxLength(kMaxBandsLength);
  bandsEdit_->setPlaceholderText(QStringLiteral("144 432 1296"));
  notesEdit_ = new QLineEdit(this);
  notesEdit_->setObjectName(QStringLiteral("notesEdit"));
  notesEdit_->setMaxLength(kMaxNotesLength);
  form->addRow(tr("Indicativo:"), callEdit_);
  form->addRow(tr("Locator:"), gridEdit_);
  form->addRow(tr("El. mínima (°):"), minElEdit_);
  form->addRow(tr("Bandas (MHz):"), bandsEdit_);
  form->addRow(tr("Notas:"), notesEdit_);
  problemLabel_ = new QLabel(this);
  problemLabel_->setObjectName(QStringLiteral("problemLabel"));
  problemLabel_->setWordWrap(true);
  QPalette p = problemLabel_->palette();
  p.setColor(QPalette::WindowText, QColor(192, 0, 0));
  problemLabel_->setPalette(p);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(tr("Aceptar"));
  buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancelar"));
  addHelpButton(buttons, this, QLatin1String(HelpPages::kStations));
  // The button leads to tryAccept and not straight to accept(), otherwise the dialog would close
  // with unchecked fields.
  connect(buttons, &QDialogButtonBox::accepted, this, &StationEditDialog::tryAccept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(problemLabel_);
  layout->addWidget(buttons);
  if (station) {
    callEdit_->setText(station->call);
    gridEdit_->setText(station->grid);
    // A station without a minimum elevation leaves the box empty, so the placeholder shows and
    // accepting it again keeps the value unset; a stored 0 appears as "0".
    if (station->minElDeg) minElEdit_->setText(QString::number(*station->minElDeg, 'g', 6));
    bandsEdit_->setText(station->bands);
    notesEdit_->setText(station->notes);
  }
  setMinimumWidth(360);
}

void StationEditDialog::tryAccept() {
  QString why;
  // checkedStation stops at its first refusal, so the label names one problem at a time.
  const auto s = checkedStation(callEdit_->text(), gridEdit_->text(), minElEdit_->text(), bandsEdit_->text(),
                                notesEdit_->text(), &why);
  if (!s) {
    problemLabel_->setText(why);
    return;
  }
  // The checked copy, with its call and locator trimmed and in capitals, is stored before accept()
  // so that it is ready when exec() returns.
  station_ = *s;
  accept();
}
