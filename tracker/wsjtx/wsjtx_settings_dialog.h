// "WSJT-X..." of the file menu: whether to follow, where to listen (a port of
// this machine, or a multicast group on an interface), the sender followed
// (one of those heard, any Id typed, or the most recent) and whether the
// dial sets the sked; whether the DX and the common-now stations go back to
// it, and the highlight's colour. OK is refused, with the reason shown, while the
// settings cannot be used.
#pragma once
#include <QDialog>
#include <QList>

#include "wsjtx/wsjtx_listener.h"
#include "wsjtx/wsjtx_settings.h"

namespace Ui {
class WsjtxSettingsDialog;
}

class WsjtxSettingsDialog : public QDialog {
  Q_OBJECT

 public:
  WsjtxSettingsDialog(const WsjtxSettings& s, const QList<WsjtxListener::Sender>& heard, QWidget* parent = nullptr);
  ~WsjtxSettingsDialog() override;

  WsjtxSettings settings() const;
  void accept() override;

 private:
  void kindChosen();
  void showColour();
  void chooseColour();
  Ui::WsjtxSettingsDialog* ui;
  QString colour_;  // the highlight's, "#rrggbb"
};
