#include "tracking/wsjtx_frame.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "rig/doppler_rules.h"
#include "rotator/rotator_link.h"
#include "shared/input_checks.h"
#include "shared/locator_numbers.h"
#include "shared/station_folders.h"
#include "stations/station_list.h"
#include "tracking/tracking_session.h"
#include "wsjtx/call_grid_memory.h"
#include "wsjtx/wsjtx_settings_dialog.h"
#include "wsjtx/wsjtx_stations.h"
#include "wsjtx/message_calls.h"

namespace {

// A T/R period a sender may mean (it sends 0 or 0xffffffff for none).
int sanePeriod(const std::optional<quint32>& secs) {
  return secs && *secs >= 1 && *secs <= 3600 ? int(*secs) : 0;
}

// Outside text as a log line may show it: control characters out, cut short.
QString shown(const QString& text) {
  QString s = text.left(40);
  for (QChar& c : s)
    if (c.category() == QChar::Other_Control) c = u'?';
  return s;
}

}  // namespace

WsjtxFrame::WsjtxFrame(const Seams& seams, const Targets& targets, std::function<void(const QString&)> log,
                       QWidget* window)
    : QObject(window), seams_(seams), targets_(targets), log_(std::move(log)), window_(window) {
  listener_ = new WsjtxListener(seams, this);
  memory_ = std::make_unique<CallGridMemory>(StationFolders::configFolder(seams) + QStringLiteral("/wsjtx_grids.txt"));
  stations_ = std::make_unique<StationList>();
  stations_link_ = new WsjtxStations(
      listener_, seams,
      [this](const QString& call) { return !listedGrid(call).isEmpty(); }, [this](const QString& line) { log_(line); },
      this);
  connect(listener_, &WsjtxListener::statusReceived, this, &WsjtxFrame::follow);
  typedDx_ = new QTimer(this);
  typedDx_->setSingleShot(true);
  typedDx_->setInterval(kTypedDxSettleMs);
  connect(typedDx_, &QTimer::timeout, this, &WsjtxFrame::typedDxSettled);
  // Only what the operator types: the box rewritten from a Status or the
  // station list goes nowhere.
  if (targets_.dxBox) connect(targets_.dxBox, &QLineEdit::textEdited, typedDx_, qOverload<>(&QTimer::start));
  connect(listener_, &WsjtxListener::changed, this, &WsjtxFrame::listenerChanged);
  if (targets_.inputs)
    connect(targets_.inputs, &StationInputsOwner::changed, this, [this](const StationInputs& before) {
      if (targets_.inputs->value().bandMhz != before.bandMhz) bandChosen();
    });
  refresh();
}

// Its highlights are taken away while the socket is still open.
WsjtxFrame::~WsjtxFrame() { delete stations_link_; }

void WsjtxFrame::setSettings(const WsjtxSettings& s) {
  const bool wasOn = listener_->settings().enabled;
  if (s.enabled && !wasOn) {
    QString reason;
    if (!memory_->load(&reason)) log_(tr("WSJT-X: no se pudo leer %1 (%2)").arg(memory_->path(), reason));
  }
  lastId_.clear();
  lastCall_.clear();
  lastGrid_.clear();
  lastDialHz_ = 0;
  if (targets_.showDialRefusal) targets_.showDialRefusal(QString());  // the next Status says it again
  shownCall_.clear();
  shownGrid_.clear();
  notCall_ = false;
  // Highlights put by the settings left behind go with them.
  if (!(s.enabled && s.sendDx) || s.address != listener_->settings().address || s.port != listener_->settings().port ||
      s.highlightColour != listener_->settings().highlightColour || s.senderId != listener_->settings().senderId)
    stations_link_->clearHighlights();
  listener_->setSettings(s);
  if (listener_->state() == WsjtxListener::State::Failed)
    log_(tr("WSJT-X: no se puede escuchar (%1)").arg(listener_->bindError()));
}

void WsjtxFrame::openSettings() {
  WsjtxSettingsDialog dialog(listener_->settings(), listener_->senders(), window_);
  if (dialog.exec() != QDialog::Accepted) return;
  setSettings(dialog.settings());
}

