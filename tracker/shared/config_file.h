// The settings file Config.txt in the settings folder: one key=value line a
// setting, CR LF line ends, 8-bit text. In the order written: the operator's
// locator and the rotator's connection (the file's first five lines, all a
// file written when it is missing holds), the EME panel's settings, the
// rotator's further settings, the radio link's, the band and the tracking
// behind the listing windows, the save folder, the radio link's later
// settings, the rotator's pointing settings and the Sun-noise check's
// figures. Read
// once at start-up, written once at exit.
#pragma once
#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>

struct Seams;

// Keys as they are written, in the order they are written.
inline constexpr const char* kKeyGridLoc = "GRIDLOC=";
inline constexpr const char* kKeyRotores = "ROTORES=";
inline constexpr const char* kKeyRotCom = "ROTCOM=";
inline constexpr const char* kKeyRotTcpA = "ROTTCPA=";
inline constexpr const char* kKeyRotTcpP = "ROTTCPP=";
// The EME panel's settings, written after the first five lines; a file
// without them (written before the panel existed) loads with the defaults.
inline constexpr const char* kKeyDxGrid = "DXGRID=";
inline constexpr const char* kKeyEmeBeam = "EMEBEAM=";  // beamwidth in degrees; empty: the band's default
inline constexpr const char* kKeyEmeTrx = "EMETRX=";    // receiver noise temperature in kelvin
// The rotator's further settings, written last in this order; a file without
// them loads with the defaults (see rotator/rotator_settings.h).
inline constexpr const char* kRotatorKeys[] = {
    "ROTTOL=",     "ROTAZMIN=",  "ROTAZMAX=",  "ROTELMIN=",  "ROTELMAX=",   "ROTPARKAZ=",
    "ROTPARKEL=",  "ROTPARKSET=", "ROTPREPOINT=", "ROTTRSEC=", "ROTAUTOCON=", "ROTC2=",
    "ROTHLA=",     "ROTHLP=",    "ROTDSTART=", "ROTDMODEL=", "ROTDDEV=",    "ROTDSPEED=",
};

// The rotator's pointing settings, kept in the same map as kRotatorKeys but
// written after the tracking window's own keys and the radio's later ones
// (before LANGUAGE=), and only when they differ from their defaults: a file
// of the defaults keeps its bytes.
inline constexpr const char* kPointingKeys[] = {
    "AZOFFSET=", "ELOFFSET=", "ROTFLIP=", "ROTKEYHOLE=", "ROTMASKVIS=", "ROTMASKRISE=",
};

// The radio link's settings, written after the rotator's in this order; a
// file without them loads with the defaults (see rig/rig_link.h).
inline constexpr const char* kRigKeys[] = {
    "RIGMODE=", "RIGSKED=", "RIGSTEP=", "RIGHOST=", "RIGPORT=", "RIGDSTART=", "RIGDMODEL=", "RIGDDEV=", "RIGDSPEED=", "RIGAUTOCON=",
};

// The tracking window's own settings, written after the radio's: the band
// chosen in MHz, and whether the rotator and the radio keep tracking while
// the pass listing or the visibility window is open ("1", the default, or
// "0": the tick stops as long as one of them is open).
inline constexpr const char* kKeyBand = "BAND=";
inline constexpr const char* kKeyTrackWhileOpen = "TRACKWHILEOPEN=";

// The save folder of the installed layout (see station_folders.h), written
// last and only when the operator chose one; the folder's path in UTF-8.
inline constexpr const char* kKeySaveDir = "SAVEDIR=";

// The radio link's later settings (see rig/rig_settings.h), written after the
// save folder, in this order and only those that differ from their defaults:
// one TX correction a transmission ("1"), the T/R period in seconds, the
// azel.dat path (UTF-8, as the save folder's), its extra line ("1") and TX
// following the Doppler while the radio transmits ("1").
// They are read into ConfigValues::rig with the other radio keys.
inline constexpr const char* kLateRigKeys[] = {"RIGTXHOLD=", "RIGTRPERIOD=", "AZELPATH=", "AZELEXTRA=", "RIGTXFOLLOW="};
inline constexpr const char* kKeyAzelPath = "AZELPATH=";

