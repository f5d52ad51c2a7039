// Where the program keeps its settings and saved files and where it finds its
// services, in its two layouts.
//
// Portable: the program's folder can be written (a folder the operator owns,
// such as build/orvane/). Config.txt, the saved listings and reports, the
// services, their kernel and sky map and their logs passd.log and trackd.log
// are all in the program folder.
//
// Installed: <prefix>/bin/orvane with the services in <prefix>/libexec/orvane/
// and their data in <prefix>/share/orvane/ (a system-wide install, or a copy
// of that layout anywhere). Config.txt is in $XDG_CONFIG_HOME/orvane/
// (~/.config/orvane/); saved files go to the save folder (SAVEDIR= in
// Config.txt, else <documents folder>/Orvane, created when first needed); the
// services run in $XDG_STATE_HOME/orvane/ (~/.local/state/orvane/), where
// their logs go, with --data-dir <prefix>/share/orvane and, when the operator
// has downloaded one, --kernel $XDG_DATA_HOME/orvane/de440s.bsp.
//
// main() decides the layout once at start (detectInstalled) and sets the
// installed flag of the Seams it hands to the tracking window; tests set it
// themselves.
#pragma once
#include <QString>
#include <QStringList>

#include "services.h"

struct Seams;

namespace StationFolders {

// True for the installed layout: the environment variable ORVANE_INSTALLED
// set to 1 (or 0 for portable) decides when present; otherwise the program
// folder cannot be written, or the services are not beside the program but
// in ../libexec/orvane/. (A program run as root can write any folder, so the
// layout check is what tells an installed copy there.)
bool detectInstalled(const QString& programFolder);

// The folder of Config.txt: the program folder, or $XDG_CONFIG_HOME/orvane.
QString configFolder(const Seams& seams);
// Where saved listings, reports and plans go: the program folder, or the
// folder the operator chose, else defaultSaveFolder().
QString saveFolder(const Seams& seams);
// <documents folder>/Orvane (the XDG documents folder, ~/Documents by default).
QString defaultSaveFolder();
// $XDG_DATA_HOME/orvane (~/.local/share/orvane): where scripts/get-de440s puts
// a downloaded de440s.bsp for an installed program.
QString userDataFolder();
// $XDG_STATE_HOME/orvane (~/.local/state/orvane): the services' logs.
QString stateFolder();

// How the services are started: portable, from the program folder, in it,
// without arguments.
ServiceLaunch serviceLaunch(const Seams& seams);

// Creates the folder (and its parents) unless it is there. False with a
// reason when it cannot.
bool makeFolder(const QString& folder, QString* error);

// Lines for the log at start: where the settings, the saved files and the
// services are.
QStringList placesReport(const Seams& seams);

}  // namespace StationFolders
