#include "rig_link.h"

#include <QDateTime>
#include <QStringList>

#include <QTimer>

#include <algorithm>
#include <cstdlib>

RigLink::RigLink(QObject* parent) : QObject(parent) {
  retryTimer_ = new QTimer(this);
  retryTimer_->setSingleShot(true);
  connect(retryTimer_, &QTimer::timeout, this, &RigLink::retry);
  // Linked once the dial frequency has been read: rigctld (4.5) now and then
  // resets a new connection at its first command, so that first exchange is
  // tried a few times before the link reports a failure.
  connect(&client_, &RigctldClient::connected, this, [this] { client_.readFrequency(); });
  connect(&client_, &RigctldClient::frequencyRead, this, [this](qint64 hz) {
    if (state_ == State::Connecting || state_ == State::Retrying) {
      state_ = State::Linked;
      split_ = false;
      splitKnown_ = false;
      lastSet_.reset();
      RigEvent e{RigEvent::Kind::Connected, address()};
      e.dialHz = hz;
      emit logged(e);
    }
    emit changed();
  });
  connect(&client_, &RigctldClient::splitChecked, this, [this](bool available, int code) {
    split_ = available;
    splitKnown_ = true;
    if (!available) {
      RigEvent e{RigEvent::Kind::NoSplit, address()};
      e.code = code;
      emit logged(e);
    }
    emit changed();
  });
  connect(&client_, &RigctldClient::pttRead, this, &RigLink::onPtt);
  connect(&client_, &RigctldClient::vfoRead, this, [this](const QString& vfo) { vfo_ = vfo; });
  connect(&client_, &RigctldClient::vfoUnavailable, this, [this](int) { vfo_.clear(); });
  connect(&client_, &RigctldClient::dialRead, this, [this](qint64 hz) { onDial(hz, 0); });
  connect(&client_, &RigctldClient::dialUnavailable, this, [this](int code) { onDial(std::nullopt, code); });
  connect(&client_, &RigctldClient::txFrequencyAnswered, this, [this](qint64 hz, int code, const QString& sent) {
    if (code == 0) {
      if (lastSet_) lastSet_->txHz = hz;
      RigEvent e{RigEvent::Kind::FrequenciesSet, address()};
      e.sent = sent;
      logSet(e, false);
      emit changed();
      return;
    }
    // The radio takes no frequency while it transmits: frozen from now on.
    if (!settings_.txFollowWhileTransmitting) return;
    settings_.txFollowWhileTransmitting = false;
    RigEvent e{RigEvent::Kind::TxFollowRefused, address()};
    e.code = code;
    e.sent = sent;
    emit logged(e);
    compute();  // the one-correction rule, when chosen, holds TX again
    emit changed();
  });
  connect(&client_, &RigctldClient::failed, this, &RigLink::onFailed);
}

QString RigLink::address() const { return QStringLiteral("%1:%2").arg(settings_.host).arg(settings_.port); }

void RigLink::log(RigEvent::Kind kind) { emit logged(RigEvent{kind, address()}); }

void RigLink::setSettings(const RigSettings& s) {
  const bool moved = s.host != settings_.host || s.port != settings_.port;
  // Another sked or mode: what was set and computed for the old one is gone
  // (RX, TX and the correction show empty until the next correction).
  if (s.skedHz != settings_.skedHz || s.mode != settings_.mode) {
    lastSet_.reset();
    computed_.reset();
    dxEchoHz_.reset();
  }
  if (s.skedHz != settings_.skedHz || s.mode != settings_.mode || s.txOncePerPeriod != settings_.txOncePerPeriod ||
      s.trPeriodS != settings_.trPeriodS || s.txFollowWhileTransmitting != settings_.txFollowWhileTransmitting)
    heldTx_.reset();
  if (s.mode != settings_.mode) {
    dialHz_.reset();
    dialIssue_.reset();
  }
  settings_ = s;
  if (moved && state_ != State::Idle) disconnectRig();
  emit changed();
}

void RigLink::connectRig() {
  daemonListensByMs_ = 0;
  if (settings_.startDaemon) {
    const bool wasRunning = daemon_.running();
    if (const auto why = daemon_.ensureRunning(settings_.daemonModel, settings_.daemonDevice, settings_.daemonSpeed,
                                               settings_.port)) {
      RigFailure f{RigFailure::Kind::DaemonStart, address()};
      f.daemon = *why;
      emit failed(f);
      return;
    }
    // A freshly started daemon needs a moment before it listens.
    if (!wasRunning) daemonListensByMs_ = QDateTime::currentMSecsSinceEpoch() + kDaemonStartMs;
  }
  retryTimer_->stop();
  state_ = State::Connecting;
  connectTries_ = 0;
  ptt_ = false;
  waitingPtt_ = false;
  client_.connectTo(settings_.host, settings_.port);
  emit changed();
}

