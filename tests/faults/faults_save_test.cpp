// Saving into a program folder that cannot take the file: a full disk (the
// file-size limit of this process cut to a few bytes), a read-only folder
// (the folder made immutable, which stops root as well), and a folder path
// that runs through a regular file. For the settings written at exit, the
// pass listing and the visibility report: the failure is said, the program
// goes on, and a file saved before keeps its exact bytes.
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>

#include "passes/pass_list_window.h"
#include "support/fake_http_server.h"
#include "support/qt_test_helpers.h"
#include "tracking/tracking_window.h"
#include "visibility/visibility_window.h"

namespace {

enum class Fault { DiskFull, ReadOnlyFolder, FolderIsAFile };

bool writeAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// One fault on the program folder, from arming to the end of its scope.
class FolderFault {
 public:
  FolderFault(Seams& seams, Fault fault, const QString& folder) : seams_(seams), fault_(fault), folder_(folder) {
    switch (fault) {
      case Fault::DiskFull: {
        // Writes past 16 bytes fail with EFBIG, as on a full disk; the
        // signal that would end the process is ignored meanwhile.
        ::getrlimit(RLIMIT_FSIZE, &oldLimit_);
        rlimit limit = oldLimit_;
        limit.rlim_cur = 16;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
          why_ = QStringLiteral("cannot lower the file-size limit: ") + QString::fromLocal8Bit(std::strerror(errno));
          return;
        }
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        armed_ = true;
        break;
      }
      case Fault::ReadOnlyFolder: {
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd < 0 || ::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0 ||
            (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0)) {
          why_ = QStringLiteral("cannot make a folder read-only here: ") +
                 QString::fromLocal8Bit(std::strerror(errno));
          if (fd >= 0) ::close(fd);
          return;
        }
        ::close(fd);
        armed_ = true;
        QFile probe(folder + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
          probe.remove();
          why_ = QStringLiteral("an immutable folder still takes new files here");
        }
        break;
      }
      case Fault::FolderIsAFile:
        blocker_ = folder + QStringLiteral("/blocker");
        writeAll(blocker_, "not a folder\n");
        seams_.programFolderOverride = blocker_;
        armed_ = true;
        break;
    }
  }
  ~FolderFault() { disarm(); }

  // Empty when the fault is in place, else why it could not be made.
  QString why() const { return why_; }

  void disarm() {
    if (!armed_) return;
    armed_ = false;
    switch (fault_) {
      case Fault::DiskFull:
        ::setrlimit(RLIMIT_FSIZE, &oldLimit_);
        ::signal(SIGXFSZ, oldHandler_);
        break;
      case Fault::ReadOnlyFolder: {
        const int fd = ::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
          flags &= ~FS_IMMUTABLE_FL;
          ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0) ::close(fd);
        break;
      }
      case Fault::FolderIsAFile:
        seams_.programFolderOverride = folder_;
        // The file standing where the folder should be was not touched.
        if (fileBytes(blocker_) != "not a folder\n") qWarning("the file in the folder's place was changed");
        QFile::remove(blocker_);
        break;
    }
  }

 private:
  Seams& seams_;
  Fault fault_;
  QString folder_, why_, blocker_;
  bool armed_ = false;
  rlimit oldLimit_{};
  sighandler_t oldHandler_ = SIG_DFL;
};

// The file named in an "Archivo:" confirmation.
QString savedPath(const QString& message) {
  const QStringList lines = message.split(QStringLiteral("\r\n"));
  return lines.size() == 3 && lines[0] == QLatin1String("Archivo:") && lines[2] == QLatin1String("escrtito!")
             ? lines[1]
             : QString();
}

}  // namespace

class SaveFaultsTest : public QObject {
  Q_OBJECT

  Seams seams_;

  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<MessageLog> messages_;
  std::unique_ptr<FakeHttpServer> server_;
  FakeTracking source_;

