// The whole export through the host-standin program and a running instance of the Zozuriror application
// stand-in, each test in a temporary home of its own: the dialog picks the Zozuriror and the pages, OK writes
// the PDF into the job folder and hands it to the application, which journals the job. The PDF is read back
// with libqpdf.
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include "tests/support/PosixMapping.h"
#ifdef _WIN32
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/HostProgramRun.h"
#include "tests/support/ZozurirorStandIn.h"
#include "tests/support/TempHome.h"
#include "tests/support/Watchdog.h"

namespace {

// The fields of a journal line ("job<TAB>key=value<TAB>..."), by key.
std::map<std::string, std::string> JobFields(const std::string& line) {
  std::map<std::string, std::string> fields;
  std::istringstream in(line);
  std::string field;
  while (std::getline(in, field, '\t')) {
    const size_t equals = field.find('=');
    if (equals != std::string::npos) fields[field.substr(0, equals)] = field.substr(equals + 1);
  }
  return fields;
}

// A path the plug-in gives in the host's notation ("Z:\tmp\a.pdf" on the POSIX mapping) as a path of this
// machine; on Windows the path itself.
std::string LocalPath(std::string path) {
#if ZZ_POSIX_MAPPING
  if (path.rfind("Z:", 0) == 0) path.erase(0, 2);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
#endif
  return path;
}

// Whether the application's journal holds the line.
bool Journaled(const ListeningStandIn& application, const std::string& line) {
  const std::vector<std::string> journal = application.Journal();
  return std::find(journal.begin(), journal.end(), line) != journal.end();
}

std::string FileContents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::string CurrentUserName() {
#ifdef _WIN32
  char name[256];
  DWORD size = sizeof name;
  return GetUserNameA(name, &size) ? std::string(name) : "";
#else
  const passwd* user = getpwuid(geteuid());
  return user ? user->pw_name : "";
#endif
}

// A box as "[left bottom right top]".
std::string BoxOf(QPDFPageObjectHelper& page, const char* key) {
  const QPDFObjectHandle::Rectangle box = page.getObjectHandle().getKey(key).getArrayAsRectangle();
  std::ostringstream text;
  text << "[" << box.llx << " " << box.lly << " " << box.urx << " " << box.ury << "]";
  return text.str();
}

class ExportEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override { std::ofstream(Path("Brochure.ai")) << "a document of five pages, no PDF"; }

  std::string Path(const std::string& relative) const { return fHome.Root() + "/" + relative; }

  // The host stand-in on the five-page document, with the dialog script's steps and the run's arguments.
  ProgramRun Export(const std::vector<std::string>& steps, std::vector<std::string> arguments = {}) const {
    for (const char* argument : {"--plugin", ZZ_PLUGIN_MODULE, "--document", "", "--pages", "5", "--page-size",
                                 "612x792", "--pictures", ""}) {
      arguments.push_back(argument);
    }
    arguments[arguments.size() - 7] = Path("Brochure.ai");
    arguments.back() = Path("pictures");
    for (const std::string& step : steps) {
      arguments.push_back("--dialog-step");
      arguments.push_back(step);
    }
    return RunHostStandIn(arguments);
  }

  // What the application's IPC directories hold: every record of a job waiting for an instance.
  static std::string Directories() {
    std::string output;
    EXPECT_EQ(RunStandIn({"directories"}, &output), 0) << output;
    return output;
  }

  TempHome fHome;
  Watchdog fWatchdog{"an export from the host stand-in to the application", std::chrono::seconds(150)};
};

// The Zozuriror's settings and the pages chosen in the dialog decide the PDF's pages and boxes.
struct ChosenExport {
  const char* fWhat;
  std::vector<std::string> fSettings;  // publish --setting values
  std::vector<std::string> fPageSteps;  // between picking the Zozuriror and OK
  size_t fPages;
  const char* fRange;      // as the host received it
  const char* fBleedBox;  // of every page; the trim box is the page, [0 0 612 792]
};

