// Where the program reads its operator's guide, and which page each window
// opens. The guide is Markdown, one folder a language with the same file
// names (guide/es, guide/en), its screenshots in screenshots/ beside it:
//
//   installed:  <prefix>/share/doc/orvane/   (the package puts the guide there)
//   portable:   <program folder>/docs/ when it holds a guide, else the source
//               tree's docs/ (a program run from the build tree)
//   tests:      Seams::docsFolderOverride
#pragma once
#include <QString>
#include <QStringList>

struct Seams;

namespace HelpPages {

// The pages the windows open.
inline constexpr const char* kContents = "index.md";
inline constexpr const char* kTracking = "tracking.md";
inline constexpr const char* kRotators = "rotators.md";
inline constexpr const char* kRadio = "radio.md";
inline constexpr const char* kWsjtx = "wsjtx.md";
inline constexpr const char* kPasses = "passes.md";
inline constexpr const char* kWindows = "windows.md";
inline constexpr const char* kPlanner = "planner.md";
inline constexpr const char* kStations = "stations.md";
inline constexpr const char* kSun = "sun.md";
// Every page a window or the help window's Contents button opens.
QStringList linkedPages();

// The folder holding guide/ and screenshots/ for this layout.
QString docsFolder(const Seams& seams);
// The guide's language for a program language: Spanish for "es", English for
// every other.
QString guideLanguage(const QString& programLanguage);
// <docs>/guide/<es|en>.
QString guideFolder(const Seams& seams, const QString& programLanguage);
// The file with the licence's full text (or the copyright file naming it).
QString licenceFile(const Seams& seams);

}  // namespace HelpPages