// Following a digital-mode program over UDP (see wsjtx/wsjtx_settings.h),
// written after the pointing keys in this order, and only once they differ
// from their defaults (WSJTXBANDS= and WSJTXSENDDX= only when "1",
// WSJTXHLCOLOR= only when not the default colour). A key is found anywhere in
// a line, so none is a part of another ("WSJTXBANDS=", not "...BAND=").
inline constexpr const char* kWsjtxKeys[] = {
    "WSJTXON=", "WSJTXMCAST=", "WSJTXADDR=", "WSJTXUDP=", "WSJTXIFACE=", "WSJTXID=", "WSJTXDIAL=", "WSJTXBANDS=",
    "WSJTXSENDDX=", "WSJTXHLCOLOR=",
};

// The station's exact position and the refraction settings (see
// station_position.h), written after the digital-mode keys and only when set: the
// latitude and longitude in decimal degrees (WGS84) as typed, and "1" for the
// rotator commanding the apparent elevation and for rise and set found with
// refraction.
inline constexpr const char* kKeyStationLat = "STATIONLAT=";
inline constexpr const char* kKeyStationLon = "STATIONLON=";
inline constexpr const char* kKeyRotApparent = "ROTAPPARENT=";
inline constexpr const char* kKeyRiseSetRefraction = "RISESETREFR=";
// The station's height in metres (the tracking window's "Altura (m)"),
// written after them and only when it is not the default 10 m.
inline constexpr const char* kKeyStationHeight = "STATIONHEIGHT=";

// The station's figures for the Sun-noise check (sun/sun_station.h), written
// after the station's position keys in this order, each only when it is not its default.
inline constexpr const char* kSunKeys[] = {
    "SUNDISH=", "SUNEFF=", "SUNGAIN=", "SUNBEAM=", "SUNTSYS=", "SUNNF=", "SUNLOSS=", "SUNFLUX=", "SUNAVG=", "SUNCOLDAZ=",
};

// What the rotator points at (rotator_target.h), written after the Sun-noise
// keys and only for another target than the Moon: ROTTARGET= moon, sun,
// source or manual, and for a source ROTSOURCE= its name or "ra,dec" (J2000
// degrees).
inline constexpr const char* kKeyRotTarget = "ROTTARGET=";
inline constexpr const char* kKeyRotSource = "ROTSOURCE=";
// The pointing hub's settings (see hub/hub_settings.h), written after the
// rotator target's keys in this order, each only when it is not its default.
inline constexpr const char* kHubKeys[] = {
    "HUBROTCTLD=", "HUBROTADDR=", "HUBROTPORT=", "HUBALLOWCMD=", "HUBTIMEOUT=", "HUBN1MM=",  "HUBN1MMUDP=",
    "HUBPST=",     "HUBPSTUDP=",  "HUBUDPADDR=", "HUBJSON=",     "HUBJSONADDR=", "HUBJSONUDP=", "HUBRATE=",
};

// The polarisation rotator's settings (see rotator/polarisation_rules.h),
// written after the hub's in this order, each only when it is not its
// default (a file of the defaults keeps its bytes).
inline constexpr const char* kPolarisationKeys[] = {
    "POLMODE=", "POLFIXED=", "POLLINK=", "POLHOST=", "POLPORT=", "POLCOM=", "POLMIN=",
    "POLMAX=",  "POLTOL=",   "POLZERO=", "POLREVERSE=", "POLFARADAY=", "POLTXFIRST=",
};

// The language of the program's texts: "auto", "es" or "en" (see
// program_language.h); written after every other key, and only when not "auto".
inline constexpr const char* kKeyLanguage = "LANGUAGE=";