void WsjtxFrame::load(const QMap<QString, QString>& values, QStringList* problems) {
  setSettings(wsjtxSettingsFromConfig(values, problems));
}

QMap<QString, QString> WsjtxFrame::save() const { return wsjtxSettingsToConfig(listener_->settings()); }

void WsjtxFrame::follow(const QString& id, const WsjtxStatus& status) {
  if (id != lastId_) {
    // Another sender: its DX station and dial are new to us.
    lastId_ = id;
    lastCall_.clear();
    lastGrid_.clear();
    lastDialHz_ = 0;
  }
  if (status.dxCall || status.dxGrid) {
    const QString call = status.dxCall.value_or(QString()).trimmed().toUpper();
    const QString grid = status.dxGrid.value_or(QString()).trimmed();
    if (stations_link_->sender()->isEcho(status)) {
      // What was sent from here coming back (maybe with the old grid yet):
      // the DX station is already ours.
      lastCall_ = call;
      lastGrid_ = grid;
    } else if (call != lastCall_ || grid != lastGrid_) {
      lastCall_ = call;
      lastGrid_ = grid;
      followDx(call, grid);
    }
  }
  if (listener_->settings().followDial && status.dialHz && *status.dialHz != lastDialHz_) {
    lastDialHz_ = *status.dialHz;
    followDial(*status.dialHz, true);
  }
  if (status.txEnabled || status.transmitting || status.trPeriodSecs)
    setDigitalState(status.txEnabled.value_or(false), status.transmitting.value_or(false),
                    sanePeriod(status.trPeriodSecs));
  refresh();
}

void WsjtxFrame::followDx(const QString& call, const QString& messageGrid) {
  QString grid = messageGrid.toUpper();
  if (!grid.isEmpty() && !isStationLocator(grid)) {
    log_(tr("WSJT-X: %1").arg(locatorRefusedText(tr("El locator de %1").arg(shown(call)), shown(messageGrid))));
    grid.clear();
  }
  if (call.isEmpty() && grid.isEmpty()) return;  // no DX station there: the box keeps its own
  // Not a call (a hashed one, or the first keystrokes of one): said in the
  // status lines, not logged, and the DX station stays.
  if (!call.isEmpty() && !isCallText(call)) {
    shownCall_ = call;
    shownGrid_.clear();
    notCall_ = true;
    return;
  }
  notCall_ = false;
  if (!call.isEmpty()) {
    if (!grid.isEmpty()) {
      QString reason;
      if (!memory_->remember(call, grid, &reason))
        log_(tr("WSJT-X: no se pudo guardar %1 (%2)").arg(memory_->path(), reason));
    } else {
      grid = listedGrid(call).trimmed().toUpper();
      if (!isStationLocator(grid)) grid = memory_->gridFor(call);
    }
  }
  // A call with no known grid is said in the status lines, not logged: the
  // program sends one Status a keystroke while the operator types a call.
  shownCall_ = call;
  shownGrid_ = grid;
  if (targets_.inputs) targets_.inputs->update([&grid](StationInputs& s) { s.dxLocator = grid; });
  // A DX station the figures follow is logged once, when it changes.
  if (isStationLocator(grid)) {
    const QString dx = call.isEmpty() ? grid : call + u' ' + grid;
    if (dx != loggedDx_) {
      loggedDx_ = dx;
      log_(tr("DX: %1").arg(dx));
    }
  }
}

void WsjtxFrame::dxChosen(const QString& call, const QString& grid) {
  if (stations_link_->sending()) stations_link_->sendDx(call, grid);
}