TEST_F(ExportEndToEndTest, ThePdfHasThePagesAndBleedChosenAndTheApplicationJournalsTheJob) {
  const std::vector<ChosenExport> cases = {
      {"all pages, no bleed", {}, {}, 5, "all", "[0 0 612 792]"},
      {"a range and a bleed of 9 points",
       {"BleedChoice=BleedValueSet", "BleedTopValue=9", "BleedBottomValue=9", "BleedInsideValue=9",
        "BleedOutsideValue=9"},
       {"click Range:", "type 2-3,5"},
       3,
       "2-3,5",
       "[-9 -9 621 801]"},
      {"one page and an uneven bleed",
       {"BleedChoice=BleedValueSet", "BleedTopValue=12", "BleedBottomValue=3", "BleedInsideValue=0",
        "BleedOutsideValue=6"},
       {"click Range:", "type 4"},
       1,
       "4",
       "[0 -3 618 804]"},
      {"a bleed the user sets in the PDF panel",
       {"UserSettings=true"},
       {"click Options", "click Bleed:", "click Bleed amount", "type 9 pt"},
       5,
       "all",
       "[-9 -9 621 801]"},
  };
  ListeningStandIn application(Path("application"));
  ASSERT_TRUE(application.IsReady());
  for (const ChosenExport& c : cases) {
    SCOPED_TRACE(c.fWhat);
    std::vector<std::string> publish = {"Proofs", "--display-name", "Proofs on the press"};
    for (const std::string& setting : c.fSettings) {
      publish.push_back("--setting");
      publish.push_back(setting);
    }
    PublishZozuriror(publish);
    std::vector<std::string> steps = {"pick Proofs on the press"};
    steps.insert(steps.end(), c.fPageSteps.begin(), c.fPageSteps.end());
    steps.push_back("click OK");
    const ProgramRun run = Export(steps);
    ASSERT_EQ(run.fExitStatus, 0) << run.fOutput;
    EXPECT_NE(run.fOutput.find("every suite acquired was released; no host object is left"), std::string::npos)
        << run.fOutput;

    const std::string job = application.NextJob();
    EXPECT_TRUE(Journaled(application, job)) << "journaled: " << job;
    std::map<std::string, std::string> fields = JobFields(job);
    EXPECT_EQ(fields["UserName"], CurrentUserName()) << job;
    EXPECT_EQ(fields["PrinterName"], "Proofs") << job;
    EXPECT_EQ(fields["PortName"], "10987") << job;
    EXPECT_EQ(fields["CopyCount"], "1") << job;
    EXPECT_EQ(fields["status"], "ok") << job;
    const std::string pdfPath = LocalPath(fields["JobPath"]);
    const std::string pdfFile = std::filesystem::path(pdfPath).generic_string();
    EXPECT_EQ(pdfFile.rfind(fHome.Temporary() + "/", 0), 0u) << pdfPath;
    EXPECT_EQ(pdfFile.substr(pdfFile.size() - 13), "/Brochure.pdf") << pdfPath;
    EXPECT_NE(run.fOutput.find("wrote " + pdfPath + ": " + std::to_string(c.fPages) + " pages"), std::string::npos)
        << run.fOutput;

    QPDF pdf;
    pdf.processFile(pdfPath.c_str());
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    ASSERT_EQ(pages.size(), c.fPages);
    for (QPDFPageObjectHelper& page : pages) {
      EXPECT_EQ(BoxOf(page, "/TrimBox"), "[0 0 612 792]");
      EXPECT_EQ(BoxOf(page, "/BleedBox"), c.fBleedBox);
    }
    EXPECT_EQ(pdf.getTrailer().getKey("/Info").getKey("/HostPageRange").getUTF8Value(), c.fRange);
    // The application received the same file.
    EXPECT_EQ(FileContents(LocalPath(fields["copy"])), FileContents(pdfPath));
  }
}

