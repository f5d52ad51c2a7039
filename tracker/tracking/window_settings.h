// Config.txt and the tracking window: which part of the window reads and
// writes which keys. The station's inputs take the locators, the band and the
// beam and Trx; the frames and the Sun window their own keys; the menu the
// language and whether tracking goes on behind a listing.
#pragma once
#include <QString>
#include <QStringList>

class HubFrame;
class InputBoxes;
class LanguageMenu;
class MoonFrame;
class QAction;
class RadioFrame;
class RotatorFrame;
class StationInputsOwner;
class StationPositionFrame;
class SunNoiseWindow;
class WsjtxFrame;
struct Seams;

struct WindowSettingsParts {
  Seams* seams;
  StationInputsOwner* inputs;
  InputBoxes* boxes;
  RotatorFrame* rotator;
  MoonFrame* moon;
  StationPositionFrame* position;
  RadioFrame* radio;
  WsjtxFrame* wsjtx;
  SunNoiseWindow* sun;
  LanguageMenu* language;
  QAction* trackWhileOpen;
  HubFrame* hub;
  class PolarisationFrame* polarisation = nullptr;
};

// Reads Config.txt (made with the defaults when there is none) into the
// parts; returns the log lines: a file that could not be made or read, and
// each bad value, replaced by its default. *firstStart (when given) says
// whether there was no Config.txt before (the station's locator and height
// are then the defaults, set by nobody).
QStringList loadWindowSettings(const WindowSettingsParts& parts, bool* firstStart = nullptr);
// False with a reason when Config.txt could not be written.
bool saveWindowSettings(const WindowSettingsParts& parts, QString* error);