// What a settings file says. A key found on no line stays unset, so its
// control keeps what it held.
struct ConfigValues {
  std::optional<QString> gridLoc;
  std::optional<bool> rotorSerial;  // true: "COM" (ROTORES value 1), false: "TCP" or Hamlib
  std::optional<bool> rotorHamlib;  // true: Hamlib's rotctld (ROTORES value 3)
  std::optional<QString> rotCom;
  std::optional<QString> rotTcpA;
  std::optional<QString> rotTcpP;
  std::optional<QString> dxGrid;
  std::optional<QString> emeBeam;
  std::optional<QString> emeTrx;
  QMap<QString, QString> rotator;  // kRotatorKeys found, by key without "="
  QMap<QString, QString> rig;      // kRigKeys and kLateRigKeys found, by key without "="
  QMap<QString, QString> sun;      // kSunKeys found, by key without "="
  std::optional<QString> band;
  std::optional<QString> trackWhileOpen;
  std::optional<QString> saveDir;
  std::optional<QString> stationLat, stationLon, rotApparent, riseSetRefraction;  // as written
  std::optional<QString> stationHeight;  // as written
  QMap<QString, QString> wsjtx;     // kWsjtxKeys found, by key without "="
  std::optional<QString> rotTarget, rotSource;  // as written
  QMap<QString, QString> hub;       // kHubKeys found, by key without "="
  QMap<QString, QString> polarisation;  // kPolarisationKeys found, by key without "="
  std::optional<QString> language;  // as written, unchecked
};

// What saveSettings writes back.
struct SavedConfig {
  QString gridLoc;
  bool rotorSerial = false;  // "ROTORES=1" when true, else "ROTORES=2"
  QString rotCom;
  QString rotTcpA;
  QString rotTcpP;
  QString dxGrid;
  QString emeBeam;
  QString emeTrx;
  bool rotorHamlib = false;  // "ROTORES=3" (when rotorSerial is false)
  QMap<QString, QString> rotator;  // values of kRotatorKeys by key without "="; only those present are written
  QMap<QString, QString> rig;      // the same for kRigKeys, written after them; kLateRigKeys after saveDir
  QMap<QString, QString> sun;      // the same for kSunKeys, written after the station's position keys
  std::optional<QString> band;          // written when set (the window always sets both)
  std::optional<bool> trackWhileOpen;
  QString saveDir;                 // written when not empty
  QString stationLat, stationLon;  // written when not empty
  bool rotApparent = false;        // written "1" when true
  bool riseSetRefraction = false;  // written "1" when true
  QString stationHeight;           // written when not empty
  QMap<QString, QString> wsjtx;    // the same for kWsjtxKeys (none at their defaults)
  QString rotTarget, rotSource;    // each written when not empty
  QMap<QString, QString> hub;      // the same for kHubKeys, written after the target's keys (none at their defaults)
  QMap<QString, QString> polarisation;  // the same for kPolarisationKeys, written after the hub's
  QString language;                // written when neither empty nor "auto"
};

// The settings folder's path joined with "/Config.txt" (the program folder,
// or in the installed layout the XDG settings folder; see station_folders.h).
QString configFilePath(const Seams& seams);

// The five lines written when the file is missing: the default locator and
// rotator connection.
QByteArray defaultConfigText();

// Reads a file's text line by line (lines end at CR LF, a lone CR or a lone
// LF). Each line is tested for every key, independently; the value is the
// line with every occurrence of the key removed; the last line wins.
ConfigValues parseConfigText(const QByteArray& text);

// The file's text for the given values: one line a key, CR LF, in key order.
QByteArray formatConfigText(const SavedConfig& values);

// Creates Config.txt with the defaults (and its folder) when no ordinary file
// of that name is in the settings folder. False with a reason when it cannot be created.
bool ensureConfigFile(const Seams& seams, QString* error);

// Reads Config.txt. False with a reason when it cannot be read.
bool readConfigFile(const Seams& seams, ConfigValues* out, QString* error);

// Replaces Config.txt through a temporary file and a rename, so a failed
// write leaves the old file whole. False with a reason on failure.
bool writeConfigFile(const Seams& seams, const SavedConfig& values, QString* error);