void RigLink::disconnectRig() {
  retryTimer_->stop();
  client_.close();
  if (state_ != State::Idle) log(RigEvent::Kind::Disconnected);
  state_ = State::Idle;
  waitingPtt_ = false;
  // Nothing is set nor corrected any more: RX, TX and the correction empty.
  lastSet_.reset();
  computed_.reset();
  dialHz_.reset();
  dialIssue_.reset();
  vfo_.clear();
  emit changed();
}

void RigLink::applyDoppler(double selfDopplerHz, std::optional<double> dxDopplerHz) {
  applyDoppler(DopplerFigures{selfDopplerHz, 0, dxDopplerHz, 0}, QDateTime::currentMSecsSinceEpoch());
}

void RigLink::setDigitalTransmitting(bool transmitting) {
  if (transmitting == digitalTx_) return;
  digitalTx_ = transmitting;
  emit changed();
}

void RigLink::setDigitalTrPeriod(int seconds) {
  const int period = isTrPeriod(seconds) ? seconds : 0;
  if (period == digitalTrPeriodS_) return;
  digitalTrPeriodS_ = period;
  heldTx_.reset();
}

int RigLink::trPeriodS() const { return digitalTrPeriodS_ > 0 ? digitalTrPeriodS_ : settings_.trPeriodS; }

void RigLink::forgetDxEcho() {
  setLoggedUtcMs_.reset();  // the next set, for the new DX station, is logged
  if (settings_.mode != DopplerMode::OnDxEcho) return;
  dxEchoHz_.reset();
  heldTx_.reset();
}

void RigLink::applyDoppler(const DopplerFigures& figures, qint64 utcMs) {
  applyingUtcMs_ = utcMs;
  figures_ = figures;
  if (settings_.mode == DopplerMode::OnDxEcho && figures.dxHz && !dxEchoHz_)
    dxEchoHz_ = dxEchoOffsetHz(figures.selfHz, *figures.dxHz);
  compute();
  emit changed();
  if (state_ != State::Linked || waitingPtt_) return;
  const bool callDx = settings_.mode == DopplerMode::CallDx;
  if (!computed_ && !callDx) return;
  // The decision waits for PTT: rigctld answers in order, so what is set
  // follows what the radio said about transmitting (and, in Call DX, the
  // dial read just before).
  // Split is switched on before the first frequency goes out (so mode Off
  // leaves the radio as it is).
  if (!splitKnown_) client_.enableSplit();
  if (callDx) {
    client_.readVfo();
    client_.readDial();
  }
  if (!client_.readPtt().isEmpty()) waitingPtt_ = true;
}

void RigLink::compute() {
  computed_.reset();
  refusedTxHz_.reset();
  if (!figures_) return;
  const bool callDx = settings_.mode == DopplerMode::CallDx;
  if (callDx && !dialHz_) return;
  const qint64 base = callDx ? *dialHz_ : settings_.skedHz;
  // Call DX: the own echo at the dial's frequency.
  const DopplerFigures figures = callDx ? dopplerFiguresAt(*figures_, base) : *figures_;
  computed_ = dopplerFrequencies(settings_.mode, base, figures.selfHz, figures.dxHz, dxEchoHz_);
  if (computed_ && settings_.txOncePerPeriod && !followingWhileTransmitting()) {
    const int period = trPeriodS();
    const qint64 start = txPeriodStartMs(applyingUtcMs_, period);
    if (!heldTx_ || heldTx_->periodStartMs != start) {
      const qint64 middle = txPeriodMiddleMs(applyingUtcMs_, period);
      const DopplerFigures then = dopplerFiguresLater(figures, double(middle - applyingUtcMs_) / 1000.0);
      const auto atMiddle = dopplerFrequencies(settings_.mode, base, then.selfHz, then.dxHz, dxEchoHz_);
      heldTx_ = HeldTx{start, (atMiddle ? atMiddle->txHz : computed_->txHz) - base};
    }
    computed_->txHz = base + heldTx_->txOffsetHz;
    if (computed_->rxLeft) computed_->correctionHz = double(heldTx_->txOffsetHz);
  }
  // Never a frequency outside the band: Call DX's TX comes from the dial.
  if (callDx && computed_ && !skedInBand(computed_->txHz, bandMhz_)) {
    refusedTxHz_ = computed_->txHz;
    computed_.reset();
  }
}

void RigLink::refuseDial(RigEvent::DialIssue issue, qint64 dialHz, qint64 txHz, int code) {
  dialHz_.reset();
  computed_.reset();
  if (dialIssue_ == issue) return;  // told once, while it lasts
  dialIssue_ = issue;
  RigEvent e{RigEvent::Kind::DialRefused, address()};
  e.issue = issue;
  e.dialHz = dialHz;
  e.txHz = txHz;
  e.code = code;
  e.bandMhz = bandMhz_;
  e.vfo = vfo_;
  emit logged(e);
}