  QString folder() const { return folder_->path(); }
  QStringList files() const { return QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

  static void addFaultRows() {
    QTest::addColumn<int>("fault");
    QTest::newRow("disk full") << int(Fault::DiskFull);
    QTest::newRow("read-only folder") << int(Fault::ReadOnlyFolder);
    QTest::newRow("folder is a file") << int(Fault::FolderIsAFile);
  }

  // Saves once without a fault, puts older bytes in the saved file, saves
  // again under the fault, then once more without it. `save` presses the
  // window's button.
  void saveUnderFault(Fault fault, const std::function<void()>& save) {
    save();
    QCOMPARE(messages_->entries.size(), 1);
    const QString path = savedPath(messages_->entries[0].text);
    QVERIFY2(!path.isEmpty(), qPrintable(messages_->texts()));
    const QByteArray older = "an older save of the same name\r\n";
    QVERIFY(writeAll(path, older));
    const QStringList before = files();
    messages_->entries.clear();
    {
      FolderFault on(seams_, fault, folder());
      if (!on.why().isEmpty()) QSKIP(qPrintable(on.why()));
      save();
    }
    QCOMPARE(messages_->entries.size(), 1);
    QCOMPARE(messages_->entries[0].icon, QMessageBox::Warning);
    QCOMPARE(messages_->entries[0].title, QStringLiteral("Orvane"));
    QVERIFY2(messages_->entries[0].text.startsWith(QLatin1String("No se pudo escribir el archivo:")) &&
                 !messages_->entries[0].text.contains(QLatin1String("escrtito!")),
             qPrintable(messages_->texts()));
    QCOMPARE(fileBytes(path), older);
    QCOMPARE(files(), before);  // no half-written temporary file left behind

    // The fault gone, the same button saves.
    messages_->entries.clear();
    save();
    QCOMPARE(messages_->entries.size(), 1);
    QCOMPARE(savedPath(messages_->entries[0].text), path);
    QVERIFY(fileBytes(path).startsWith("Fecha/Hora"));
  }

 private slots:
  void initTestCase() {
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    tzset();
  }
  void init() {
    seams_ = Seams();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    seams_.programFolderOverride = folder();
    seams_.clock = [] { return QDateTime(QDate(2026, 8, 7), QTime(9, 50, 30), Qt::UTC); };
    messages_ = std::make_unique<MessageLog>(seams_);
    server_ = std::make_unique<FakeHttpServer>();
    QVERIFY(server_->listening());
    seams_.passdBase = server_->base();
    seams_.trackdBase = server_->base();
    source_ = FakeTracking();
    source_.env = &seams_;
    source_.stops.passWindowClosing = false;
    source_.stops.escapePressed = false;
  }
  void cleanup() {
    server_.reset();
    messages_.reset();
    folder_.reset();
    seams_ = Seams();
  }

  void settingsAtExit_data() { addFaultRows(); }
  void settingsAtExit() {
    QFETCH(int, fault);
    const QString config = folder() + QStringLiteral("/Config.txt");
    const QByteArray older = "GRIDLOC=AA00AA\r\nROTORES=2\r\nROTCOM=COM3\r\nROTTCPA=10.0.0.1\r\nROTTCPP=4000\r\n";
    QVERIFY(writeAll(config, older));
    messages_->answer = QMessageBox::Yes;
    int ended = 0;
    const auto exitWith = [&](const QString& grid) {
      TrackingWindow w(&seams_);
      w.endProgram = [&] { ++ended; };
      w.serviceImages.clear();  // nothing of the user's is stopped
      part<QLineEdit>(&w, "myLocatorEdit")->setText(grid);
      w.close();
    };

    {
      FolderFault on(seams_, static_cast<Fault>(fault), folder());
      if (!on.why().isEmpty()) QSKIP(qPrintable(on.why()));
      exitWith(QStringLiteral("KP20LE"));
    }
    // Asked, told, and ended all the same.
    QCOMPARE(ended, 1);
    QCOMPARE(messages_->entries.size(), 2);
    QCOMPARE(messages_->entries[0].icon, QMessageBox::Question);
    QCOMPARE(messages_->entries[1].icon, QMessageBox::Warning);
    QCOMPARE(messages_->entries[1].title, QStringLiteral("Orvane"));
    QVERIFY2(messages_->entries[1].text.startsWith(QStringLiteral("No se pudo guardar la configuración.")),
             qPrintable(messages_->texts()));
    QCOMPARE(fileBytes(config), older);
    QCOMPARE(files(), QStringList{QStringLiteral("Config.txt")});

    // The same exit without the fault writes the new settings.
    messages_->entries.clear();
    exitWith(QStringLiteral("KP20LE"));
    QCOMPARE(ended, 2);
    QCOMPARE(messages_->entries.size(), 1);
    QVERIFY(fileBytes(config).startsWith("GRIDLOC=KP20LE\r\n"));
  }

  void passListing_data() { addFaultRows(); }
  void passListing() {
    QFETCH(int, fault);
    server_->reply(200,
                   "PASS|1\nAOS|2026-08-07 14:02:11\n"
                   "DATA|2026-08-07 14:02:11|75.3|0.0|402345.678|495.4|12.345678|-60.123456\n"
                   "LOS|2026-08-08 02:31:40\n");
    PassListWindow form(&source_, &source_.stops);
    form.show();
    QSignalSpy finished(&form, &PassListWindow::searchFinished);
    part<QPushButton>(&form, "searchButton")->click();
    QVERIFY(finished.size() > 0 || finished.wait(20000));
    auto* listing = part<QTextEdit>(&form, "listingView");
    const QString shown = listing->toPlainText();
    QVERIFY(shown.contains(QLatin1String("VENTANA 1")));

    saveUnderFault(static_cast<Fault>(fault), [&] { part<QPushButton>(&form, "saveButton")->click(); });
    // The listing and the window are as they were.
    QCOMPARE(listing->toPlainText(), shown);
    QVERIFY(part<QPushButton>(&form, "searchButton")->isEnabled());
    QVERIFY(part<QPushButton>(&form, "saveButton")->isVisible());
  }

  void visibilityReport_data() { addFaultRows(); }
  void visibilityReport() {
    QFETCH(int, fault);
    server_->reply(200, "120.0,10.0,371000.0,0,0");
    VisibilityWindow form(&source_, &source_.stops);
    form.show();
    part<QLineEdit>(&form, "dxLocatorEdit")->setText(QStringLiteral("PK23CF"));
    QSignalSpy ended(&form, &VisibilityWindow::searchEnded);
    part<QPushButton>(&form, "searchButton")->click();
    QVERIFY(ended.wait(60000));
    QCOMPARE(form.searchState(), VisibilityWindow::SearchState::Idle);
    auto* report = part<QTextEdit>(&form, "reportView");
    const QString shown = report->toPlainText();

    saveUnderFault(static_cast<Fault>(fault), [&] { part<QPushButton>(&form, "saveButton")->click(); });
    QCOMPARE(report->toPlainText(), shown);
    QVERIFY(part<QPushButton>(&form, "searchButton")->isEnabled());
    QVERIFY(part<QPushButton>(&form, "saveButton")->isVisible());
  }
};

QTEST_MAIN(SaveFaultsTest)
#include "faults_save_test.moc"