// The locator typed in the DX Grid box has stayed so for kTypedDxSettleMs:
// the station of the list with that locator goes as the program's DX. A
// locator no station (or more than one) of the list has is said once in
// the log and sent nowhere: the program's DX call would not go with it.
void WsjtxFrame::typedDxSettled() {
  if (!stations_link_->sending() || !targets_.dxBox) return;
  const QString grid = targets_.dxBox->text().trimmed().toUpper();
  if (!isStationLocator(grid) || grid == shownGrid_.toUpper()) return;
  readStationList();
  QStringList calls;
  for (const Station& st : stations_->stations())
    if (st.grid.trimmed().toUpper() == grid) calls << st.call;
  if (calls.size() == 1) {
    typedDxRefused_.clear();
    stations_link_->sendDx(calls.first(), grid);
    return;
  }
  if (typedDxRefused_ == grid) return;
  typedDxRefused_ = grid;
  log_(calls.isEmpty()
           ? tr("WSJT-X: ninguna estación de la lista tiene el locator %1; el DX no se envía").arg(grid)
           : tr("WSJT-X: varias estaciones de la lista tienen el locator %1 (%2); el DX no se envía")
                 .arg(grid, calls.mid(0, 4).join(QStringLiteral(", "))));
}

QString WsjtxFrame::listedGrid(const QString& call) {
  readStationList();
  return stations_->gridForCall(call);
}

void WsjtxFrame::readStationList() {
  const QString path = stationListPath(seams_);
  const QFileInfo info(path);
  const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
  const qint64 size = info.exists() ? info.size() : -1;
  if (modified != stationsModified_ || size != stationsSize_) {
    stationsModified_ = modified;
    stationsSize_ = size;
    QStringList problems;  // the stations window says those
    QString error;
    *stations_ = StationList();
    if (!loadStationList(path, stations_.get(), &problems, &error))
      log_(tr("WSJT-X: no se pudo leer la lista de estaciones (%1)").arg(error));
  }
}

// WSJT-X left on another band (its default dial is 14.074 MHz) must not
// retune a moonbounce radio out of its band, nor move azel.dat and the EME
// panel there.
void WsjtxFrame::followDial(quint64 dialHz, bool mayChooseBand) {
  const int chosenMhz = targets_.inputs ? targets_.inputs->value().bandMhz : 0;
  const QString chosen = QString::number(chosenMhz);
  const bool sked = dialHz >= quint64(kMinSkedHz) && dialHz <= quint64(kMaxSkedHz);
  if (sked && skedInBand(qint64(dialHz), chosenMhz)) {
    takeDial(dialHz);
    return;
  }
  QString dialBand;  // the band of the list the dial lies in
  if (sked && targets_.bandCombo)
    for (int i = 0; i < targets_.bandCombo->count() && dialBand.isEmpty(); ++i)
      if (skedInBand(qint64(dialHz), parseDecimal(targets_.bandCombo->itemText(i))))
        dialBand = targets_.bandCombo->itemText(i);
  if (!dialBand.isEmpty() && mayChooseBand && listener_->settings().dialChoosesBand && targets_.inputs) {
    log_(tr("WSJT-X: el dial (%1 MHz) elige la banda de %2 MHz").arg(dialHz / 1e6, 0, 'f', 3).arg(dialBand));
    choosingBand_ = true;
    targets_.inputs->update([&dialBand](StationInputs& s) { s.bandMhz = dialBand.toInt(); });
    choosingBand_ = false;
    takeDial(dialHz);
    return;
  }
  QString text;
  if (!sked)
    text = tr("WSJT-X: el dial (%1 Hz) no sirve de sked (de 1 MHz a 300 GHz)").arg(dialHz);
  else if (dialBand.isEmpty())
    text = tr("WSJT-X: el dial (%1 MHz) no está en la banda elegida (%2 MHz); el sked y la radio no cambian")
               .arg(dialHz / 1e6, 0, 'f', 3)
               .arg(chosen);
  else
    text = tr("WSJT-X: el dial (%1 MHz) está en la banda de %2 MHz, no en la elegida (%3 MHz); el sked y la radio "
              "no cambian")
               .arg(dialHz / 1e6, 0, 'f', 3)
               .arg(dialBand, chosen);
  if (targets_.showDialRefusal) targets_.showDialRefusal(text);
  const QString refusal = chosen + u'|' + (sked ? dialBand : QStringLiteral("-"));
  if (refusal == dialRefusalLogged_) return;
  dialRefusalLogged_ = refusal;
  log_(text);
}