// Pages that the sample document (of one page) does not have: the message comes up over the dialog, which
// stays open with the range selected in its field; "1" typed over it and OK write the PDF of that page, and the
// application journals the job.
TEST_F(ExportEndToEndTest, ARefusedRangeIsCorrectedInTheDialogThatStaysOpen) {
  PublishZozuriror({"Proofs", "--display-name", "Proofs on the press"});
  ListeningStandIn application(Path("application"));
  ASSERT_TRUE(application.IsReady());
  std::vector<std::string> arguments = {"--plugin", ZZ_PLUGIN_MODULE, "--document", ZZ_SAMPLE_DOCUMENT,
                                        "--pictures", Path("pictures")};
  for (const char* step :
       {"pick Proofs on the press", "click Range:", "type 2-3", "click OK", "answer OK", "type 1", "click OK"}) {
    arguments.push_back("--dialog-step");
    arguments.push_back(step);
  }
  const ProgramRun run = RunHostStandIn(arguments);
  ASSERT_EQ(run.fExitStatus, 0) << run.fOutput;
  const size_t box = run.fOutput.find("The document has no pages \"2-3\".");
  ASSERT_NE(box, std::string::npos) << run.fOutput;
  EXPECT_NE(run.fOutput.find("; over \"Export to Zozuriror\"; picture ", box), std::string::npos) << run.fOutput;

  const std::string job = application.NextJob();
  EXPECT_TRUE(Journaled(application, job)) << "journaled: " << job;
  std::map<std::string, std::string> fields = JobFields(job);
  EXPECT_EQ(fields["status"], "ok") << job;
  const std::string pdfPath = LocalPath(fields["JobPath"]);
  EXPECT_NE(run.fOutput.find("wrote " + pdfPath + ": 1 pages"), std::string::npos) << run.fOutput;
  QPDF pdf;
  pdf.processFile(pdfPath.c_str());
  EXPECT_EQ(QPDFPageDocumentHelper(pdf).getAllPages().size(), 1u);
  EXPECT_EQ(pdf.getTrailer().getKey("/Info").getKey("/HostPageRange").getUTF8Value(), "1");
}

// Without a running application the PDF cannot be handed over: the user is told so, and no job is left
// waiting for an instance that starts later.
TEST_F(ExportEndToEndTest, WithoutARunningApplicationTheUserIsToldAndNoJobIsLeft) {
  PublishZozuriror({"Proofs"});
  const ProgramRun run = Export({"pick Proofs", "click OK", "answer OK"});
  EXPECT_EQ(run.fExitStatus, 0) << run.fOutput;
  EXPECT_NE(run.fOutput.find("Message box \"Export to Zozuriror error\", critical icon: \"Unable to "
                             "automatically launch Zozuriror. Launch the Zozuriror manually and try again.\""),
            std::string::npos)
      << run.fOutput;
  EXPECT_EQ(Directories(), "session\nglobal\n");
}

// An application that does not take the job: the dialog stays up, busy, while the hand-off waits for it, and
// the message that the job is left waiting comes up over the dialog.
TEST_F(ExportEndToEndTest, AJobTheApplicationDoesNotTakeIsToldOverTheDialog) {
  PublishZozuriror({"Proofs", "--display-name", "Proofs on the press"});
  ListeningStandIn application(Path("application"), {"--no-drain"});
  ASSERT_TRUE(application.IsReady());
  const ProgramRun run = Export({"pick Proofs on the press", "click OK", "answer OK"});
  EXPECT_EQ(run.fExitStatus, 0) << run.fOutput;
  const size_t box = run.fOutput.find("Message box \"Export to Zozuriror error\", critical icon: \"The job for "
                                      "Proofs on the press is waiting");
  ASSERT_NE(box, std::string::npos) << run.fOutput;
  EXPECT_NE(run.fOutput.find("; over \"Export to Zozuriror\"; picture ", box), std::string::npos) << run.fOutput;
}

// A save the host cancels ends the export silently: no message box, no job in the application's mailbox
// (which it leaves there to be seen).
TEST_F(ExportEndToEndTest, AHostSaveCancelledShowsNothingAndSendsNoJob) {
  PublishZozuriror({"Proofs"});
  ListeningStandIn application(Path("application"), {"--no-drain"});
  ASSERT_TRUE(application.IsReady());
  const ProgramRun run = Export({"pick Proofs", "click OK"}, {"--save-result", "STOP"});
  EXPECT_EQ(run.fExitStatus, 0) << run.fOutput;
  EXPECT_EQ(run.fOutput.find("Message box"), std::string::npos) << run.fOutput;
  EXPECT_NE(run.fOutput.find("PlayEvent(\"adobe_saveDocumentAs\", 3, parameters 1) -> 'STOP'"), std::string::npos)
      << run.fOutput;
  EXPECT_NE(run.fOutput.find("every suite acquired was released; no host object is left"), std::string::npos)
      << run.fOutput;
  const std::string directories = Directories();
  EXPECT_NE(directories.find(" pending=0 running"), std::string::npos) << directories;
  EXPECT_EQ(directories.find(" pending=1"), std::string::npos) << directories;
}

}  // namespace
