// The screenshot tour: opens every window and dialog of the three programs
// and of the libraries on a demo database and the simulated instruments,
// and saves a picture of each, so what an operator sees can be looked at
// without a display.
//
//   screens FOLDER [LANGUAGE...] [--db DATABASE] [--only STOP]
//
// LANGUAGE: en, ru, uk (or 0, 1, 2); all three when none is given, each run
// in a process of its own. DATABASE: a network database to open (default: a
// demo database that demodb writes into FOLDER/demodb on the first run).
// STOP: netdesk, 0B01, 0701, setupdesk or pollkeeper, to take only
// that part of the tour. Pictures are named
// <program-or-library>-<window>-<state>-<language>.png.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/MessageService.h"
#include "tools/screens/ScreenTour.h"

namespace {

int LanguageOf(const std::string& code) {
  if (code == "en" || code == "0") return 0;
  if (code == "ru" || code == "1") return 1;
  if (code == "uk" || code == "ua" || code == "2") return 2;
  return -1;
}

// Asked for (--help): the usage on the standard output, and success; after
// a wrong call, on the error output.
int Usage(const char* program, bool asked = false) {
  std::fprintf(asked ? stdout : stderr,
               "usage: %s FOLDER [en|ru|uk ...] [--db DATABASE] [--only netdesk|0B01|0701|setupdesk|pollkeeper]\n",
               program);
  return asked ? 0 : 2;
}

// The demo database, written by demodb beside this program when missing.
bool EnsureDatabase(const QString& program, const QString& database) {
  if (QFileInfo::exists(database + "/ZazudID.ini")) return true;
  const QString demodb = QFileInfo(program).absolutePath() + "/demodb";
  const int rc = QProcess::execute(demodb, {database, "60"});
  if (rc != 0) std::fprintf(stderr, "screens: %s could not write %s\n", qPrintable(demodb), qPrintable(database));
  return rc == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder, database, only;
  std::vector<int> languages;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      return Usage(argv[0], true);
    } else if (!std::strcmp(argv[i], "--db") && i + 1 < argc) {
      database = argv[++i];
    } else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) {
      only = argv[++i];
    } else if (argv[i][0] == '-') {
      // An option it does not know (or one without its value) is never
      // taken for the folder.
      std::fprintf(stderr, "screens: unknown option or missing value: %s\n", argv[i]);
      return Usage(argv[0]);
    } else if (folder.empty()) {
      folder = argv[i];
    } else if (LanguageOf(argv[i]) >= 0) {
      languages.push_back(LanguageOf(argv[i]));
    } else {
      return Usage(argv[0]);
    }
  }
  if (folder.empty()) return Usage(argv[0]);
  const char* const kStops[] = {"netdesk", "0B01", "0701", "setupdesk", "pollkeeper"};
  if (!only.empty() && std::none_of(std::begin(kStops), std::end(kStops), [&](const char* s) { return only == s; })) {
    std::fprintf(stderr, "screens: no such stop: %s\n", only.c_str());
    return Usage(argv[0]);
  }
  if (languages.empty()) languages = {0, 1, 2};
  // No display is needed: pictures are grabbed from the widgets.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  folder = QFileInfo(QString::fromStdString(folder)).absoluteFilePath().toStdString();
  QDir().mkpath(QString::fromStdString(folder));
  if (database.empty()) database = folder + "/demodb";
  database = QFileInfo(QString::fromStdString(database)).absoluteFilePath().toStdString();
  const QString program = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath();
  if (!EnsureDatabase(program, QString::fromStdString(database))) return 1;

  if (languages.size() > 1) {
    // One process per language: every program keeps its settings and its
    // language in process-wide state.
    int failed = 0;
    for (int language : languages) {
      QStringList args{QString::fromStdString(folder), QString::fromStdString(screens::ScreenTour::Code(language)),
                       "--db", QString::fromStdString(database)};
      if (!only.empty()) args << "--only" << QString::fromStdString(only);
      if (QProcess::execute(program, args) != 0) ++failed;
    }
    return failed ? 1 : 0;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName("screens");
  screens::ScreenTour tour(folder, languages.front(), database);
  struct Stop {
    const char* name;
    void (*run)(screens::ScreenTour&);
  };
  const Stop stops[] = {{"netdesk", screens::TourNetdesk},     {"0B01", screens::TourViewer0B01},
                        {"0701", screens::TourViewer0701},     {"setupdesk", screens::TourSetupdesk},
                        {"pollkeeper", screens::TourPollkeeper}};
  for (const Stop& stop : stops) {
    if (!only.empty() && only != stop.name) continue;
    try {
      stop.run(tour);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "screens: %s stopped: %s\n", stop.name, e.what());
    }
    for (QWidget* w : QApplication::topLevelWidgets()) w->close();
    screens::ScreenTour::Pump(100);
  }
  std::printf("screens (%s): %d pictures in %s, %d missed\n", tour.Code().c_str(), tour.Saved(), folder.c_str(),
              tour.Missed());
  return tour.Missed() ? 1 : 0;
}