void WsjtxFrame::takeDial(quint64 dialHz) {
  dialRefusalLogged_.clear();
  if (targets_.showDialRefusal) targets_.showDialRefusal(QString());
  if (targets_.inputs) targets_.inputs->update([dialHz](StationInputs& s) { s.skedHz = qint64(dialHz); });
}

void WsjtxFrame::bandChosen() {
  if (choosingBand_ || !listener_->settings().followDial || lastDialHz_ == 0 ||
      listener_->state() != WsjtxListener::State::Following)
    return;
  followDial(lastDialHz_, false);
}

void WsjtxFrame::setDigitalState(bool txEnabled, bool transmitting, int trPeriodSecs) {
  digitalActive_ = txEnabled || transmitting || trPeriodSecs > 0;
  if (targets_.session) targets_.session->setDigitalModeState(txEnabled, transmitting, trPeriodSecs);
  if (targets_.rotator) targets_.rotator->setTrPeriodSecs(trPeriodSecs);
}

void WsjtxFrame::listenerChanged() {
  const auto s = listener_->state();
  // Nobody followed any more: a transmission it said was under way is over
  // as far as we can know.
  if (digitalActive_ && s != WsjtxListener::State::Following) setDigitalState(false, false, 0);
  refresh();
}

void WsjtxFrame::refresh() {
  if (!targets_.statusLabel) return;
  QString first, second;
  bool bad = false;
  const auto followed = listener_->followed();
  const WsjtxSettings& set = listener_->settings();
  switch (listener_->state()) {
    case WsjtxListener::State::Off:
      first = tr("WSJT-X: apagado");
      break;
    case WsjtxListener::State::Failed:
      first = tr("WSJT-X: no se puede escuchar");
      second = listener_->bindError();
      bad = true;
      break;
    case WsjtxListener::State::Listening:
      first = tr("WSJT-X: escuchando %1:%2").arg(set.address).arg(listener_->localPort());
      break;
    case WsjtxListener::State::Following:
      first = tr("WSJT-X: siguiendo %1 %2").arg(shown(followed ? followed->id : QString()),
                                              followed ? shown(followed->version) : QString());
      break;
    case WsjtxListener::State::Quiet:
      first = tr("WSJT-X: sin mensajes desde hace %1 s").arg(listener_->quietSecs());
      bad = true;
      break;
  }
  if (listener_->state() != WsjtxListener::State::Failed) {
    QStringList parts;
    if (notCall_)
      parts << tr("DX «%1»: no es un indicativo; el DX no cambia").arg(shown(shownCall_));
    else if (!shownCall_.isEmpty() && shownGrid_.isEmpty())
      parts << tr("DX %1 sin locator conocido").arg(shownCall_);
    else if (!shownCall_.isEmpty() || !shownGrid_.isEmpty())
      parts << tr("DX %1 %2").arg(shownCall_, shownGrid_).trimmed();
    if (listener_->malformedCount() > 0)
      parts << tr("%n datagrama(s) malformado(s) descartado(s)", nullptr, int(qMin<qint64>(listener_->malformedCount(), 1 << 30)));
    if (listener_->foreignCount() > 0)
      parts << tr("%n datagrama(s) de fuera de la red local descartado(s)", nullptr, int(qMin<qint64>(listener_->foreignCount(), 1 << 30)));
    second = parts.join(QStringLiteral(" · "));
  }
  const QString text = second.isEmpty() ? first : first + u'\n' + second;
  // Each line cut to the label's width; the tooltip has it whole.
  const QFontMetrics metrics(targets_.statusLabel->font());
  QStringList lines = text.split(u'\n');
  for (QString& line : lines) line = metrics.elidedText(line, Qt::ElideRight, targets_.statusLabel->width());
  targets_.statusLabel->setText(lines.join(u'\n'));
  targets_.statusLabel->setToolTip(text);
  targets_.statusLabel->setStyleSheet(bad ? QStringLiteral("color: #b00000;") : QStringLiteral("color: #404040;"));
}