void RigLink::onDial(std::optional<qint64> hz, int code) {
  if (settings_.mode != DopplerMode::CallDx) return;
  using Issue = RigEvent::DialIssue;
  // The link puts TX on VFO B: with VFO B current, "f" reads TX, not the
  // dial (Hamlib 4.5 names it "Sub" then, as on radios with Main and Sub).
  if (!hz)
    refuseDial(Issue::Unreadable, 0, 0, code);
  else if (vfo_ == QLatin1String("VFOB") || vfo_ == QLatin1String("Sub"))
    refuseDial(Issue::OnTxVfo, *hz, 0, 0);
  else if (!skedInBand(*hz, bandMhz_))
    refuseDial(Issue::DialOutOfBand, *hz, 0, 0);
  else {
    dialHz_ = *hz;
    compute();
    if (refusedTxHz_) {
      refuseDial(Issue::TxOutOfBand, *hz, *refusedTxHz_, 0);
    } else if (dialIssue_) {
      dialIssue_.reset();
      RigEvent e{RigEvent::Kind::DialBack, address()};
      e.dialHz = *hz;
      emit logged(e);
    }
  }
  emit changed();
}

void RigLink::logSet(RigEvent e, bool fresh) {
  // A new schedule (connect, sked, mode) is logged at once; the steady
  // following of the Doppler once a minute (a clock stepped back logs too).
  if (fresh || !setLoggedUtcMs_ || applyingUtcMs_ - *setLoggedUtcMs_ >= kSetLogIntervalMs ||
      applyingUtcMs_ < *setLoggedUtcMs_) {
    setLoggedUtcMs_ = applyingUtcMs_;
    emit logged(e);
  }
}

void RigLink::onPtt(bool on) {
  waitingPtt_ = false;
  if (on != ptt_) {
    RigEvent e{on ? RigEvent::Kind::PttOn : RigEvent::Kind::PttOff, address()};
    e.following = followingWhileTransmitting();
    emit logged(e);
  }
  ptt_ = on;
  const bool transmitting = on || digitalTx_;
  // Call DX leaves RX to the operator: a radio without split gets nothing.
  const bool anything = computed_ && (!computed_->rxLeft || split_);
  if (!transmitting && anything && dopplerStepDue(lastSet_, *computed_, settings_.effectiveStepHz())) {
    RigEvent e{RigEvent::Kind::FrequenciesSet, address()};
    QStringList sent;
    if (!computed_->rxLeft) sent << client_.setFrequency(computed_->rxHz);
    if (split_) sent << client_.setTxFrequency(computed_->txHz);
    e.sent = sent.join(QStringLiteral(", "));
    logSet(e, !lastSet_);
    lastSet_ = computed_;
  } else if (transmitting && anything && followingWhileTransmitting()) {
    followWhileTransmitting();
  }
  emit changed();
}

// TX alone, at the step; RX waits for the end of the transmission. Only
// after a correction went out before it, so that RX is known to be right.
void RigLink::followWhileTransmitting() {
  if (!lastSet_) return;
  const int step = settings_.effectiveStepHz();
  if (step > 0 && std::llabs(computed_->txHz - lastSet_->txHz) < step) return;
  client_.setTxFrequencyWhileTransmitting(computed_->txHz);
}

void RigLink::retry() {
  if (state_ != State::Retrying) return;
  if (settings_.startDaemon && daemon_.ensureRunning(settings_.daemonModel, settings_.daemonDevice,
                                                     settings_.daemonSpeed, settings_.port)) {
    onFailed(HamlibFailure{HamlibFailure::Kind::Socket, QStringLiteral("rigctld")});
    return;
  }
  connectTries_ = kConnectTries;  // one try each time
  ptt_ = false;
  waitingPtt_ = false;
  client_.connectTo(settings_.host, settings_.port);
}

void RigLink::onFailed(const HamlibFailure& failure) {
  client_.close();
  // Lost while linked (refused, broken, silent): reconnect by itself; the
  // operator is told once. A reply the radio refused is not a loss.
  const bool loss = failure.kind == HamlibFailure::Kind::Socket || failure.kind == HamlibFailure::Kind::NoReply;
  if (loss && (state_ == State::Linked || state_ == State::Retrying)) {
    waitingPtt_ = false;
    if (state_ == State::Linked) {
      state_ = State::Retrying;
      retryDelayMs_ = kFirstRetryMs;
      emit lost(linkFailure(failure));
      emit changed();
    } else {
      retryDelayMs_ = std::min(retryDelayMs_ * 2, kLastRetryMs);
    }
    retryTimer_->start(retryDelayMs_);
    return;
  }
  const bool daemonStarting = daemon_.running() && QDateTime::currentMSecsSinceEpoch() < daemonListensByMs_;
  if (state_ == State::Connecting && (++connectTries_ < kConnectTries || daemonStarting)) {
    QTimer::singleShot(100, this, [this] {
      if (state_ == State::Connecting) client_.connectTo(settings_.host, settings_.port);
    });
    return;
  }
  state_ = State::Idle;
  waitingPtt_ = false;
  emit failed(linkFailure(failure));
  emit changed();
}

RigFailure RigLink::linkFailure(const HamlibFailure& failure) const {
  RigFailure f{RigFailure::Kind::Link, address()};
  f.hamlib = failure;
  return f;
}
